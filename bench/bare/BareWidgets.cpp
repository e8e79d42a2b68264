// The reference of the start-up and memory benchmarks: the least a Qt Widgets
// program does to show a phone-sized window with a line of text. With
// ORVANE_EXIT_AFTER_FIRST_FRAME it quits after its first paint; with
// ORVANE_MEMORY_TOUR it prints "rss first-frame <kB>" and "dirty first-frame
// <kB>" (its private dirty memory) first.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

long residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

long privateDirtyKb() {
  QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
  if (!rollup.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : rollup.readAll().split('\n'))
    if (line.startsWith("Private_Dirty:")) return line.mid(14).trimmed().split(' ').value(0).toLong();
  return 0;
}

class FirstFrame : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, [] {
        if (qEnvironmentVariableIsSet("ORVANE_MEMORY_TOUR")) {
          std::printf("rss first-frame %ld\n", residentKb());
          std::printf("dirty first-frame %ld\n", privateDirtyKb());
          std::fflush(stdout);
        }
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(375, 667);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("首页"), &window), 0, Qt::AlignCenter);
  FirstFrame quitter;
  if (qEnvironmentVariableIsSet("ORVANE_EXIT_AFTER_FIRST_FRAME") || qEnvironmentVariableIsSet("ORVANE_MEMORY_TOUR"))
    window.installEventFilter(&quitter);
  window.show();
  return app.exec();
}
