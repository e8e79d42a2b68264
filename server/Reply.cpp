/*
 * Builds the reply envelope: ok sets return_code 1 and the message, and adds return_data only when
 * data is not undefined; refuse sets return_code 0 with the message.
 */
#include "Reply.h"

namespace server {

QJsonObject Reply::ok(const QJsonValue& data, const QString& info) {
  QJsonObject reply{{"return_code", 1}, {"return_info", info}};
  // An undefined value leaves the key out entirely, while a null value still appears as
  // "return_data": null.
  if (!data.isUndefined()) reply.insert("return_data", data);
  return reply;
}

QJsonObject Reply::refuse(const QString& info) {
  return QJsonObject{{"return_code", 0}, {"return_info", info}};
}

}  // namespace server
