/*
 * Fetches the customer's coupons from one of two server pages. Both requests go through
 * queryCoupon, so they share the reply builder (a list of CouponModel filled by RecordReader) and
 * the notification name of kQueryMyCoupon.
 */
#include "net/CouponDAL.h"

#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/CouponModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::any couponsResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<CouponModel>(reply, [](CouponModel& r, const auto& o) { RecordReader::fill(r, o); });
}

}  // namespace

CouponDAL* CouponDAL::sharedManager() {
  static CouponDAL* const instance = new CouponDAL();  // made once, thread-safe
  return instance;
}

quint64 CouponDAL::queryMyCoupon(const CouponQuery& query) {
  const http::Params params{
      {u"user_code"_s, query.user_code},
      {u"state"_s, query.state},
  };
  return queryCoupon(ServerConfig::urlFor(u"phonec_queryOwncards.do"_s), params);
}

quint64 CouponDAL::queryMyUsefulCoupon(const QString& user_code) {
  const http::Params params{
      {u"user_code"_s, user_code},
  };
  return queryCoupon(ServerConfig::urlFor(u"phonec_queryOwncardsUseful.do"_s), params);
}

quint64 CouponDAL::queryCoupon(const QString& url, const http::Params& parms) {
  // Both callers post under QueryMyCoupon, so a screen waiting for usable coupons must compare the
  // request id to tell the two answers apart.
  return DALRequest::get(url, parms, kQueryMyCoupon.operation(), couponsResult);
}
