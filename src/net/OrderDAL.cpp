#include "net/OrderDAL.h"

#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/OrderModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::any plainResult(const http::JsonTree::Value& reply) { return ReplyParser::plain(reply); }

std::any queryOrderResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<OrderModel>(reply, [](auto& r, const auto& o) { RecordReader::fill(r, o); });
}

}  // namespace

OrderDAL* OrderDAL::sharedManager() {
  static OrderDAL* const instance = new OrderDAL();  // made once, thread-safe
  return instance;
}

quint64 OrderDAL::preOrder(const QString& order_code, const QString& type, const QString& time, const QString& addr,
                           const QString& lat, const QString& lng, const QString& user_code, const QString& remark,
                           const QString& discount_type, const QString& card_code) {
  const http::Params params{
      {u"order_code"_s, order_code},
      {u"type"_s, type},
      {u"time"_s, time},
      {u"addr"_s, addr},
      {u"lat"_s, lat},
      {u"lng"_s, lng},
      {u"user_code"_s, user_code},
      {u"remark"_s, remark},
      {u"discount_type"_s, discount_type},
      {u"card_code"_s, card_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_toPreOrder.do"_s), params, kPreOrder.operation(), plainResult);
}

quint64 OrderDAL::queryOrder(const QString& state, const QString& page, const QString& user_code) {
  const http::Params params{
      {u"state"_s, state},
      {u"page"_s, page},
      {u"user_code"_s, user_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_queryUserOrder.do"_s), params, kQueryOrder.operation(),
                         queryOrderResult);
}

quint64 OrderDAL::closeOrder(const QString& order_code, const QString& user_code) {
  const http::Params params{
      {u"order_code"_s, order_code},
      {u"user_code"_s, user_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_closeOrder.do"_s), params, kCloseOrder.operation(), plainResult);
}
