#pragma once
// One HTTP request through libcurl's multi interface, driven by Qt's event
// loop: curl's sockets are watched with QSocketNotifiers and its time-outs run
// on a QTimer, so no thread is made per request and nothing blocks the main
// thread. TLS (system certificate store, full verification), content decoding
// (gzip, deflate) and proxies from the environment come from curl. The
// system's certificate authorities are read once, on a thread of their own,
// before the first https transfer goes out; an https transfer begins on the
// event loop, never inside start().
//
// Sent at most once: every request has a fresh connection of its own that is
// closed afterwards, redirects are not followed, the request body is sent
// without waiting for "100 Continue", and HTTP/1.1 is used throughout; a
// connection that ends before the reply is complete ends the transfer with an
// error, it is never sent again (the server's operations change state even
// when sent as GET).
//
// Every transfer ends: a time-out counts from the last progress (connected,
// bytes sent or received, the reply's header bytes included), and a deadline
// counts from the start whatever keeps arriving, so a peer that trickles its
// reply a byte at a time cannot hold a transfer open. A decoded body larger
// than its limit ends the transfer at once, before more than the limit is
// held.
//
// libcurl itself is in a module loaded on the first transfer that goes out
// (http/TransferEngine.h). Before the app's first frame is painted
// (base/FirstFrameGate.h) nothing is sent: requests made then go out, in the
// order they were made, on the event loop's pass after the frame, and their
// time-outs and deadlines count from then. An answer that comes while the
// gate is closed waits for it. Either way the transfer counts as running and
// can be cancelled.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QUrl;

namespace http {

class CurlTransfer {
 public:
  using Header = QPair<QByteArray, QByteArray>;

  struct Options {
    // Ends the transfer when nothing was sent or received for this long.
    int timeoutMs = 60000;
    // Ends the transfer this long after its start, however it is going: twice
    // the time-out, room for a reply of a few MiB over a slow mobile link.
    int deadlineMs = 120000;
    // Added to the deadline for each MiB of request body (in proportion), so
    // that an upload has its own time on top: 10 s a MiB is an upload at
    // 100 KiB/s.
    int deadlineMsPerMiB = 10000;
    qint64 maxBodyBytes = 0;  // the decoded body's limit
    QString extraCaFile;      // PEM certificates trusted besides the system's store
    // Follows up to five redirects, never from https to http anywhere in the
    // chain: each hop is checked before its request goes out (for idempotent
    // reads only: an operation is never sent again).
    bool followRedirects = false;
  };

  struct Result {
    int status = 0;          // 0 when no status line arrived
    QByteArray contentType;  // the Content-Type header, empty when absent
    QByteArray body;         // the decoded body
    bool complete = false;   // the whole reply arrived
    bool timedOut = false;   // the time-out or the deadline ended it
    bool tooLarge = false;   // the body went over Options::maxBodyBytes
    QString error;           // why it is not complete
  };

  // Starts on the calling thread, which must be the main thread. `done` runs
  // exactly once, later, on the main thread (never from inside start()); when
  // the HTTP engine cannot be loaded, with an incomplete result and the reason.
  // Returns the transfer's id (never 0) for cancel().
  static quint64 start(const QByteArray& method, const QUrl& url, const QList<Header>& headers, const QByteArray& body,
                       const Options& options, std::function<void(const Result&)> done);
  // The same with the URL as QUrl::toEncoded() gives it, sent as it is.
  static quint64 start(const QByteArray& method, const QByteArray& encodedUrl, const QList<Header>& headers,
                       const QByteArray& body, const Options& options, std::function<void(const Result&)> done);

  // Ends a transfer that has not finished; its `done` never runs.
  static void cancel(quint64 id);

  // PEM certificates trusted besides the system's store by every transfer
  // whose Options name no extraCaFile; empty (the default): none. For the
  // callers without a setting of their own (the image and tile loaders) when
  // a test or a benchmark makes them trust a local https peer.
  static void setDefaultExtraCaFile(const QString& pemFile);

  // Transfers started and not yet done (for tests of clean-up).
  static int running();
};

}  // namespace http
