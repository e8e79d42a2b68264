#pragma once
// The application's HTTP client: GET with an encoded query and a one-part
// multipart upload, each sent at most once on a connection of its own
// (CurlTransfer, libcurl on Qt's event loop) with no cookies and no cache, so
// every request behaves as if sent by a fresh client; a connection that ends
// early is a Failure, never a second request. Replies are decoded (gzip,
// deflate), bounded in size, judged (status, content type, JSON) and handed to
// the caller's handler on the main thread. Requests run concurrently; nothing
// here blocks the main thread.
//
// A body is read once, by JsonTree; the tree travels with the Response, so
// nobody downstream parses the body again. "Is it JSON" is JsonTree's
// answer: the few texts that QJsonDocument tolerates but JSON does not allow
// (a number "1.", a lone surrogate escape) are not JSON and end in Failure.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

#include "http/JsonTree.h"

class QUrl;

namespace http {

// Parameters of a GET; the map's ascending key order is the order on the wire.
using Params = QMap<QString, QString>;

struct Response {
  enum class Kind {
    Json,       // an accepted reply whose body JsonTree read as JSON (any value)
    NoContent,  // an accepted reply whose body is empty or a single space
    Failure,    // transport error, time-out, status, content type or parse failure
  };
  quint64 requestId = 0;
  Kind kind = Kind::Failure;
  std::shared_ptr<const JsonTree> tree;  // for Kind::Json: the body, read
  int status = 0;      // HTTP status, 0 when none arrived
  QString error;       // for Kind::Failure, a readable reason
  QByteArray body;     // the raw body as received

  bool accepted() const { return kind != Kind::Failure; }
  // The top-level value of the body for Kind::Json; Undefined otherwise.
  // Valid while this Response (or a copy sharing its tree) lives.
  JsonTree::Value json() const { return tree ? tree->root() : JsonTree::Value(); }
};

using Handler = std::function<void(const Response&)>;

class HttpClient {
 public:
  // The process-wide client; created on first use, never destroyed. May be
  // called from any thread; requests are always started on the main thread.
  static HttpClient& shared();

  // Starts a GET of `url` with `params` as its query (no "?" when empty).
  // `handler` runs once, later, on the main thread. Values of the keys in
  // `hiddenInLog` print as "***" in the request log, those of the keys in
  // `tailInLog` (phone numbers) with all but their last four characters as
  // "*"; the wire is unchanged.
  // The log line starts with "#<id> ", the id also in the Response.
  // Returns the id of the request (never 0).
  quint64 get(const QString& url, const Params& params, Handler handler,
              const QSet<QString>& hiddenInLog = {}, const QSet<QString>& tailInLog = {});

  // Starts a multipart/form-data POST of `url` with exactly one part: field
  // "file", the given file name, content type "image/jpg", `data` as content.
  quint64 upload(const QString& url, const QString& fileName, const QByteArray& data, Handler handler);

  // Time-out of a request without progress, 60 s by default; tests shorten it.
  // Besides, every request ends at CurlTransfer::Options' deadline (120 s,
  // an upload 10 s more for each MiB it sends).
  static void setTimeoutMs(int ms);
  static int timeoutMs();
  static constexpr int kDefaultTimeoutMs = 60000;

  // A reply whose decoded body is larger than this is a Failure; it is not
  // read further. Far above the largest page the server sends.
  static constexpr qint64 kMaxReplyBytes = 8 * 1024 * 1024;

  // PEM file of certificate authorities trusted for https besides the
  // system's store; empty (the default): the system's store only.
  static void setExtraCaFile(const QString& pemFile);

  // Query string of `params`: key=value pairs joined by "&" in ascending key
  // order, both UTF-8 percent-escaped (see percentEscape).
  // Values of the keys in `masked` as "***", of those in `tailShown` as "*"
  // but for their last four characters ("*******5678").
  static QByteArray encodeQuery(const Params& params, const QSet<QString>& masked = {},
                                const QSet<QString>& tailShown = {});
  // Escapes every byte outside the unreserved URL query characters, including
  // ":#[]@" and "!$&'()*+,;=". Kept as-is: A-Z a-z 0-9 - . _ ~ / ?
  static QByteArray percentEscape(const QString& text);

  // The default header values sent with every request.
  static QByteArray userAgent();
  static QByteArray acceptLanguage();
  static QByteArray acceptLanguage(const QStringList& preferredLanguages);

  // Judges a finished reply's status, content type and body; a body with
  // content is read by JsonTree exactly once (a refused body is a Failure).
  static Response judge(int status, const QByteArray& contentType, const QByteArray& body);

 private:
  HttpClient();
  QList<QPair<QByteArray, QByteArray>> headers() const;
  void send(const QByteArray& method, const QByteArray& encodedUrl, const QList<QPair<QByteArray, QByteArray>>& headers,
            const QByteArray& body, quint64 id, Handler handler);
  static quint64 nextId();
};

}  // namespace http
