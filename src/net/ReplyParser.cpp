#include "net/ReplyParser.h"

// Only the envelope is read, return_code and return_info; nothing comes from return_data.
std::shared_ptr<ResultModel> ReplyParser::plain(const http::JsonTree::Value& reply) {
  auto result = std::make_shared<ResultModel>();
  readEnvelope(*result, reply);
  return result;
}

// Phone and code come from the top-level reply beside the envelope, not from return_data, whatever
// return_code holds.
std::shared_ptr<ResultPhoneCodeModel> ReplyParser::phoneCode(const http::JsonTree::Value& reply) {
  auto result = std::make_shared<ResultPhoneCodeModel>();
  readEnvelope(*result, reply);
  result->phone = JsonValue::string(reply, QLatin1StringView("phone"));
  result->code = JsonValue::string(reply, QLatin1StringView("code"));
  return result;
}
