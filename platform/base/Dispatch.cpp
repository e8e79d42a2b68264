/*
 * Timed dispatch goes through the current clock. runOnMain() runs work directly on the main
 * thread, and from any other thread queues it on the application object with a guard on the
 * context. Timer re-arms itself through the clock on every tick, with itself as the context.
 */
#include "base/Dispatch.h"

#include <QThread>

namespace base {

TaskId dispatchAfter(double seconds, QObject* context, std::function<void()> task) {
  return Clock::current().schedule(seconds, context, std::move(task));
}

bool isMainThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void runOnMain(QObject* context, std::function<void()> task) {
  QPointer<QObject> guard(context);
  const bool hasContext = context != nullptr;
  // On the main thread the context guard is not consulted.
  if (isMainThread()) {
    task();
    return;
  }
  QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, hasContext, task = std::move(task)] {
    if (hasContext && !guard) return;
    task();
  }, Qt::QueuedConnection);
}

Timer::Timer(QObject* parent) : QObject(parent) {}

Timer::~Timer() { stop(); }

void Timer::start(double intervalSeconds, bool repeats, std::function<void()> tick) {
  stop();
  interval_ = intervalSeconds;
  repeats_ = repeats;
  tick_ = std::move(tick);
  arm();
}

void Timer::stop() {
  if (pending_ != 0) Clock::current().cancel(pending_);
  pending_ = 0;
}

void Timer::arm() {
  // The timer itself is the context, so a tick never runs after the timer is destroyed.
  pending_ = Clock::current().schedule(interval_, this, [this] {
    pending_ = 0;
    // Re-armed before the tick, so a tick that calls stop() cancels this next run.
    if (repeats_) arm();
    // Copy: the tick may restart or stop this timer.
    auto tick = tick_;
    if (tick) tick();
  });
}

}  // namespace base
