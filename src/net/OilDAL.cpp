/*
 * Sends the fuel-price GET of the OilDAL singleton to one of two endpoints, chosen by whether a
 * user code is given. Both paths share one sender, so either reply arrives under the GetOilPrice
 * name as a ResultOilPriceModel.
 */
#include "net/OilDAL.h"

#include "util/NSStringQel.h"
#include "model/ResultOilPriceModel.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"

OilDAL* OilDAL::sharedManager() {
  static OilDAL* const instance = new OilDAL();  // made once, thread-safe
  return instance;
}

// Example: an empty code asks phonec_getOilPrice.do with no parameters, while "U1" asks
// phonec_getOilPrice2.do with user_code set to "U1".
quint64 OilDAL::getOilPrice(const QString& user_code) {
  if (NSStringQel::isNullOrEmpty(user_code))
    return getOilPriceAt(ServerConfig::urlFor(QStringLiteral("phonec_getOilPrice.do")), http::Params{});
  return getOilPriceAt(ServerConfig::urlFor(QStringLiteral("phonec_getOilPrice2.do")),
                     http::Params{{QStringLiteral("user_code"), user_code}});
}

quint64 OilDAL::getOilPriceAt(const QString& url, const http::Params& parms) {
  return DALRequest::get(url, parms, kGetOilPrice.operation(), [](const http::JsonTree::Value& reply) {
    return std::any(ReplyParser::single<ResultOilPriceModel, OilPriceModel>(
        reply, [](OilPriceModel& r, const http::JsonTree::Value& o) { RecordReader::fill(r, o); }));
  });
}
