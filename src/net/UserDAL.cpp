#include "net/UserDAL.h"

#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/ResultUserModel.h"
#include "model/ResultPhoneCodeModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::any loginResult(const http::JsonTree::Value& reply) {
  return ReplyParser::single<ResultUserModel, UserModel>(
      reply, [](UserModel& r, const http::JsonTree::Value& o) { RecordReader::fill(r, o, RecordReader::UserReply::Login); });
}

std::any regResult(const http::JsonTree::Value& reply) {
  return ReplyParser::single<ResultUserModel, UserModel>(reply, [](UserModel& r, const http::JsonTree::Value& o) {
    RecordReader::fill(r, o, RecordReader::UserReply::Registration);
  });
}

std::any plainResult(const http::JsonTree::Value& reply) { return ReplyParser::plain(reply); }

std::any getPhoneCodeResult(const http::JsonTree::Value& reply) { return ReplyParser::phoneCode(reply); }

}  // namespace

UserDAL* UserDAL::sharedManager() {
  static UserDAL* const instance = new UserDAL();  // made once, thread-safe
  return instance;
}

quint64 UserDAL::login(const QString& login_name, const QString& pwd, const QString& deviceVer,
                       const QString& deviceInfo, const QString& deviceIp) {
  const http::Params params{
      {u"login_name"_s, login_name}, {u"pwd"_s, pwd}, {u"device_ver"_s, deviceVer}, {u"device_info"_s, deviceInfo},
      {u"device_ip"_s, deviceIp},
  };
  // The account's "code" is the customer's code: not for the log.
  return DALRequest::get(ServerConfig::urlFor(u"phonec_login.do"_s), params, kLogin.operation(), loginResult,
                         QLatin1StringView("code"));
}

quint64 UserDAL::reg(const QString& pwd, const QString& person_name, const QString& phone, const QString& other_invite,
                     const QString& device_ver, const QString& msg_id, const QString& valid_code) {
  const http::Params params{
      {u"pwd"_s, pwd},
      {u"person_name"_s, person_name},
      {u"phone"_s, phone},
      {u"other_invite"_s, other_invite},
      {u"device_ver"_s, device_ver},
      {u"msg_id"_s, msg_id},
      {u"valid_code"_s, valid_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_register.do"_s), params, kReg.operation(), regResult,
                         QLatin1StringView("code"));
}

quint64 UserDAL::resetPwd(const QString& user_code, const QString& pwd, const QString& new_pwd) {
  const http::Params params{
      {u"user_code"_s, user_code},
      {u"pwd"_s, pwd},
      {u"new_pwd"_s, new_pwd},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_resetPwd.do"_s), params, kResetPwd.operation(), plainResult);
}

quint64 UserDAL::getPhoneCode(const QString& phone) {
  const http::Params params{
      {u"phone"_s, phone},
  };
  // The reply's "code" is the message id that registration must send back.
  return DALRequest::get(ServerConfig::urlFor(u"phonec_sendMsg.do"_s), params, kGetPhoneCode.operation(),
                         getPhoneCodeResult, QLatin1StringView("code"));
}

quint64 UserDAL::uploadCoverImg(const QByteArray& data, const QString& fileName) {
  return DALRequest::upload(ServerConfig::urlFor(u"phonec_updateUserCover.do"_s), data, fileName, kUploadCoverImg.operation(),
                            plainResult);
}
