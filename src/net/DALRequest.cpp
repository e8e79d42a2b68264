#include "net/DALRequest.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "base/Log.h"
#include "base/NotificationCenter.h"

namespace {

QJsonValue maskPasswords(const QJsonValue& value) {
  if (value.isObject()) {
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (it.key() == QLatin1String("pwd"))
        it.value() = QStringLiteral("***");
      else if (it.value().isObject() || it.value().isArray())
        it.value() = maskPasswords(it.value());
    }
    return object;
  }
  if (value.isArray()) {
    QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) array[i] = maskPasswords(array.at(i));
    return array;
  }
  return value;
}

}  // namespace

const QSet<QString>& DALRequest::secretKeys() {
  static const QSet<QString> keys{QStringLiteral("pwd"), QStringLiteral("new_pwd"), QStringLiteral("valid_code"),
                                  QStringLiteral("msg_id")};
  return keys;
}

QString DALRequest::loggedReply(const QJsonObject& reply) {
  return QString::fromUtf8(QJsonDocument(maskPasswords(reply).toObject()).toJson(QJsonDocument::Compact));
}

quint64 DALRequest::get(const QString& url, const http::Params& params, const QString& name, Build build) {
  return get(url, params, name, std::move(build), TreeBuild());
}

quint64 DALRequest::get(const QString& url, const http::Params& params, const QString& name, Build build,
                        TreeBuild treeBuild) {
  http::Params sent;
  for (auto it = params.cbegin(); it != params.cend(); ++it)
    sent.insert(it.key(), it.value().isNull() ? QStringLiteral("") : it.value());
  return http::HttpClient::shared().get(
      url, sent,
      [name, build = std::move(build), treeBuild = std::move(treeBuild)](const http::Response& r) {
        finish(r, name, build, treeBuild, false);
      },
      secretKeys());
}

quint64 DALRequest::upload(const QString& url, const QByteArray& data, const QString& fileName, const QString& name,
                           Build build) {
  return http::HttpClient::shared().upload(
      url, fileName.isNull() ? QStringLiteral("") : fileName, data,
      [name, build = std::move(build)](const http::Response& r) { finish(r, name, build, TreeBuild(), true); });
}

void DALRequest::finish(const http::Response& response, const QString& name, const Build& build,
                        const TreeBuild& treeBuild, bool isUpload) {
  auto& center = base::NotificationCenter::defaultCenter();
  const QString successLog = isUpload ? QStringLiteral("上传成功 %1") : QStringLiteral("JSON: %1");
  const QString failureLog = isUpload ? QStringLiteral("上传失败 %1") : QStringLiteral("Error: %1");

  QJsonObject reply;
  switch (response.kind) {
    case http::Response::Kind::Failure:
      base::log(failureLog.arg(response.error));
      center.post(name + QStringLiteral("Failed"), {}, response.requestId);
      return;
    case http::Response::Kind::NoContent:
      base::log(successLog.arg(QStringLiteral("(null)")));
      break;
    case http::Response::Kind::Json:
      if (!response.json.isObject()) {
        base::log(failureLog.arg(QStringLiteral("the reply is not a JSON object")));
        center.post(name + QStringLiteral("Failed"), {}, response.requestId);
        return;
      }
      reply = response.json.toObject();
      base::log(successLog.arg(loggedReply(reply)));
      if (treeBuild) {
        const JsonTree tree(response.body);
        if (tree.isValid() && tree.root().isObject()) {
          center.post(name + QStringLiteral("Finished"), treeBuild(tree.root()), response.requestId);
          return;
        }
      }
      break;
  }
  center.post(name + QStringLiteral("Finished"), build(reply), response.requestId);
}
