#include "net/GoldBeanIntegralDAL.h"

#include "base/Dispatch.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/GoldBeanModel.h"
#include "model/IntegralModel.h"
#include "model/ExchangeBeanModel.h"

GoldBeanIntegralDAL* GoldBeanIntegralDAL::sharedManager() {
  static base::Once once;
  static GoldBeanIntegralDAL* instance = nullptr;
  once.call([] { instance = new GoldBeanIntegralDAL(); });
  return instance;
}

quint64 GoldBeanIntegralDAL::getBeanIntegral(const QString& user_code) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_getBeanIntegral.do")), {{QStringLiteral("user_code"), user_code}}, QStringLiteral("GetBeanIntegral"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}

quint64 GoldBeanIntegralDAL::queryBeanDetail(const QString& user_code, const QString& page) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_queryBeanDetail.do")), {{QStringLiteral("user_code"), user_code}, {QStringLiteral("page"), page}}, QStringLiteral("QueryBeanIntegralDetail"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::list<GoldBeanModel>(reply, [](auto& r, const QJsonObject& o) { RecordReader::fill(r, o); })); });
}

quint64 GoldBeanIntegralDAL::queryIntegralDetail(const QString& user_code, const QString& page) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_queryIntegralDetail.do")), {{QStringLiteral("user_code"), user_code}, {QStringLiteral("page"), page}}, QStringLiteral("QueryBeanIntegralDetail"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::list<IntegralModel>(reply, [](auto& r, const QJsonObject& o) { RecordReader::fill(r, o); })); });
}

quint64 GoldBeanIntegralDAL::exchangeIntegralBean(const QString& user_code, const QString& golden_bean) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_exchangeIntegralBean.do")), {{QStringLiteral("user_code"), user_code}, {QStringLiteral("golden_bean"), golden_bean}}, QStringLiteral("ExchangeBeanIntegral"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}

quint64 GoldBeanIntegralDAL::queryExchangeBean(const QString& user_code, const QString& page) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_exchangeBeanList.do")), {{QStringLiteral("user_code"), user_code}, {QStringLiteral("page"), page}}, QStringLiteral("QueryExchangeBean"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::list<ExchangeBeanModel>(reply, [](auto& r, const QJsonObject& o) { RecordReader::fill(r, o); })); });
}
