#pragma once
// One HTTP/1.1 request on a connection of its own: connect, write the request
// once, read one reply, close. Nothing is ever sent twice: a connection that
// ends before the reply is complete ends the exchange with an error, it is
// not retried (the server's operations change state even when sent as GET).
//
// Replies are read with Content-Length, chunked transfer coding or up to the
// close of the connection. A time-out counts from the last progress
// (connected, bytes written or read). Redirects are not followed.
//
// Ownership: the exchange deletes itself after `done` ran (main thread).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class QTcpSocket;
class QTimer;

namespace http {

class HttpExchange : public QObject {
  Q_OBJECT
 public:
  using Header = QPair<QByteArray, QByteArray>;

  struct Result {
    int status = 0;            // 0 when no status line arrived
    QByteArray contentType;    // the Content-Type header, empty when absent
    QByteArray body;           // decoded body (chunks joined)
    bool complete = false;     // the whole reply arrived
    bool timedOut = false;
    QString error;             // why it is not complete
  };

  // Starts at once. `done` runs exactly once, later.
  static void start(const QByteArray& method, const QUrl& url, const QList<Header>& headers, const QByteArray& body,
                    int timeoutMs, std::function<void(const Result&)> done);

  // The bytes written for a request (exposed for tests of the framing).
  static QByteArray requestBytes(const QByteArray& method, const QUrl& url, const QList<Header>& headers,
                                 const QByteArray& body);

 private:
  HttpExchange(QByteArray request, int timeoutMs, std::function<void(const Result&)> done);
  void connectTo(const QUrl& url);
  void progress();
  void readSome();
  bool parseHead();
  bool parseBody();
  void closed();
  void fail(const QString& error);
  void finish();

  QByteArray request_;
  std::function<void(const Result&)> done_;
  QTcpSocket* socket_ = nullptr;
  QTimer* timer_ = nullptr;
  QByteArray buffer_;
  Result result_;
  bool headParsed_ = false;
  bool chunked_ = false;
  qint64 contentLength_ = -1;  // -1: read up to the close
  bool finished_ = false;
};

}  // namespace http
