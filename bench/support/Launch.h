#pragma once
// What the start-up and memory benchmarks share: starting the app or the bare
// Qt Widgets program afresh with a clean home, offscreen or on a private Xvfb
// display that lives as long as the XvfbDisplay object, against the stand-in
// server with its demo data (StandInServer) or against a port nothing listens
// on.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace benchsupport {

inline QString binPath(const char* name) { return QCoreApplication::applicationDirPath() + "/" + name; }
// The app beside the benchmark, or the one ORVANE_BENCH_APP names (to measure
// another build of it against the same reference).
inline QString appPath() {
  const QString chosen = qEnvironmentVariable("ORVANE_BENCH_APP");
  return chosen.isEmpty() ? binPath("orvane") : chosen;
}
inline QString barePath() { return binPath("bench_bare_widgets"); }
inline QString serverPath() { return binPath("orvane-server"); }

// The app's server base URL in a launch's environment; the app takes it only
// in its benchmark modes (exit after the first frame, memory tour).
inline constexpr char kServerUrlVariable[] = "ORVANE_BENCH_SERVER_URL";

// orvane-server with fresh demo data in a temporary folder of its own, on a
// free loopback port picked by the server, for as long as the object lives.
class StandInServer {
 public:
  StandInServer() {
    if (!folder_.isValid()) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", folder_.path());
    env.insert("XDG_CACHE_HOME", folder_.path());
    env.insert("XDG_CONFIG_HOME", folder_.path());
    server_.setProcessEnvironment(env);
    // Its request log goes to a file, so no pipe it writes to ever fills up.
    const QString log = folder_.path() + "/server.log";
    server_.setStandardOutputFile(log);
    server_.setStandardErrorFile(folder_.path() + "/server.err");
    server_.start(serverPath(), {"--host", "127.0.0.1", "--port", "0", "--db", folder_.path() + "/demo.db"});
    if (!server_.waitForStarted(10000)) return;
    // It prints "orvane-server listening on http://127.0.0.1:<port>/orvn/" once
    // its demo data is in place and it accepts connections.
    const QByteArray marker = "listening on ";
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
      QFile file(log);
      if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll();
        const qsizetype at = text.indexOf(marker);
        const qsizetype end = at < 0 ? -1 : text.indexOf('\n', at);
        if (end > 0) {
          baseUrl_ = QString::fromLatin1(text.mid(at + marker.size(), end - at - marker.size())).trimmed();
          return;
        }
      }
      // Sleeps a little, and notices a server that gave up.
      if (server_.waitForFinished(50)) return;
    }
  }
  ~StandInServer() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(10000)) {
      server_.kill();
      server_.waitForFinished(3000);
    }
  }
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  // "http://127.0.0.1:<port>/orvn/"; empty when the server did not start.
  QString baseUrl() const { return baseUrl_; }
  // What it printed on standard error (why it did not start).
  QByteArray errors() const {
    QFile file(folder_.path() + "/server.err");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir folder_;
  QProcess server_;
  QString baseUrl_;
};

// An X server of our own on a free display number.
class XvfbDisplay {
 public:
  XvfbDisplay() {
    server_.setProgram(QStringLiteral("Xvfb"));
    // -displayfd 1: it picks a free display and writes its number to stdout.
    server_.setArguments({"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    server_.start();
    if (!server_.waitForStarted(5000)) return;
    QByteArray out;
    while (!out.contains('\n') && server_.waitForReadyRead(10000)) out += server_.readAllStandardOutput();
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (ok) display_ = QStringLiteral(":%1").arg(number);
  }
  ~XvfbDisplay() {
    server_.terminate();
    server_.waitForFinished(3000);
  }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // Empty when the server did not start.
  QString display() const { return display_; }

 private:
  QProcess server_;
  QString display_;
};

// The environment of one launch: offscreen when `display` is empty, else X;
// the app's server at `serverUrl` when it is given.
inline QProcessEnvironment launchEnvironment(const QTemporaryDir& home, const QString& display,
                                             const QString& serverUrl = QString()) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (display.isEmpty()) {
    env.insert("QT_QPA_PLATFORM", "offscreen");
  } else {
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
  }
  env.insert("XDG_CONFIG_HOME", home.path() + "/config");
  env.insert("XDG_CACHE_HOME", home.path() + "/cache");
  env.insert("XDG_DATA_HOME", home.path() + "/data");
  env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
  if (!serverUrl.isEmpty()) env.insert(kServerUrlVariable, serverUrl);
  return env;
}

// A base URL on loopback where nothing listens: a port the system handed out
// and took back. Requests to it fail at once with "connection refused".
inline QString deadServerUrl() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return {};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port > 0 ? QStringLiteral("http://127.0.0.1:%1/orvn/").arg(port) : QString();
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace benchsupport
