/*
 * Builds the sign-in requests. Each operation packs its parameters under the server's names, picks
 * the page with ServerConfig::urlFor, and hands these to DALRequest::get with its operation and a
 * reply parser. It then returns the request id at once.
 */
#include "net/SignInDAL.h"

#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/SignInModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads the reply as a list of SignInModel records, each one filled by RecordReader.
std::any querySignInfoResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<SignInModel>(reply, [](auto& r, const auto& o) { RecordReader::fill(r, o); });
}

}  // namespace

SignInDAL* SignInDAL::sharedManager() {
  static SignInDAL* const instance = new SignInDAL();  // made once, thread-safe
  return instance;
}

quint64 SignInDAL::querySignInfo(const UserPage& page) {
  const http::Params params{
      {u"user_code"_s, page.user_code},
      {u"page"_s, page.page},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_querySignInfo.do"_s), params, kQuerySignInfo.operation(),
                         querySignInfoResult);
}

quint64 SignInDAL::signIn(const QString& user_code) {
  const http::Params params{
      {u"user_code"_s, user_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_signIn.do"_s), params, kSignIn.operation(), ReplyParser::plain);
}
