#include "net/UserDAL.h"

#include "base/Dispatch.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/ResultUserModel.h"
#include "model/ResultPhoneCodeModel.h"

UserDAL* UserDAL::sharedManager() {
  static base::Once once;
  static UserDAL* instance = nullptr;
  once.call([] { instance = new UserDAL(); });
  return instance;
}

quint64 UserDAL::login(const QString& login_name, const QString& pwd, const QString& deviceVer, const QString& deviceInfo, const QString& deviceIp) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_login.do")), {{QStringLiteral("login_name"), login_name}, {QStringLiteral("pwd"), pwd}, {QStringLiteral("device_ver"), deviceVer}, {QStringLiteral("device_info"), deviceInfo}, {QStringLiteral("device_ip"), deviceIp}}, QStringLiteral("Login"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::single<ResultUserModel, UserModel>(reply, [](UserModel& r, const QJsonObject& o) { RecordReader::fill(r, o, RecordReader::UserReply::Login); })); });
}

quint64 UserDAL::reg(const QString& pwd, const QString& person_name, const QString& phone, const QString& other_invite, const QString& device_ver, const QString& msg_id, const QString& valid_code) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_register.do")), {{QStringLiteral("pwd"), pwd}, {QStringLiteral("person_name"), person_name}, {QStringLiteral("phone"), phone}, {QStringLiteral("other_invite"), other_invite}, {QStringLiteral("device_ver"), device_ver}, {QStringLiteral("msg_id"), msg_id}, {QStringLiteral("valid_code"), valid_code}}, QStringLiteral("Reg"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::single<ResultUserModel, UserModel>(reply, [](UserModel& r, const QJsonObject& o) { RecordReader::fill(r, o, RecordReader::UserReply::Registration); })); });
}

quint64 UserDAL::resetPwd(const QString& user_code, const QString& pwd, const QString& new_pwd) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_resetPwd.do")), {{QStringLiteral("user_code"), user_code}, {QStringLiteral("pwd"), pwd}, {QStringLiteral("new_pwd"), new_pwd}}, QStringLiteral("ResetPwd"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}

quint64 UserDAL::getPhoneCode(const QString& phone) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_sendMsg.do")), {{QStringLiteral("phone"), phone}}, QStringLiteral("GetPhoneCode"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::phoneCode(reply)); });
}

quint64 UserDAL::uploadCoverImg(const QByteArray& data, const QString& fileName) {
  return DALRequest::upload(ServerConfig::urlFor(QStringLiteral("phonec_updateUserCover.do")), data, fileName, QStringLiteral("UploadCoverImg"),
                            [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}
