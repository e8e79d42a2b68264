#include "net/OilDAL.h"

#include "base/Dispatch.h"
#include "common/NSStringQel.h"
#include "model/ResultOilPriceModel.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"

OilDAL* OilDAL::sharedManager() {
  static base::Once once;
  static OilDAL* instance = nullptr;
  once.call([] { instance = new OilDAL(); });
  return instance;
}

quint64 OilDAL::getOilPrice(const QString& user_code) {
  if (NSStringQel::isNullOrEmpty(user_code))
    return getOilPrice(ServerConfig::urlFor(QStringLiteral("phonec_getOilPrice.do")), http::Params{});
  return getOilPrice(ServerConfig::urlFor(QStringLiteral("phonec_getOilPrice2.do")),
                     http::Params{{QStringLiteral("user_code"), user_code}});
}

quint64 OilDAL::getOilPrice(const QString& url, const http::Params& parms) {
  return DALRequest::get(url, parms, QStringLiteral("GetOilPrice"), [](const http::JsonTree::Value& reply) {
    return std::any(ReplyParser::single<ResultOilPriceModel, OilPriceModel>(
        reply, [](OilPriceModel& r, const http::JsonTree::Value& o) { RecordReader::fill(r, o); }));
  });
}
