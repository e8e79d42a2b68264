#include "net/CouponDAL.h"

#include "base/Dispatch.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/CouponModel.h"

CouponDAL* CouponDAL::sharedManager() {
  static base::Once once;
  static CouponDAL* instance = nullptr;
  once.call([] { instance = new CouponDAL(); });
  return instance;
}

quint64 CouponDAL::queryMyCoupon(const QString& user_code, const QString& state) {
  return queryCoupon(ServerConfig::urlFor(QStringLiteral("phonec_queryOwncards.do")), {{QStringLiteral("user_code"), user_code}, {QStringLiteral("state"), state}});
}

quint64 CouponDAL::queryMyUsefulCoupon(const QString& user_code) {
  return queryCoupon(ServerConfig::urlFor(QStringLiteral("phonec_queryOwncardsUseful.do")), {{QStringLiteral("user_code"), user_code}});
}

quint64 CouponDAL::queryCoupon(const QString& url, const http::Params& parms) {
  return DALRequest::get(url, parms, QStringLiteral("QueryMyCoupon"), [](const QJsonObject& reply) {
    return std::any(ReplyParser::list<CouponModel>(reply, [](auto& r, const QJsonObject& o) { RecordReader::fill(r, o); }));
  });
}
