/*
 * Tests tap and long-press recognizers and TouchHandlers attached to a panel, driven by synthetic
 * touches sent to the fixture's host. The panel sits 100 points down in the host, so every
 * location reported in the panel's coordinates is the host point minus 100 in y. A button inside
 * the panel checks that recognizers do not take its taps away. Long-press timing runs on the
 * fixture's clock through advance().
 */
#include "ControlsFixture.h"
#include "ui/views/Button.h"
#include "ui/views/LongPressGestureRecognizer.h"
#include "ui/views/TapGestureRecognizer.h"
#include "ui/views/TouchHandlers.h"

namespace {

using ui::GestureRecognizer;

class GestureRecognizerTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    // Frame in host coordinates: host y 100 is panel y 0.
    panel = new ui::View(QRectF(0, 100, 375, 300), host.get());
    // The frame is relative to the panel, so the button covers host x 100 to 200 and y 200 to 244;
    // buttonPoint is its centre.
    button = new ui::Button(QRectF(100, 100, 100, 44), panel);
    button->addTarget([this] { ++buttonTaps; });
  }
  // Centre of the button, in the host's coordinates.
  QPointF buttonPoint() const { return QPointF(150, 222); }

  ui::View* panel = nullptr;
  ui::Button* button = nullptr;
  int buttonTaps = 0;
};

TEST_F(GestureRecognizerTest, TapFiresWithoutSwallowingTheButtonTap) {
  int taps = 0;
  QPointF where;
  auto* tap = new ui::TapGestureRecognizer(panel);
  tap->addTarget([&] {
    ++taps;
    where = tap->locationInView();
    // The target runs while the recognizer is already in the Ended state.
    EXPECT_EQ(tap->state(), GestureRecognizer::State::Ended);
  });
  ui::test::tap(host.get(), buttonPoint());
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(buttonTaps, 1);
  // Host point (150, 222) minus the panel's offset of 100.
  EXPECT_EQ(where, QPointF(150, 122));
  // On the panel itself, away from the button.
  ui::test::tap(host.get(), QPointF(20, 120));
  EXPECT_EQ(taps, 2);
  // The button count is unchanged because the second tap missed it.
  EXPECT_EQ(buttonTaps, 1);
}

TEST_F(GestureRecognizerTest, TapFailsWhenMovedOrOutside) {
  int taps = 0;
  new ui::TapGestureRecognizer(panel, [&] { ++taps; });
  struct Case {
    QPointF down, up;
    int taps;
  } cases[] = {
      {{20, 120}, {28, 120}, 1},    // small jitter still a tap
      {{20, 120}, {40, 120}, 0},    // moved 20 points
      {{20, 120}, {20, 500}, 0},    // lifted outside the panel
      {{20, 50}, {20, 50}, 0},      // above the panel
  };
  // Each case is a touch down, one move to the lift point, and a touch up there.
  for (const auto& c : cases) {
    taps = 0;
    ui::test::touchDown(host.get(), c.down);
    ui::test::touchMove(host.get(), c.up);
    ui::test::touchUp(host.get(), c.up);
    EXPECT_EQ(taps, c.taps) << c.down.x() << "," << c.down.y() << " -> " << c.up.x() << "," << c.up.y();
  }
}

TEST_F(GestureRecognizerTest, DisabledOrDeadRecognizerDoesNothing) {
  int taps = 0;
  auto* tap = new ui::TapGestureRecognizer(panel, [&] { ++taps; });
  tap->setEnabled(false);
  ui::test::tap(host.get(), QPointF(20, 120));
  EXPECT_EQ(taps, 0);
  tap->setEnabled(true);
  // After deletion, the next tap reaches no callback.
  delete tap;
  ui::test::tap(host.get(), QPointF(20, 120));
  EXPECT_EQ(taps, 0);
}

TEST_F(GestureRecognizerTest, LongPressBeginsAfterHalfASecondOnTheClock) {
  std::vector<GestureRecognizer::State> seen;
  auto* press = new ui::LongPressGestureRecognizer(panel);
  press->addTarget([&] { seen.push_back(press->state()); });
  ui::test::touchDown(host.get(), QPointF(20, 120));
  // At 0.49 seconds nothing has fired; the next 0.01 reaches 0.5 and begins the press.
  advance(0.49);
  EXPECT_TRUE(seen.empty());
  advance(0.01);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], GestureRecognizer::State::Began);
  // Host (20, 120) in the panel's coordinates.
  EXPECT_EQ(press->locationInView(), QPointF(20, 20));
  // Once begun, moving gives Changed instead of failing.
  ui::test::touchMove(host.get(), QPointF(60, 120));
  ui::test::touchUp(host.get(), QPointF(60, 120));
  EXPECT_EQ(seen, (std::vector<GestureRecognizer::State>{GestureRecognizer::State::Began,
                                                         GestureRecognizer::State::Changed,
                                                         GestureRecognizer::State::Ended}));
}

TEST_F(GestureRecognizerTest, LongPressFailsWhenLiftedEarlyOrMoved) {
  int fired = 0;
  new ui::LongPressGestureRecognizer(panel, [&] { ++fired; });
  ui::test::touchDown(host.get(), QPointF(20, 120));
  advance(0.3);
  ui::test::touchUp(host.get(), QPointF(20, 120));
  // The extra second checks that no timer fires after an early lift.
  advance(1.0);
  EXPECT_EQ(fired, 0);
  ui::test::touchDown(host.get(), QPointF(20, 120));
  // A 20-point move before the half second fails the press.
  ui::test::touchMove(host.get(), QPointF(20, 140));
  advance(1.0);
  ui::test::touchUp(host.get(), QPointF(20, 140));
  EXPECT_EQ(fired, 0);
  // A plain tap on the button under a long-press recognizer still works.
  ui::test::tap(host.get(), buttonPoint());
  EXPECT_EQ(buttonTaps, 1);
}

TEST_F(GestureRecognizerTest, TouchHandlersSeeRawTouchesInViewCoordinates) {
  ui::TouchHandlers touches(panel);
  std::vector<QPointF> began, ended;
  touches.onBegan = [&](const QPointF& p) { began.push_back(p); };
  touches.onEnded = [&](const QPointF& p) { ended.push_back(p); };
  ui::test::tap(host.get(), QPointF(30, 130));
  ASSERT_EQ(began.size(), 1u);
  // Host (30, 130) arrives as panel (30, 30).
  EXPECT_EQ(began[0], QPointF(30, 30));
  ASSERT_EQ(ended.size(), 1u);
  // The button takes its own touches; they do not reach the panel's handlers.
  ui::test::tap(host.get(), buttonPoint());
  // No new began point was recorded for the tap on the button.
  EXPECT_EQ(began.size(), 1u);
  EXPECT_EQ(buttonTaps, 1);
}

}  // namespace
