#pragma once
// The longest step the main thread takes while something happens: the event
// loop is run from a start action until a condition holds, and every pass of
// the loop (from the dispatcher waking up to its next wake-up or its next
// wait) is timed in the main thread's own CPU time, so that other programs
// on a loaded machine do not count. The start action runs inside a pass of
// its own, as a customer's tap or an arriving answer does. measureRounds runs
// such rounds as a benchmark's iterations and reports their longest steps.

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <time.h>

#include <algorithm>
#include <functional>
#include <vector>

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

// Whether `root` has been painted since `complete()` held (checked at each
// paint of it or of a widget inside it).
class PaintedRows {
 public:
  PaintedRows(QWidget* root, std::function<bool()> complete)
      : complete_(std::move(complete)), watch_(root, [this] { painted_ = painted_ || complete_(); }) {}
  bool done() const { return painted_; }

 private:
  std::function<bool()> complete_;
  bool painted_ = false;
  PaintWatch watch_;
};

// Runs `round` once untimed (the first round of a run meets cold caches:
// texts and pictures drawn for the first time) and then once per iteration of
// `state`, whose time is the round's CPU time. Reports cold_max_ms (the
// longest step of the first round), max_ms (the longest step of an iteration,
// worst over the iterations), median_max_ms (the median of the iterations'
// longest steps) and passes (the event-loop passes of the last iteration).
// A round that does not finish ends the benchmark with the error `notShown`;
// the result says whether every round finished.
inline bool measureRounds(benchmark::State& state, const std::function<StepTimes()>& round, const char* notShown) {
  const StepTimes cold = round();
  if (!cold.finished) {
    state.SkipWithError(notShown);
    return false;
  }
  std::vector<double> maxima;
  StepTimes last;
  for (auto _ : state) {
    last = round();
    if (!last.finished) {
      state.SkipWithError(notShown);
      return false;
    }
    maxima.push_back(last.maxMs);
    state.SetIterationTime(last.totalMs / 1e3);
  }
  std::sort(maxima.begin(), maxima.end());
  state.counters["cold_max_ms"] = cold.maxMs;
  state.counters["max_ms"] = maxima.empty() ? 0.0 : maxima.back();
  state.counters["median_max_ms"] = maxima.empty() ? 0.0 : maxima[maxima.size() / 2];
  state.counters["passes"] = last.passes;
  return true;
}

}  // namespace benchsupport
