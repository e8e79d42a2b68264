/*
 * Drives one HTTP/1.1 request per HttpExchange over a plain or TLS socket. start builds the
 * request bytes, connectTo opens the socket and writes them once the connection is up, and
 * readSome feeds arriving bytes through parseHead and then parseBody. Every path ends in fail or
 * finish: each sets finished_, stops the timer, aborts the socket, schedules deletion and runs
 * done with result_. A single-shot timer restarted by progress turns a stall into a time-out
 * failure, and finished_ turns every later signal into a no-op.
 */
#include "http/HttpExchange.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

namespace http {
namespace {

QByteArray hostHeader(const QUrl& url) {
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = '[' + host + ']';
  const bool https = url.scheme() == QLatin1String("https");
  const int port = url.port(-1);
  if (port != -1 && port != (https ? 443 : 80)) host += ':' + QByteArray::number(port);
  return host;
}

}  // namespace

QByteArray HttpExchange::requestBytes(const QByteArray& method, const QUrl& url, const QList<Header>& headers,
                                      const QByteArray& body) {
  QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  // A URL with no path yields "" or "?a=1" here, but the request line needs "/" or "/?a=1".
  if (target.isEmpty() || target.startsWith('?')) target.prepend('/');
  QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: " + hostHeader(url) + "\r\n";
  for (const Header& h : headers) out += h.first + ": " + h.second + "\r\n";
  // The server ends the connection after its one reply, which also lets a reply without a length
  // end at the close.
  out += "Connection: close\r\n";
  // POST and PUT always carry a length, "Content-Length: 0" for an empty body; other methods carry
  // one only when they have a body.
  if (!body.isEmpty() || method == "POST" || method == "PUT") out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  out += "\r\n";
  out += body;
  return out;
}

void HttpExchange::start(const QByteArray& method, const QUrl& url, const QList<Header>& headers,
                         const QByteArray& body, int timeoutMs, std::function<void(const Result&)> done) {
  // The exchange is parented to the application object and deletes itself through deleteLater in
  // fail or finish, so the caller keeps no pointer.
  auto* exchange = new HttpExchange(requestBytes(method, url, headers, body), timeoutMs, std::move(done));
  exchange->connectTo(url);
}

HttpExchange::HttpExchange(QByteArray request, int timeoutMs, std::function<void(const Result&)> done)
    : QObject(QCoreApplication::instance()), request_(std::move(request)), done_(std::move(done)) {
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(timeoutMs);
  connect(timer_, &QTimer::timeout, this, [this] {
    result_.timedOut = true;
    fail(QStringLiteral("The request timed out."));
  });
}

void HttpExchange::connectTo(const QUrl& url) {
  const QString scheme = url.scheme();
  const bool https = scheme == QLatin1String("https");
  if ((scheme != QLatin1String("http") && !https) || url.host().isEmpty()) {
    // Failures found before connecting are queued, so done runs after start has returned, never
    // inside it.
    QMetaObject::invokeMethod(this, [this, url] { fail(QStringLiteral("Unsupported URL: %1").arg(url.toString())); },
                              Qt::QueuedConnection);
    return;
  }
#if QT_CONFIG(ssl)
  if (https) socket_ = new QSslSocket(this);
#endif
  if (socket_ == nullptr) {
    if (https) {
      QMetaObject::invokeMethod(this, [this] { fail(QStringLiteral("TLS is not available")); }, Qt::QueuedConnection);
      return;
    }
    socket_ = new QTcpSocket(this);
  }
  connect(socket_, &QTcpSocket::readyRead, this, &HttpExchange::readSome);
  connect(socket_, &QTcpSocket::bytesWritten, this, &HttpExchange::progress);
  connect(socket_, &QTcpSocket::disconnected, this, &HttpExchange::closed);
  connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // A remote close reported as an error goes to closed, where a body of unknown length can still
    // end the exchange as complete.
    if (error == QAbstractSocket::RemoteHostClosedError) {
      closed();
      return;
    }
    fail(socket_->errorString());
  });
  // Runs on connected, or on encrypted for TLS: it restarts the timer so the connect time no
  // longer counts, then writes the whole request.
  const auto send = [this] {
    progress();
    socket_->write(request_);
  };
#if QT_CONFIG(ssl)
  if (auto* ssl = qobject_cast<QSslSocket*>(socket_)) {
    connect(ssl, &QSslSocket::encrypted, this, send);
    ssl->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    // The timer also covers the connect and the TLS handshake, so a host that never answers still
    // ends in a time-out.
    timer_->start();
    return;
  }
#endif
  connect(socket_, &QTcpSocket::connected, this, send);
  socket_->connectToHost(url.host(), quint16(url.port(80)));
  timer_->start();
}

void HttpExchange::progress() {
  if (!finished_) timer_->start();
}

void HttpExchange::readSome() {
  if (finished_) return;
  progress();
  buffer_ += socket_->readAll();
  // parseHead returns false both while the head is incomplete and after it has called fail; in the
  // second case finished_ stops every later call.
  if (!headParsed_ && !parseHead()) return;
  if (parseBody()) finish();
}

// Reads the status line and headers once they are all in; informational
// (1xx) replies are skipped. False while more bytes are needed.
bool HttpExchange::parseHead() {
  for (;;) {
    const qsizetype end = buffer_.indexOf("\r\n\r\n");
    if (end < 0) return false;
    // Lines are split at '\n', and the trimming below drops each '\r'.
    const QList<QByteArray> lines = buffer_.left(end).split('\n');
    buffer_.remove(0, end + 4);
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    bool ok = false;
    const int status = statusLine.value(1).toInt(&ok);
    if (!statusLine.value(0).startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
      fail(QStringLiteral("Malformed reply"));
      return false;
    }
    // An interim head such as "HTTP/1.1 100 Continue\r\n\r\n" has already been removed from the
    // buffer, so the loop looks for the next head.
    if (status < 200) continue;
    result_.status = status;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray& line = lines[i];
      const qsizetype colon = line.indexOf(':');
      if (colon <= 0) continue;
      const QByteArray name = line.left(colon).trimmed().toLower();
      const QByteArray value = line.mid(colon + 1).trimmed();
      if (name == "content-type") {
        result_.contentType = value;
      } else if (name == "content-length") {
        bool valid = false;
        const qint64 length = value.toLongLong(&valid);
        // A bad length fails instead of falling back to reading up to the close; when the header
        // repeats, the last value wins.
        if (!valid || length < 0) {
          fail(QStringLiteral("Malformed Content-Length"));
          return false;
        }
        contentLength_ = length;
      } else if (name == "transfer-encoding") {
        chunked_ = value.toLower().contains("chunked");
      }
    }
    // 204 and 304 carry no body whatever the headers say, so parseBody completes at once.
    if (status == 204 || status == 304) contentLength_ = 0;
    headParsed_ = true;
    return true;
  }
}

// Moves body bytes from the buffer into the result; true once it is whole.
bool HttpExchange::parseBody() {
  if (!chunked_) {
    // Without chunking every buffered byte is body, and a known length cuts off the excess: with
    // length 5 and 7 bytes read, 5 are kept. With -1 this never returns true, and closed ends the
    // body instead.
    result_.body += buffer_;
    buffer_.clear();
    if (contentLength_ >= 0 && result_.body.size() >= contentLength_) {
      result_.body.truncate(contentLength_);
      return true;
    }
    return false;
  }
  for (;;) {
    const qsizetype lineEnd = buffer_.indexOf("\r\n");
    if (lineEnd < 0) return false;
    QByteArray sizeField = buffer_.left(lineEnd);
    if (const qsizetype semicolon = sizeField.indexOf(';'); semicolon >= 0) sizeField.truncate(semicolon);
    bool ok = false;
    // The size is hex with any ";extension" dropped, so "1a;x=y\r\n" gives 26. The chunk is taken
    // only once its 26 bytes and the CRLF after them are buffered.
    const qint64 size = sizeField.trimmed().toLongLong(&ok, 16);
    if (!ok || size < 0) {
      fail(QStringLiteral("Malformed chunk"));
      return false;
    }
    if (size == 0) {
      // Trailers, if any, end with an empty line.
      const QByteArray rest = buffer_.mid(lineEnd + 2);
      // After the zero chunk the reply is whole when an empty line follows, either directly or
      // after trailer lines.
      return rest.startsWith("\r\n") || rest.contains("\r\n\r\n");
    }
    if (buffer_.size() < lineEnd + 2 + size + 2) return false;
    result_.body += buffer_.mid(lineEnd + 2, size);
    buffer_.remove(0, lineEnd + 2 + size + 2);
  }
}

void HttpExchange::closed() {
  if (finished_) return;
  // Bytes still waiting in the socket at the close are read first, because they may complete the
  // reply.
  if (socket_->bytesAvailable() > 0) readSome();
  if (finished_) return;
  if (headParsed_ && !chunked_ && contentLength_ < 0) {
    finish();  // the close ends a body of unknown length
    return;
  }
  fail(headParsed_ ? QStringLiteral("The connection closed before the reply was complete")
                   : QStringLiteral("The connection closed before a reply arrived"));
}

void HttpExchange::fail(const QString& error) {
  if (finished_) return;
  result_.error = error;
  result_.complete = false;
  // finished_ is set before the abort, so any signal the abort emits returns early. done_ is moved
  // out so it can run only once, and deleteLater defers the deletion until the event loop runs
  // again, after done has returned.
  finished_ = true;
  timer_->stop();
  if (socket_) socket_->abort();
  auto done = std::move(done_);
  deleteLater();
  if (done) done(result_);
}

void HttpExchange::finish() {
  if (finished_) return;
  result_.complete = true;
  finished_ = true;
  timer_->stop();
  if (socket_) socket_->abort();
  auto done = std::move(done_);
  deleteLater();
  if (done) done(result_);
}

}  // namespace http
