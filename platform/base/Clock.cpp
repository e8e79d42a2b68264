/*
 * Clock::current() hands out a clock installed by a test, or else one RealClock built on first
 * use. RealClock turns each scheduled task into a single-shot precise QTimer, kept by id so that
 * cancel() can stop it. ManualClock keeps its tasks in a map ordered by due time and id, and runs
 * them only from advance(). Both clocks drop a task whose context was destroyed before it fell
 * due.
 */
#include "base/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <unordered_map>

namespace base {

namespace {
Clock* g_installed = nullptr;

RealClock& realClock() {
  static RealClock clock;
  return clock;
}
}  // namespace

Clock& Clock::current() { return g_installed ? *g_installed : realClock(); }

void Clock::install(Clock* clock) { g_installed = clock; }

struct RealClock::Impl {
  QElapsedTimer elapsed;
  TaskId nextId = 1;
  std::unordered_map<TaskId, QPointer<QTimer>> timers;
};

RealClock::RealClock() : d(std::make_unique<Impl>()) { d->elapsed.start(); }

RealClock::~RealClock() = default;

double RealClock::now() const { return d->elapsed.nsecsElapsed() / 1e9; }

TaskId RealClock::schedule(double delaySeconds, QObject* context, std::function<void()> task) {
  const TaskId id = d->nextId++;
  const bool hasContext = context != nullptr;
  QPointer<QObject> guard(context);
  // The timer lives as a child of the context so that it dies with it; without
  // a context it belongs to the application object.
  auto* timer = new QTimer(hasContext ? context : QCoreApplication::instance());
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  // Rounded to whole milliseconds: 0.0015 s gives llround(1.5) = 2 ms, and a delay of zero or less
  // gives 0.
  const int ms = delaySeconds <= 0 ? 0 : static_cast<int>(std::llround(delaySeconds * 1000.0));
  // The task erases its own entry first, so a later cancel() of this id finds nothing and returns.
  QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, guard, hasContext, task = std::move(task)] {
    d->timers.erase(id);
    timer->deleteLater();
    if (hasContext && !guard) return;
    task();
  });
  d->timers.emplace(id, timer);
  timer->start(ms);
  return id;
}

void RealClock::cancel(TaskId id) {
  auto it = d->timers.find(id);
  if (it == d->timers.end()) return;
  // The pointer is null when the timer already died with its context; then only the entry goes.
  if (QTimer* t = it->second) {
    t->stop();
    t->deleteLater();
  }
  d->timers.erase(it);
}

QDateTime ManualClock::currentDateTime() const {
  if (!wallTime_.isValid()) return Clock::currentDateTime();
  // Example: wall time set when now_ was 2.0, now_ is 5.5, so the result is 3500 ms later.
  return wallTime_.addMSecs(std::llround((now_ - wallSetAt_) * 1000.0));
}

TaskId ManualClock::schedule(double delaySeconds, QObject* context, std::function<void()> task) {
  const TaskId id = nextId_++;
  // A negative delay counts as zero, so the task runs even at advance(0).
  const double due = now_ + std::max(0.0, delaySeconds);
  tasks_.emplace(std::make_pair(due, id), Task{id, QPointer<QObject>(context), context != nullptr, std::move(task)});
  return id;
}

void ManualClock::cancel(TaskId id) {
  // The map is keyed by due time, so finding an id means a linear scan.
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->second.id == id) {
      tasks_.erase(it);
      return;
    }
  }
}

void ManualClock::advance(double seconds) {
  // A tiny tolerance so that ten steps of 0.1 s reach a task due at 1.0 s.
  constexpr double kEpsilon = 1e-9;
  const double target = now_ + std::max(0.0, seconds);
  while (!tasks_.empty()) {
    auto it = tasks_.begin();
    if (it->first.first > target + kEpsilon) break;
    // Moved out and erased before it runs, so the task can schedule or cancel others without
    // breaking this loop, which rereads begin() each time.
    Task task = std::move(it->second);
    now_ = std::max(now_, it->first.first);
    tasks_.erase(it);
    if (task.hasContext && !task.context) continue;
    task.run();
  }
  now_ = std::max(now_, target);
}

}  // namespace base
