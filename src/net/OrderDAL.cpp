#include "net/OrderDAL.h"

#include "base/Dispatch.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/OrderModel.h"

OrderDAL* OrderDAL::sharedManager() {
  static base::Once once;
  static OrderDAL* instance = nullptr;
  once.call([] { instance = new OrderDAL(); });
  return instance;
}

quint64 OrderDAL::preOrder(const QString& order_code, const QString& type, const QString& time, const QString& addr, const QString& lat, const QString& lng, const QString& user_code, const QString& remark, const QString& discount_type, const QString& card_code) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_toPreOrder.do")), {{QStringLiteral("order_code"), order_code}, {QStringLiteral("type"), type}, {QStringLiteral("time"), time}, {QStringLiteral("addr"), addr}, {QStringLiteral("lat"), lat}, {QStringLiteral("lng"), lng}, {QStringLiteral("user_code"), user_code}, {QStringLiteral("remark"), remark}, {QStringLiteral("discount_type"), discount_type}, {QStringLiteral("card_code"), card_code}}, QStringLiteral("PreOrder"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}

quint64 OrderDAL::queryOrder(const QString& state, const QString& page, const QString& user_code) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_queryUserOrder.do")), {{QStringLiteral("state"), state}, {QStringLiteral("page"), page}, {QStringLiteral("user_code"), user_code}}, QStringLiteral("QueryOrder"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::list<OrderModel>(reply, [](auto& r, const QJsonObject& o) { RecordReader::fill(r, o); })); });
}

quint64 OrderDAL::closeOrder(const QString& order_code, const QString& user_code) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_closeOrder.do")), {{QStringLiteral("order_code"), order_code}, {QStringLiteral("user_code"), user_code}}, QStringLiteral("CloseOrder"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}
