#pragma once
// What the start-up and memory benchmarks share: starting the app or the bare
// Qt Widgets program afresh with a clean home, offscreen or on a private Xvfb
// display that lives as long as the XvfbDisplay object.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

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

// The environment of one launch: offscreen when `display` is empty, else X.
inline QProcessEnvironment launchEnvironment(const QTemporaryDir& home, const QString& display) {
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
  return env;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace benchsupport
