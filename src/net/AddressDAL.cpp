#include "net/AddressDAL.h"

#include "base/Dispatch.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/AddressModel.h"

AddressDAL* AddressDAL::sharedManager() {
  static base::Once once;
  static AddressDAL* instance = nullptr;
  once.call([] { instance = new AddressDAL(); });
  return instance;
}

quint64 AddressDAL::addNewAddress(const QString& user_code, const QString& lng, const QString& lat, const QString& addr, const QString& remark) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_addUserAddr.do")), {{QStringLiteral("user_code"), user_code}, {QStringLiteral("lng"), lng}, {QStringLiteral("lat"), lat}, {QStringLiteral("addr"), addr}, {QStringLiteral("remark"), remark}}, QStringLiteral("AddNewAddress"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}

quint64 AddressDAL::queryMyAddress(const QString& user_code) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_queryUsualAddrs.do")), {{QStringLiteral("user_code"), user_code}}, QStringLiteral("QueryMyAddress"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::list<AddressModel>(reply, [](auto& r, const QJsonObject& o) { RecordReader::fill(r, o); })); });
}

quint64 AddressDAL::delAddress(const QString& user_code, const QString& addr_id) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_delUsualAddr.do")), {{QStringLiteral("user_code"), user_code}, {QStringLiteral("addr_id"), addr_id}}, QStringLiteral("DelAddress"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}

quint64 AddressDAL::resetAddress(const QString& user_code, const QString& addr_id, const QString& lng, const QString& lat, const QString& addr, const QString& remark) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_updateUserAddr.do")), {{QStringLiteral("user_code"), user_code}, {QStringLiteral("id"), addr_id}, {QStringLiteral("lng"), lng}, {QStringLiteral("lat"), lat}, {QStringLiteral("addr"), addr}, {QStringLiteral("remark"), remark}}, QStringLiteral("ChangeAddress"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}
