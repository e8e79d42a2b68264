#pragma once
// The reply envelope of every operation: {"return_code", "return_info",
// "return_data"}. A refusal is return_code 0 with a message for the customer.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace server {

class Reply {
 public:
  static QJsonObject ok(const QJsonValue& data = QJsonValue(QJsonValue::Undefined),
                        const QString& info = QStringLiteral("操作成功"));
  static QJsonObject refuse(const QString& info);
  static bool isOk(const QJsonObject& reply) { return reply.value("return_code").toInteger() != 0; }
};

}  // namespace server
