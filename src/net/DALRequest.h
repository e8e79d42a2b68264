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
// not JSON (HttpClient's JsonTree refuses it), or JSON whose top level is
// not an object. A reply without content (empty body or one space) is
// finished with a record built from an empty object: return_code 0,
// return_info null.
//
// The body is read once, by HttpClient; records are built and the reply log
// is written from that one JsonTree.

#include <QByteArray>
#include <QSet>
#include <QString>

#include <any>
#include <functional>

#include "http/HttpClient.h"
#include "http/JsonTree.h"

class DALRequest {
 public:
  DALRequest() = delete;

  // Builds the operation's result record (as std::shared_ptr<ResultXModel>)
  // from the top-level object of the reply.
  using Build = std::function<std::any(const http::JsonTree::Value& reply)>;

  // GET of `url` (full URL). A null parameter value is sent as "".
  // `replySecret`: a further reply member whose value the reply log masks
  // (the SMS reply carries its message id as "code").
  static quint64 get(const QString& url, const http::Params& params, const QString& name, Build build,
                     QLatin1StringView replySecret = {});
  // Multipart upload of one JPEG as part "file" named `fileName`.
  static quint64 upload(const QString& url, const QByteArray& data, const QString& fileName, const QString& name,
                        Build build);

  // Parameter keys whose values never appear in the request log: secrets and
  // the customer code, which names the customer to the server.
  static const QSet<QString>& secretKeys();
  // Parameter keys of phone numbers: the request log shows their last four
  // digits only ("*******5678").
  static const QSet<QString>& phoneKeys();
  // The reply as logged: compact JSON (members in body order) with the value
  // of every "pwd", "new_pwd", "valid_code", "msg_id", "phone", "login_name"
  // and "user_code" member and of every personal member (below), at any
  // depth, and of `replySecret` shown as "***".
  //
  // Personal members name a person or hold what the customer typed:
  // "person_name", "addr", "remark", "notes", "other_invite", and an order's
  // "default_name", "default_phone", "driver_name" and "driver_phone". The
  // request log shows personal parameters as "***" too, as it does secrets.
  static QString loggedReply(const http::JsonTree::Value& reply, QLatin1StringView replySecret = {});

  // What a judged reply comes to, before anything is logged or posted.
  struct Outcome {
    bool finished = false;  // `<name>Finished` with `record`, else `<name>Failed`
    std::any record;
    QString logLine;        // the line the reply logs
  };
  // Handles one judged reply as finish() does, without side effects (also
  // what the reply benchmark times).
  static Outcome handle(const http::Response& response, const Build& build, bool isUpload,
                        QLatin1StringView replySecret = {});

 private:
  static void finish(const http::Response& response, const QString& name, const Build& build, bool isUpload,
                     QLatin1StringView replySecret);
};
