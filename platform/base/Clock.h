#pragma once
// The one clock behind every timed behaviour of the application (toasts,
// delayed alerts, countdowns, tickers, animation completions). Production uses
// real time; tests install a ManualClock and advance it by hand.
//
// Threading: schedule()/cancel() are called on the main thread; tasks always run
// on the main thread. A task whose context object is destroyed before it falls
// due never runs.

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace base {

using TaskId = quint64;

class Clock {
 public:
  virtual ~Clock() = default;

  // Seconds since an arbitrary, fixed origin; never goes backwards.
  virtual double now() const = 0;
  // Runs `task` on the main thread `delaySeconds` from now (0 or less: on the
  // next turn of the event loop for real time, at the next advance() for a
  // manual clock). Returns an id for cancel().
  virtual TaskId schedule(double delaySeconds, QObject* context, std::function<void()> task) = 0;
  virtual void cancel(TaskId id) = 0;
  // The local time of day and date, for what shows the time: the system's,
  // unless a manual clock was set to a time of its own.
  virtual QDateTime currentDateTime() const { return QDateTime::currentDateTime(); }

  // The clock in use. Real time unless a test installed another one.
  static Clock& current();
  // Installs `clock` (not owned) as the current clock; nullptr restores real time.
  static void install(Clock* clock);
};

// Real time, through Qt timers on the main thread.
class RealClock final : public Clock {
 public:
  RealClock();
  ~RealClock() override;
  double now() const override;
  TaskId schedule(double delaySeconds, QObject* context, std::function<void()> task) override;
  void cancel(TaskId id) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// A clock that only moves when told. advance() runs every task that falls due
// within the step, in order of due time (ties in the order they were
// scheduled), with now() set to each task's due time while it runs; tasks
// scheduled by a running task run in the same step when they fall due inside it.
class ManualClock final : public Clock {
 public:
  double now() const override { return now_; }
  TaskId schedule(double delaySeconds, QObject* context, std::function<void()> task) override;
  void cancel(TaskId id) override;

  void advance(double seconds);
  // From now on currentDateTime() is `time`, moving on with advance().
  void setCurrentDateTime(const QDateTime& time) {
    wallTime_ = time;
    wallSetAt_ = now_;
  }
  QDateTime currentDateTime() const override;
  // Number of tasks waiting, live contexts or not.
  std::size_t pendingCount() const { return tasks_.size(); }

 private:
  struct Task {
    TaskId id;
    QPointer<QObject> context;
    bool hasContext;
    std::function<void()> run;
  };
  double now_ = 0.0;
  QDateTime wallTime_;
  double wallSetAt_ = 0.0;
  TaskId nextId_ = 1;
  // Keyed by (due time, id): ids grow, so ties keep scheduling order.
  std::map<std::pair<double, TaskId>, Task> tasks_;
};

// Installs a ManualClock for the lifetime of the guard (tests).
class ScopedManualClock {
 public:
  ScopedManualClock() { Clock::install(&clock_); }
  ~ScopedManualClock() { Clock::install(nullptr); }
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;
  ManualClock& clock() { return clock_; }
  void advance(double seconds) { clock_.advance(seconds); }

 private:
  ManualClock clock_;
};

}  // namespace base
