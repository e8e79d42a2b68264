/*
 * Sends the order GETs of the OrderDAL singleton. Each method turns its argument into named
 * parameters, appends the endpoint to the server base URL and returns DALRequest's id at once.
 * Placing and cancelling read only the reply envelope into a ResultModel, while listing reads a
 * ResultArrayModel of OrderModel records.
 */
#include "net/OrderDAL.h"

#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/OrderModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::any queryOrderResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<OrderModel>(reply, [](auto& r, const auto& o) { RecordReader::fill(r, o); });
}

}  // namespace

OrderDAL* OrderDAL::sharedManager() {
  static OrderDAL* const instance = new OrderDAL();  // made once, thread-safe
  return instance;
}

// Parameter names are the server's, not the struct's: the coordinate goes out split as "lat" and
// "lng", and every field is listed whatever its value.
quint64 OrderDAL::preOrder(const NewOrder& order) {
  const http::Params params{
      {u"order_code"_s, order.order_code},
      {u"type"_s, order.type},
      {u"time"_s, order.time},
      {u"addr"_s, order.addr},
      {u"lat"_s, order.place.latitude},
      {u"lng"_s, order.place.longitude},
      {u"user_code"_s, order.user_code},
      {u"remark"_s, order.remark},
      {u"discount_type"_s, order.discount_type},
      {u"card_code"_s, order.card_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_toPreOrder.do"_s), params, kPreOrder.operation(), ReplyParser::plain);
}

// The page is a string counted from 1 and the state one of the filter codes; both are passed as
// given, without checking.
quint64 OrderDAL::queryOrder(const OrderPage& page) {
  const http::Params params{
      {u"state"_s, page.state},
      {u"page"_s, page.page},
      {u"user_code"_s, page.user_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_queryUserOrder.do"_s), params, kQueryOrder.operation(),
                         queryOrderResult);
}

quint64 OrderDAL::closeOrder(const UserOrder& order) {
  const http::Params params{
      {u"order_code"_s, order.order_code},
      {u"user_code"_s, order.user_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_closeOrder.do"_s), params, kCloseOrder.operation(), ReplyParser::plain);
}
