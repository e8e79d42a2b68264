/*
 * Reads request parameters as text and page numbers, works out the base URL the client used, and
 * runs the file work deferred until the transaction ends as committed or rolled back.
 */
#include "Call.h"

#include <QRegularExpression>

namespace server {

QString Call::text(const char* key) const {
  return request_.has_param(key) ? QString::fromStdString(request_.get_param_value(key)) : QString();
}

std::optional<int> Call::page() const {
  // Six digits at most keeps toInt from overflowing; "0" matches the pattern but is refused below.
  static const QRegularExpression kDigits(QStringLiteral("^[0-9]{1,6}$"));
  const QString value = text("page");
  if (!kDigits.match(value).hasMatch()) return std::nullopt;
  const int page = value.toInt();
  if (page < 1) return std::nullopt;
  return page;
}

void Call::finish(bool committed) const {
  // Both lists are cleared whichever one ran, so a second call runs nothing.
  for (const auto& work : committed ? committed_ : rolledBack_) work();
  committed_.clear();
  rolledBack_.clear();
}

QString Call::baseUrl() const {
  static const QRegularExpression kHost(QStringLiteral("^[A-Za-z0-9.:\\[\\]-]{1,255}$"));
  std::string host = request_.get_header_value("Host");
  if (!kHost.match(QString::fromStdString(host)).hasMatch()) host = request_.local_addr + ":" + std::to_string(request_.local_port);
  return QStringLiteral("http://") + QString::fromStdString(host) + QStringLiteral("/orvn/");
}

}  // namespace server
