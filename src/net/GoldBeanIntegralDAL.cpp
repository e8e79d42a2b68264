/*
 * Sends the gold-bean and points requests through DALRequest::get. The balance and exchange
 * replies go to ReplyParser::plain. Each of the three paged histories has a builder that fills a
 * list of its own record class through RecordReader. The bean and points histories share the name
 * kQueryBeanIntegralDetail, so their notifications differ only by request id and by the record
 * class inside the list.
 */
#include "net/GoldBeanIntegralDAL.h"

#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/GoldBeanModel.h"
#include "model/IntegralModel.h"
#include "model/ExchangeBeanModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::any queryBeanDetailResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<GoldBeanModel>(reply, [](auto& r, const auto& o) { RecordReader::fill(r, o); });
}

std::any queryIntegralDetailResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<IntegralModel>(reply, [](auto& r, const auto& o) { RecordReader::fill(r, o); });
}

std::any queryExchangeBeanResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<ExchangeBeanModel>(reply, [](auto& r, const auto& o) { RecordReader::fill(r, o); });
}

}  // namespace

GoldBeanIntegralDAL* GoldBeanIntegralDAL::sharedManager() {
  static GoldBeanIntegralDAL* const instance = new GoldBeanIntegralDAL();  // made once, thread-safe
  return instance;
}

quint64 GoldBeanIntegralDAL::getBeanIntegral(const QString& user_code) {
  // Only user_code is sent, and it never appears in the request log.
  const http::Params params{
      {u"user_code"_s, user_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_getBeanIntegral.do"_s), params, kGetBeanIntegral.operation(),
                         ReplyParser::plain);
}

quint64 GoldBeanIntegralDAL::queryBeanDetail(const UserPage& page) {
  const http::Params params{
      {u"user_code"_s, page.user_code},
      {u"page"_s, page.page},
  };
  // The page goes out as the caller's text, and this builder makes GoldBeanModel records.
  return DALRequest::get(ServerConfig::urlFor(u"phonec_queryBeanDetail.do"_s), params, kQueryBeanIntegralDetail.operation(),
                         queryBeanDetailResult);
}

quint64 GoldBeanIntegralDAL::queryIntegralDetail(const UserPage& page) {
  const http::Params params{
      {u"user_code"_s, page.user_code},
      {u"page"_s, page.page},
  };
  // Posts under the same name as queryBeanDetail but with IntegralModel records, so a listener
  // that reads the list must know which of the two requests the id belongs to.
  return DALRequest::get(ServerConfig::urlFor(u"phonec_queryIntegralDetail.do"_s), params, kQueryBeanIntegralDetail.operation(),
                         queryIntegralDetailResult);
}

quint64 GoldBeanIntegralDAL::exchangeIntegralBean(const Exchange& exchange) {
  // golden_bean goes out unchanged as the caller's text. The exchange answers under
  // ExchangeBeanIntegral, not under its method name.
  const http::Params params{
      {u"user_code"_s, exchange.user_code},
      {u"golden_bean"_s, exchange.golden_bean},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_exchangeIntegralBean.do"_s), params, kExchangeBeanIntegral.operation(),
                         ReplyParser::plain);
}

quint64 GoldBeanIntegralDAL::queryExchangeBean(const UserPage& page) {
  const http::Params params{
      {u"user_code"_s, page.user_code},
      {u"page"_s, page.page},
  };
  // Past exchanges come from the exchangeBeanList page and answer under their own name,
  // QueryExchangeBean, with ExchangeBeanModel records.
  return DALRequest::get(ServerConfig::urlFor(u"phonec_exchangeBeanList.do"_s), params, kQueryExchangeBean.operation(),
                         queryExchangeBeanResult);
}
