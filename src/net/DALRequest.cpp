#include "net/DALRequest.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"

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

// Writes the reply's log form with every secret member masked, and every
// member that names the customer (phone number, customer code).
void writeLogged(const http::JsonTree::Value& reply, QByteArray& out, QLatin1StringView replySecret) {
  const QLatin1StringView keys[] = {QLatin1StringView("pwd"),        QLatin1StringView("new_pwd"),
                                    QLatin1StringView("valid_code"), QLatin1StringView("msg_id"),
                                    QLatin1StringView("phone"),      QLatin1StringView("login_name"),
                                    QLatin1StringView("user_code"),  replySecret};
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
      secretKeys(), phoneKeys());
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
