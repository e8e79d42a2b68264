#include "net/SignInDAL.h"

#include "base/Dispatch.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/SignInModel.h"

SignInDAL* SignInDAL::sharedManager() {
  static base::Once once;
  static SignInDAL* instance = nullptr;
  once.call([] { instance = new SignInDAL(); });
  return instance;
}

quint64 SignInDAL::querySignInfo(const QString& user_code, const QString& page) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_querySignInfo.do")), {{QStringLiteral("user_code"), user_code}, {QStringLiteral("page"), page}}, QStringLiteral("QuerySignInfo"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::list<SignInModel>(reply, [](auto& r, const QJsonObject& o) { RecordReader::fill(r, o); })); });
}

quint64 SignInDAL::signIn(const QString& user_code) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_signIn.do")), {{QStringLiteral("user_code"), user_code}}, QStringLiteral("SignIn"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}
