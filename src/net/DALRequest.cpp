#include "net/DALRequest.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"

#include <algorithm>
#include <array>
#include <iterator>

const QSet<QString>& DALRequest::secretKeys() {
  static const QSet<QString> keys{QStringLiteral("pwd"), QStringLiteral("new_pwd"), QStringLiteral("valid_code"),
                                  QStringLiteral("msg_id"), QStringLiteral("user_code")};
  return keys;
}

const QSet<QString>& DALRequest::phoneKeys() {
  static const QSet<QString> keys{QStringLiteral("phone"), QStringLiteral("login_name")};
  return keys;
}

namespace {

// Members that name a person or hold what the customer typed: his name, an
// address and its remark, an order's remark, a rating's text, an invitation
// code (which may be another customer's code), and the name and phone of an
// order's contact and driver. Logs show their values as "***".
constexpr QLatin1StringView kPersonalKeys[] = {
    QLatin1StringView("person_name"),  QLatin1StringView("addr"),         QLatin1StringView("remark"),
    QLatin1StringView("notes"),        QLatin1StringView("other_invite"), QLatin1StringView("default_name"),
    QLatin1StringView("default_phone"), QLatin1StringView("driver_name"), QLatin1StringView("driver_phone"),
};

// Parameter keys whose values the request log shows as "***".
const QSet<QString>& hiddenInRequestLog() {
  static const QSet<QString> keys = [] {
    QSet<QString> out = DALRequest::secretKeys();
    for (QLatin1StringView key : kPersonalKeys) out.insert(key);
    return out;
  }();
  return keys;
}

// Writes the reply's log form with every secret member masked, and every
// member that names a person (phone number, customer code, name, address)
// or holds what the customer typed.
void writeLogged(const http::JsonTree::Value& reply, QByteArray& out, QLatin1StringView replySecret) {
  static constexpr QLatin1StringView kSecretKeys[] = {
      QLatin1StringView("pwd"),   QLatin1StringView("new_pwd"),    QLatin1StringView("valid_code"),
      QLatin1StringView("msg_id"), QLatin1StringView("phone"),     QLatin1StringView("login_name"),
      QLatin1StringView("user_code"),
  };
  constexpr std::size_t kFixed = std::size(kSecretKeys) + std::size(kPersonalKeys);
  std::array<QLatin1StringView, kFixed + 1> keys;
  auto end = std::copy(std::begin(kSecretKeys), std::end(kSecretKeys), keys.begin());
  end = std::copy(std::begin(kPersonalKeys), std::end(kPersonalKeys), end);
  *end = replySecret;
  reply.writeCompactJson(out, keys);
}

}  // namespace

QString DALRequest::loggedReply(const http::JsonTree::Value& reply, QLatin1StringView replySecret) {
  QByteArray out;
  writeLogged(reply, out, replySecret);
  return QString::fromUtf8(out);
}

quint64 DALRequest::get(const QString& url, const http::Params& params, const QString& name, Build build,
                        QLatin1StringView replySecret) {
  http::Params sent;
  for (auto it = params.cbegin(); it != params.cend(); ++it)
    sent.insert(it.key(), it.value().isNull() ? QStringLiteral("") : it.value());
  return http::HttpClient::shared().get(
      url, sent,
      [name, build = std::move(build), replySecret](const http::Response& r) {
        finish(r, name, build, false, replySecret);
      },
      hiddenInRequestLog(), phoneKeys());
}

quint64 DALRequest::upload(const QString& url, const QByteArray& data, const QString& fileName, const QString& name,
                           Build build) {
  return http::HttpClient::shared().upload(
      url, fileName.isNull() ? QStringLiteral("") : fileName, data,
      [name, build = std::move(build)](const http::Response& r) { finish(r, name, build, true, {}); });
}

DALRequest::Outcome DALRequest::handle(const http::Response& response, const Build& build, bool isUpload,
                                       QLatin1StringView replySecret) {
  // UTF-8 prefixes of the reply's log line.
  const char* successLog = isUpload ? "上传成功 " : "JSON: ";
  const char* failureLog = isUpload ? "上传失败 " : "Error: ";
  Outcome outcome;
  switch (response.kind) {
    case http::Response::Kind::Failure:
      outcome.logLine = QString::fromUtf8(failureLog) + response.error;
      return outcome;
    case http::Response::Kind::NoContent: {
      // Built from an empty object, as every field of an absent reply reads.
      static const http::JsonTree empty(QByteArrayLiteral("{}"));
      outcome.logLine = QString::fromUtf8(successLog) + QStringLiteral("(null)");
      outcome.record = build(empty.root());
      outcome.finished = true;
      return outcome;
    }
    case http::Response::Kind::Json:
      break;
  }
  const http::JsonTree::Value reply = response.json();
  if (!reply.isObject()) {
    outcome.logLine =
        QString::fromUtf8(failureLog) + QStringLiteral("the reply is not a JSON object");
    return outcome;
  }
  QByteArray line(successLog);
  writeLogged(reply, line, replySecret);
  outcome.logLine = QString::fromUtf8(line);
  outcome.record = build(reply);
  outcome.finished = true;
  return outcome;
}

void DALRequest::finish(const http::Response& response, const QString& name, const Build& build, bool isUpload,
                        QLatin1StringView replySecret) {
  Outcome outcome = handle(response, build, isUpload, replySecret);
  // The reply's line carries the request's id, as its request line does.
  base::log(QStringLiteral("#%1 ").arg(response.requestId) + outcome.logLine);
  auto& center = base::NotificationCenter::defaultCenter();
  if (outcome.finished)
    center.post(name + QStringLiteral("Finished"), std::move(outcome.record), response.requestId);
  else
    center.post(name + QStringLiteral("Failed"), {}, response.requestId);
}
