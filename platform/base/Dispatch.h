#pragma once
// Main-queue dispatch and background work. All timed work goes through
// base::Clock so that tests can drive it.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <mutex>
#include <type_traits>
#include <utility>

#include "base/Clock.h"

namespace base {

// Runs `task` on the main thread after `seconds`, unless `context` (optional)
// is destroyed first.
TaskId dispatchAfter(double seconds, QObject* context, std::function<void()> task);

// Runs `task` on the main thread: at once when called there, otherwise queued.
// Dropped when `context` (optional) is destroyed before it runs.
void runOnMain(QObject* context, std::function<void()> task);

bool isMainThread();

// Runs `work` on the shared thread pool and hands its result to `done` on the
// main thread. `done` is dropped when `context` is destroyed meanwhile; `work`
// must not touch the context.
template <class Work, class Done>
void runInBackground(QObject* context, Work work, Done done) {
  QPointer<QObject> guard(context);
  const bool hasContext = context != nullptr;
  QThreadPool::globalInstance()->start([guard, hasContext, work = std::move(work), done = std::move(done)]() mutable {
    if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
      work();
      QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, hasContext, done = std::move(done)]() mutable {
        if (hasContext && !guard) return;
        done();
      }, Qt::QueuedConnection);
    } else {
      auto result = work();
      QMetaObject::invokeMethod(QCoreApplication::instance(),
                                [guard, hasContext, done = std::move(done), result = std::move(result)]() mutable {
                                  if (hasContext && !guard) return;
                                  done(std::move(result));
                                }, Qt::QueuedConnection);
    }
  });
}

// A one-time initialisation guard, safe from any thread.
class Once {
 public:
  template <class F>
  void call(F&& f) { std::call_once(flag_, std::forward<F>(f)); }

 private:
  std::once_flag flag_;
};

// A repeating or single timer on the current clock, owned by its parent: it
// stops when stopped, restarted or destroyed.
class Timer : public QObject {
  Q_OBJECT
 public:
  explicit Timer(QObject* parent = nullptr);
  ~Timer() override;

  // Calls `tick` every `intervalSeconds` (or once when `repeats` is false).
  void start(double intervalSeconds, bool repeats, std::function<void()> tick);
  void stop();
  bool isActive() const { return pending_ != 0; }

 private:
  void arm();
  double interval_ = 0;
  bool repeats_ = false;
  std::function<void()> tick_;
  TaskId pending_ = 0;
};

}  // namespace base
