#include "net/SignInDAL.h"

#include "base/Dispatch.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/SignInModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::any querySignInfoResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<SignInModel>(reply, [](auto& r, const auto& o) { RecordReader::fill(r, o); });
}

std::any plainResult(const http::JsonTree::Value& reply) { return ReplyParser::plain(reply); }

}  // namespace

SignInDAL* SignInDAL::sharedManager() {
  static base::Once once;
  static SignInDAL* instance = nullptr;
  once.call([] { instance = new SignInDAL(); });
  return instance;
}

quint64 SignInDAL::querySignInfo(const QString& user_code, const QString& page) {
  const http::Params params{
      {u"user_code"_s, user_code},
      {u"page"_s, page},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_querySignInfo.do"_s), params, u"QuerySignInfo"_s,
                         querySignInfoResult);
}

quint64 SignInDAL::signIn(const QString& user_code) {
  const http::Params params{
      {u"user_code"_s, user_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_signIn.do"_s), params, u"SignIn"_s, plainResult);
}
