/*
 * Builds GET requests and multipart image uploads with cached Accept-Language and User-Agent
 * headers. It logs each URL with chosen parameters masked and starts the transfer through
 * CurlTransfer on the main thread. Only a complete reply is judged into a Response: a 2xx status,
 * a JSON media type, then a parsed tree. The request ids come from this client's own counter, are
 * returned at once and are copied into the Response handed to the handler.
 */
#include "http/HttpClient.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>

#include <sys/utsname.h>

#include <atomic>
#include <mutex>
#include <optional>

#include "base/Dispatch.h"
#include "base/Log.h"
#include "http/CurlTransfer.h"

namespace http {
namespace {

constexpr char kExecutableName[] = "orvane";

// Read again for every request, so a change applies to requests sent after it and not to those
// already running.
std::atomic<int> gTimeoutMs{HttpClient::kDefaultTimeoutMs};
// Incremented before use, so the first id is 1.
std::atomic<quint64> gLastId{0};

QString& extraCaFile() {
  static QString file;
  return file;
}

// Unreserved URI characters plus '/' and '?'; every other byte, including '&', '=' and '+', is
// escaped.
bool keptInQuery(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/' || c == '?';
}

// Plain ASCII: letters with marks lose their marks, anything else outside
// printable ASCII is removed.
QString toAscii(const QString& text) {
  // Compatibility decomposition splits "é" into "e" and a combining mark, and the mark falls
  // outside the kept range, leaving "e". Characters with no ASCII decomposition, such as CJK text,
  // are dropped, as are control characters.
  const QString decomposed = text.normalized(QString::NormalizationForm_KD);
  QString out;
  for (QChar c : decomposed)
    if (c.unicode() >= 0x20 && c.unicode() < 0x7f) out += c;
  return out;
}

QString machineName() {
  struct utsname info {};
  // Falls back to "unknown" when uname fails.
  if (uname(&info) != 0) return QStringLiteral("unknown");
  return QString::fromLatin1(info.machine);
}

double screenScale() {
  // Without a QGuiApplication, as in a core-only process, or without a primary screen, the scale
  // is 1.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 1.0;
  if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->devicePixelRatio();
  return 1.0;
}

QByteArray mediaType(const QByteArray& contentType) {
  // Keeps only the media type: "Application/JSON; charset=utf-8" becomes "application/json".
  const int semicolon = contentType.indexOf(';');
  return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

}  // namespace

HttpClient& HttpClient::shared() {
  // Never deleted.
  static HttpClient* instance = new HttpClient();
  return *instance;
}

HttpClient::HttpClient() = default;

void HttpClient::setTimeoutMs(int ms) { gTimeoutMs = ms; }
void HttpClient::setExtraCaFile(const QString& pemFile) { extraCaFile() = pemFile; }
int HttpClient::timeoutMs() { return gTimeoutMs; }

quint64 HttpClient::nextId() { return ++gLastId; }

QByteArray HttpClient::percentEscape(const QString& text) {
  // Each escaped byte becomes '%' followed by two uppercase hex digits, high nibble first.
  static const char kHex[] = "0123456789ABCDEF";
  const QByteArray utf8 = text.toUtf8();
  QByteArray out;
  out.reserve(utf8.size() * 3);
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (keptInQuery(c)) {
      out += ch;
    } else {
      out += '%';
      // For example, a space (0x20) becomes "%20", and "é" (UTF-8 C3 A9) becomes "%C3%A9".
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

QByteArray HttpClient::encodeQuery(const Params& params, const QSet<QString>& masked, const QSet<QString>& tailShown) {
  QByteArray query;
  for (auto it = params.cbegin(); it != params.cend(); ++it) {
    if (!query.isEmpty()) query += '&';
    query += percentEscape(it.key());
    query += '=';
    // Only the value is masked; the key is still shown.
    if (masked.contains(it.key())) {
      query += "***";
    } else if (tailShown.contains(it.key())) {
      // All but the last four characters become '*': "123456" logs as "**3456", and a value of
      // four characters or fewer is shown whole.
      const qsizetype hidden = std::max<qsizetype>(0, it.value().size() - 4);
      query += QByteArray(hidden, '*') + percentEscape(it.value().mid(hidden));
    } else {
      query += percentEscape(it.value());
    }
  }
  return query;
}

QByteArray HttpClient::acceptLanguage(const QStringList& preferredLanguages) {
  QStringList parts;
  for (int i = 0; i < preferredLanguages.size(); ++i) {
    // The weights fall 0.1 per language, and "%0.1g" prints them as 1, 0.9, 0.8 and so on, so
    // ["en-US", "en"] gives "en-US;q=1, en;q=0.9".
    const float q = 1.0f - 0.1f * static_cast<float>(i);
    parts << QString::asprintf("%s;q=%0.1g", preferredLanguages[i].toUtf8().constData(), static_cast<double>(q));
    // The loop stops after the entry weighted 0.5, so at most six languages are listed.
    if (q <= 0.5f) break;
  }
  // After toAscii every character is ASCII, so toLatin1 loses nothing.
  return toAscii(parts.join(QStringLiteral(", "))).toLatin1();
}

// Both headers go with every request and cost more to build than to send:
// each is kept for the inputs it was last built from.

QByteArray HttpClient::acceptLanguage() {
  static std::mutex mutex;
  static std::optional<QStringList> lastLanguages;
  static QByteArray lastHeader;
  const QStringList languages = QLocale::system().uiLanguages();
  const std::lock_guard<std::mutex> lock(mutex);
  // The optional starts empty and never equals a list, so the first call always builds the header.
  if (languages != lastLanguages) {
    lastHeader = acceptLanguage(languages);
    lastLanguages = languages;
  }
  return lastHeader;
}

// Of what goes into it only the screen's scale can change while the app runs
// (the machine and the kernel stay until the next boot).
QByteArray HttpClient::userAgent() {
  static std::mutex mutex;
  static std::optional<double> lastScale;
  static QByteArray lastAgent;
  const double scale = screenScale();
  const std::lock_guard<std::mutex> lock(mutex);
  if (scale != lastScale) {
    // For example "orvane/<version> (<machine>; Linux <kernel>; Scale/1.50)" on a screen scaled by
    // 1.5.
    const QString agent = QString::asprintf("%s/%s (%s; Linux %s; Scale/%0.2f)", kExecutableName, ORVANE_VERSION,
                                            machineName().toUtf8().constData(),
                                            QSysInfo::kernelVersion().toUtf8().constData(), scale);
    lastAgent = toAscii(agent).toLatin1();
    lastScale = scale;
  }
  return lastAgent;
}

Response HttpClient::judge(int status, const QByteArray& contentType, const QByteArray& body) {
  Response r;
  r.status = status;
  r.body = body;
  // Any status outside 200 to 299, including 0 when none arrived, fails; the body is still passed
  // back.
  if (status < 200 || status > 299) {
    r.error = QStringLiteral("Request failed: HTTP status %1").arg(status);
    return r;
  }
  const QByteArray type = mediaType(contentType);
  // A body that is a single space counts as empty.
  const bool noContent = body.isEmpty() || body == " ";
  const bool jsonType = type == "application/json" || type == "text/json" || type == "text/javascript";
  // A reply without a content type is not one of the accepted kinds, even
  // with an empty body.
  if (!jsonType) {
    r.error = QStringLiteral("Request failed: unacceptable content-type: %1")
                  .arg(type.isEmpty() ? QStringLiteral("(none)") : QString::fromLatin1(type));
    return r;
  }
  if (noContent) {
    r.kind = Response::Kind::NoContent;
    return r;
  }
  // The tree is shared and const, so copies of the Response share one parse.
  auto tree = std::make_shared<const JsonTree>(body);
  if (!tree->isValid()) {
    r.error = QStringLiteral("JSON text did not parse at offset %1").arg(tree->errorOffset());
    return r;
  }
  r.kind = Response::Kind::Json;
  r.tree = std::move(tree);
  return r;
}

QList<QPair<QByteArray, QByteArray>> HttpClient::headers() const {
  return {{"Accept-Language", acceptLanguage()}, {"User-Agent", userAgent()}};
}

quint64 HttpClient::get(const QString& url, const Params& params, Handler handler, const QSet<QString>& hiddenInLog,
                        const QSet<QString>& tailInLog) {
  const quint64 id = nextId();
  // QUrl percent-encodes the base URL; the query is appended already escaped and is not encoded
  // again.
  QByteArray wire = QUrl(url).toEncoded();
  // A second copy is kept for the log, so masked values never reach the wire and real values never
  // reach the log.
  QByteArray logged = wire;
  if (!params.isEmpty()) {
    wire += '?' + encodeQuery(params);
    logged += '?' + encodeQuery(params, hiddenInLog, tailInLog);
  }
  base::log(QStringLiteral("#%1 请求地址:%2").arg(id).arg(QString::fromUtf8(logged)));
  // The transfer is started from base::runOnMain because CurlTransfer::start must be called on the
  // main thread.
  base::runOnMain(nullptr, [this, id, wire, handler = std::move(handler)]() mutable {
    send("GET", wire, headers(), {}, id, std::move(handler));
  });
  return id;
}

quint64 HttpClient::upload(const QString& url, const QString& fileName, const QByteArray& data, Handler handler) {
  const quint64 id = nextId();
  const QByteArray wire = QUrl(url).toEncoded();
  base::log(QStringLiteral("#%1 请求地址:%2").arg(id).arg(QString::fromUtf8(wire)));
  base::runOnMain(nullptr, [this, id, wire, fileName, data, handler = std::move(handler)]() mutable {
    // Quotes, carriage returns and line feeds are escaped so that the file name cannot end the
    // quoted parameter or the header line.
    QString quotedName = fileName;
    quotedName.replace(QLatin1Char('"'), QLatin1String("%22"));
    quotedName.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    quotedName.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    // A boundary that cannot occur in the data.
    QByteArray boundary;
    // A random 64-bit hex suffix is tried again until the boundary string does not appear in the
    // data.
    do {
      boundary = "orvane-part-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    } while (data.contains(boundary));
    QByteArray body;
    body += "--" + boundary + "\r\n";
    // The part's type is always image/jpg, whatever the data holds.
    body += "Content-Type: image/jpg\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + quotedName.toUtf8() + "\"\r\n\r\n";
    body += data;
    body += "\r\n--" + boundary + "--\r\n";
    auto sent = headers();
    sent.append({"Content-Type", "multipart/form-data; boundary=" + boundary});
    send("POST", wire, sent, body, id, std::move(handler));
  });
  return id;
}

void HttpClient::send(const QByteArray& method, const QByteArray& encodedUrl,
                      const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body, quint64 id,
                      Handler handler) {
  CurlTransfer::Options options;
  options.timeoutMs = timeoutMs();
  options.maxBodyBytes = kMaxReplyBytes;
  // An empty file name falls back to CurlTransfer's default extra CA file.
  options.extraCaFile = extraCaFile();
  CurlTransfer::start(method, encodedUrl, headers, body, options,
                      [id, handler = std::move(handler)](const CurlTransfer::Result& result) {
    Response response;
    // Only a complete reply is judged; an incomplete one keeps its status, and the transfer's
    // error becomes the response's error.
    if (result.complete) {
      response = judge(result.status, result.contentType, result.body);
    } else {
      // No reply, or one cut short (time-out, a broken connection, over the
      // limit): never judged on what arrived.
      response.status = result.status;
      response.error = result.error;
    }
    // The id given out by get or upload, not the CurlTransfer id.
    response.requestId = id;
    handler(response);
  });
}

}  // namespace http
