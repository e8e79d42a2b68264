/*
 * Builds the account requests. Each operation packs its fields into parameters under the server's
 * names, picks the page with ServerConfig::urlFor, and passes them to DALRequest with its
 * operation and a parser that turns the JSON reply into the result record. It returns the request
 * id at once. Login, registration and the SMS code also pass the field name "code" as a last
 * argument, as the comments at login and the SMS code explain. The avatar goes through
 * DALRequest::upload instead of get.
 */
#include "net/UserDAL.h"

#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/ResultUserModel.h"
#include "model/ResultPhoneCodeModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Login and registration both parse a ResultUserModel holding one UserModel; only the
// RecordReader::UserReply mode passed to fill differs.
std::any loginResult(const http::JsonTree::Value& reply) {
  return ReplyParser::single<ResultUserModel, UserModel>(
      reply, [](UserModel& r, const http::JsonTree::Value& o) { RecordReader::fill(r, o, RecordReader::UserReply::Login); });
}

std::any regResult(const http::JsonTree::Value& reply) {
  return ReplyParser::single<ResultUserModel, UserModel>(reply, [](UserModel& r, const http::JsonTree::Value& o) {
    RecordReader::fill(r, o, RecordReader::UserReply::Registration);
  });
}

// The SMS reply has its own parser in ReplyParser::phoneCode, giving the record that kGetPhoneCode
// answers with.
std::any getPhoneCodeResult(const http::JsonTree::Value& reply) { return ReplyParser::phoneCode(reply); }

}  // namespace

UserDAL* UserDAL::sharedManager() {
  static UserDAL* const instance = new UserDAL();  // made once, thread-safe
  return instance;
}

quint64 UserDAL::login(const Login& login) {
  const http::Params params{
      {u"login_name"_s, login.login_name},   {u"pwd"_s, login.pwd},
      {u"device_ver"_s, login.device_ver},   {u"device_info"_s, login.device_info},
      {u"device_ip"_s, login.device_ip},
  };
  // The account's "code" is the customer's code: not for the log.
  return DALRequest::get(ServerConfig::urlFor(u"phonec_login.do"_s), params, kLogin.operation(), loginResult,
                         QLatin1StringView("code"));
}

quint64 UserDAL::reg(const Registration& registration) {
  const http::Params params{
      {u"pwd"_s, registration.pwd},
      {u"person_name"_s, registration.person_name},
      {u"phone"_s, registration.phone},
      {u"other_invite"_s, registration.other_invite},
      {u"device_ver"_s, registration.device_ver},
      {u"msg_id"_s, registration.msg_id},
      {u"valid_code"_s, registration.valid_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_register.do"_s), params, kReg.operation(), regResult,
                         QLatin1StringView("code"));
}

quint64 UserDAL::resetPwd(const PasswordChange& change) {
  const http::Params params{
      {u"user_code"_s, change.user_code},
      {u"pwd"_s, change.pwd},
      {u"new_pwd"_s, change.new_pwd},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_resetPwd.do"_s), params, kResetPwd.operation(), ReplyParser::plain);
}

quint64 UserDAL::getPhoneCode(const QString& phone) {
  const http::Params params{
      {u"phone"_s, phone},
  };
  // The reply's "code" is the message id that registration must send back.
  return DALRequest::get(ServerConfig::urlFor(u"phonec_sendMsg.do"_s), params, kGetPhoneCode.operation(),
                         getPhoneCodeResult, QLatin1StringView("code"));
}

// The avatar goes as a data body with its file name rather than as parameters. The reply is parsed
// plainly, so return_info carries the stored name.
quint64 UserDAL::uploadCoverImg(const QByteArray& data, const QString& fileName) {
  return DALRequest::upload(ServerConfig::urlFor(u"phonec_updateUserCover.do"_s), data, fileName, kUploadCoverImg.operation(),
                            ReplyParser::plain);
}
