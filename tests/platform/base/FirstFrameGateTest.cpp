#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <vector>

#include "base/FirstFrameGate.h"

namespace {

using base::FirstFrameGate;

// Every test starts and ends with the gate open, as code outside a launch
// finds it.
class FirstFrameGateTest : public ::testing::Test {
 protected:
  void TearDown() override { FirstFrameGate::open(); }
};

TEST_F(FirstFrameGateTest, RunsWorkAtOnceWhileOpen) {
  ASSERT_FALSE(FirstFrameGate::isClosed());
  int ran = 0;
  FirstFrameGate::run(nullptr, [&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(FirstFrameGate::held(), 0);
}

TEST_F(FirstFrameGateTest, HoldsWorkWhileClosedAndRunsItInOrderWhenOpened) {
  FirstFrameGate::close();
  std::vector<int> ran;
  QObject context;
  FirstFrameGate::run(nullptr, [&] { ran.push_back(0); });
  FirstFrameGate::run(&context, [&] { ran.push_back(1); });
  FirstFrameGate::run(nullptr, [&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(FirstFrameGate::held(), 3);

  FirstFrameGate::open();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(FirstFrameGate::held(), 0);
  // Once open, new work runs at once and what ran is not run again.
  FirstFrameGate::run(nullptr, [&] { ran.push_back(3); });
  FirstFrameGate::open();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(FirstFrameGateTest, DropsHeldWorkOfAContextDestroyedMeanwhile) {
  FirstFrameGate::close();
  std::vector<int> ran;
  auto gone = std::make_unique<QObject>();
  QObject kept;
  FirstFrameGate::run(gone.get(), [&] { ran.push_back(0); });
  FirstFrameGate::run(&kept, [&] { ran.push_back(1); });
  gone.reset();
  FirstFrameGate::open();
  EXPECT_EQ(ran, (std::vector<int>{1}));
}

// Work run when the gate opens may send more work; the gate is open by then,
// so it runs at once, after the work that sent it.
TEST_F(FirstFrameGateTest, WorkSentWhileOpeningRunsAtOnce) {
  FirstFrameGate::close();
  std::vector<int> ran;
  FirstFrameGate::run(nullptr, [&] {
    ran.push_back(0);
    FirstFrameGate::run(nullptr, [&] { ran.push_back(1); });
    ran.push_back(2);
  });
  FirstFrameGate::open();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(FirstFrameGate::held(), 0);
}

}  // namespace
