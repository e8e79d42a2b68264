/*
 * Exercises the manual clock that ScopedManualClock installs for a test: tasks queued with
 * dispatchAfter run only when advance moves time up to their due point, in due order, with ties
 * kept in scheduling order. Other cases check that a task sees its own due time as now, that a
 * destroyed context or a cancelled id stops a task, that Timer repeats on the same clock, and that
 * Once runs its work a single time across threads.
 */
#include <gtest/gtest.h>

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/Dispatch.h"

namespace {

TEST(ManualClockTest, RunsTasksInDueOrderAndNoneEarly) {
  base::ScopedManualClock clock;
  std::vector<int> ran;
  base::dispatchAfter(1.0, nullptr, [&] { ran.push_back(1); });
  base::dispatchAfter(0.4, nullptr, [&] { ran.push_back(0); });
  base::dispatchAfter(1.0, nullptr, [&] { ran.push_back(2); });  // same time: scheduling order
  base::dispatchAfter(3.0, nullptr, [&] { ran.push_back(3); });

  // 0.39 stops just short of the 0.4 task; the next 0.01 reaches it exactly, so a task due at the
  // current time runs.
  clock.advance(0.39);
  EXPECT_TRUE(ran.empty());
  clock.advance(0.01);
  EXPECT_EQ(ran, (std::vector<int>{0}));
  clock.advance(0.5);
  EXPECT_EQ(ran, (std::vector<int>{0}));
  // Time reaches 1.0 here, releasing both tasks due then, in the order they were scheduled.
  clock.advance(0.1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  clock.advance(10);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

TEST(ManualClockTest, TaskSeesItsDueTimeAndChainsWithinOneAdvance) {
  base::ScopedManualClock clock;
  std::vector<double> times;
  base::dispatchAfter(1.0, nullptr, [&] {
    times.push_back(clock.clock().now());
    base::dispatchAfter(1.0, nullptr, [&] { times.push_back(clock.clock().now()); });
  });
  // The chained task is due at 2.0, inside the 5-second advance, so one advance runs both and
  // still leaves the clock at 5.0.
  clock.advance(5);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_DOUBLE_EQ(times[0], 1.0);
  EXPECT_DOUBLE_EQ(times[1], 2.0);
  EXPECT_DOUBLE_EQ(clock.clock().now(), 5.0);
}

TEST(ManualClockTest, TaskOfDestroyedContextNeverRuns) {
  base::ScopedManualClock clock;
  bool ran = false;
  auto context = std::make_unique<QObject>();
  base::dispatchAfter(0.5, context.get(), [&] { ran = true; });
  context.reset();
  clock.advance(1);
  EXPECT_FALSE(ran);
}

TEST(ManualClockTest, CancelledTaskNeverRuns) {
  base::ScopedManualClock clock;
  bool ran = false;
  auto id = base::dispatchAfter(0.5, nullptr, [&] { ran = true; });
  clock.clock().cancel(id);
  clock.advance(1);
  EXPECT_FALSE(ran);
}

TEST(TimerTest, RepeatsOnTheClockUntilStoppedOrDestroyed) {
  base::ScopedManualClock clock;
  int ticks = 0;
  auto timer = std::make_unique<base::Timer>();
  timer->start(1.0, true, [&] { ++ticks; });
  // 3.5 seconds cover ticks at 1, 2 and 3; the half second left over is not enough for a fourth.
  clock.advance(3.5);
  EXPECT_EQ(ticks, 3);
  timer->stop();
  clock.advance(3);
  EXPECT_EQ(ticks, 3);
  timer->start(1.0, true, [&] { ++ticks; });
  clock.advance(1);
  EXPECT_EQ(ticks, 4);
  timer.reset();
  clock.advance(5);
  EXPECT_EQ(ticks, 4);
}

TEST(TimerTest, TickMayStopItsOwnTimer) {
  base::ScopedManualClock clock;
  int ticks = 0;
  base::Timer timer;
  timer.start(1.0, true, [&] {
    if (++ticks == 2) timer.stop();
  });
  clock.advance(10);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(timer.isActive());
}

TEST(OnceTest, RunsExactlyOnceAcrossThreads) {
  base::Once once;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { once.call([&] { ++calls; }); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(calls.load(), 1);
}

}  // namespace
