#pragma once
// The longest step the main thread takes while something happens: the event
// loop is run from a start action until a condition holds, and every pass of
// the loop (from the dispatcher waking up to its next wake-up or its next
// wait) is timed in the main thread's own CPU time, so that other programs
// on a loaded machine do not count. The start action runs inside a pass of
// its own, as a customer's tap or an arriving answer does.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <functional>

namespace benchsupport {

// CPU time of the calling thread, in milliseconds.
inline double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct StepTimes {
  bool finished = false;  // the condition held before the time-out
  double maxMs = 0;       // the longest pass
  double totalMs = 0;     // all passes together
  int passes = 0;
};

// Runs the event loop: `start` is queued, then passes run until `done()`
// holds at the end of a pass (checked outside the timed part), or until
// `timeoutMs` of wall time. The dispatcher signals before it may wait and
// after it woke: the CPU time between two signals is one stretch of work
// (the thread's CPU time does not advance while it waits).
inline StepTimes runSteps(const std::function<void()>& start, const std::function<bool()>& done,
                          int timeoutMs = 60000) {
  StepTimes out;
  QEventLoop loop;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  double last = threadCpuMs();
  auto mark = [&](bool passEnded) {
    const double ms = threadCpuMs() - last;
    out.maxMs = std::max(out.maxMs, ms);
    out.totalMs += ms;
    ++out.passes;
    if (passEnded && !out.finished && done()) {
      out.finished = true;
      loop.quit();
    }
    last = threadCpuMs();
  };
  auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &loop, [&] { mark(true); });
  auto blocking = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] { mark(false); });
  QTimer::singleShot(0, &loop, start);
  QTimer::singleShot(timeoutMs, &loop, [&] { loop.quit(); });
  loop.exec();
  QObject::disconnect(awake);
  QObject::disconnect(blocking);
  if (!out.finished && done()) out.finished = true;
  return out;
}

}  // namespace benchsupport

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace benchsupport {

// Calls `onPaint` whenever `root` or a widget inside it takes a paint event.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* root, std::function<void()> onPaint) : root_(root), onPaint_(std::move(onPaint)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() && root_) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget == root_ || root_->isAncestorOf(widget)) onPaint_();
    }
    return false;
  }

 private:
  QPointer<QWidget> root_;
  std::function<void()> onPaint_;
};

}  // namespace benchsupport
