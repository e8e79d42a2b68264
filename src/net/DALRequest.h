#pragma once
// What every request singleton does for each operation: send the request,
// judge and log the reply, build the operation's result record and post
// exactly one notification on the default centre, on the main thread:
// `<name>Finished` with the record (a std::shared_ptr<ResultXModel>) or
// `<name>Failed` with no object. Both carry the id that the call returned,
// so a screen can take only the answer to its own request when a name is
// shared. The notification is never posted before the call has returned.
//
// Failures: transport error, time-out, status, content type, a body that is
// not JSON, or JSON whose top level is not an object. A reply without
// content (empty body or one space) is finished with a record built from an
// empty object: return_code 0, return_info null.
//
// An operation may also give a builder that reads a JsonTree of the body
// (cheaper than filling from the QJsonObject). It builds whenever the tree
// reads the body as an object; otherwise, and for a reply without content,
// the QJsonObject builder does. Both must build the same record. The reply
// log always comes from the QJsonObject.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <any>
#include <functional>

#include "http/HttpClient.h"
#include "model/JsonTree.h"

class DALRequest {
 public:
  DALRequest() = delete;

  // Builds the operation's result record (as std::shared_ptr<ResultXModel>).
  using Build = std::function<std::any(const QJsonObject& reply)>;
  // The same from the top-level object of a JsonTree of the body.
  using TreeBuild = std::function<std::any(const JsonTree::Value& reply)>;

  // GET of `url` (full URL). A null parameter value is sent as "".
  static quint64 get(const QString& url, const http::Params& params, const QString& name, Build build);
  static quint64 get(const QString& url, const http::Params& params, const QString& name, Build build,
                     TreeBuild treeBuild);
  // Multipart upload of one JPEG as part "file" named `fileName`.
  static quint64 upload(const QString& url, const QByteArray& data, const QString& fileName, const QString& name,
                        Build build);

  // Parameter keys whose values never appear in the request log.
  static const QSet<QString>& secretKeys();
  // The reply as logged: compact JSON with every "pwd" value shown as "***".
  static QString loggedReply(const QJsonObject& reply);

 private:
  static void finish(const http::Response& response, const QString& name, const Build& build,
                     const TreeBuild& treeBuild, bool isUpload);
};
