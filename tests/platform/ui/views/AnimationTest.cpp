/*
 * Checks ui::animate on a 100x100 view inside the ControlsFixture host. The change block sets
 * final values, which are shown as a tween that starts after the delay and ends after the
 * duration, then the completion runs once with true. Time moves only through the fixture's
 * advance, and ui::Animation::setSpeed scales delay and duration, with speed 0 making the change
 * immediate. A later animation of the same view, or a frame set directly, takes precedence over
 * one in flight, and a completion tied to a destroyed context is dropped.
 */
#include "ControlsFixture.h"
#include "ui/views/Animation.h"

namespace {

class AnimationTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    box = new ui::View(QRectF(0, 0, 100, 100), host.get());
  }
  ui::View* box = nullptr;
};

TEST_F(AnimationTest, CompletesAfterDelayPlusDurationAndMovesInBetween) {
  int done = 0;
  // Duration 0.4 then delay 0.2: the frame starts moving at 0.2 s and reaches x 200 at 0.6 s.
  ui::animate(0.4, 0.2, [&] { box->setFrame(QRectF(200, 0, 100, 100)); }, [&](bool finished) {
    EXPECT_TRUE(finished);
    ++done;
  });
  // Shown where it was until the delay has passed.
  EXPECT_EQ(box->frame().x(), 0);
  advance(0.2);
  EXPECT_EQ(box->frame().x(), 0);
  advance(0.2);
  // At 0.4 s the tween is halfway, so x is near 100.
  EXPECT_GT(box->frame().x(), 50);
  EXPECT_LT(box->frame().x(), 150);
  advance(0.19);
  EXPECT_EQ(done, 0);
  advance(0.01);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(box->frame(), QRectF(200, 0, 100, 100));
  // The completion runs once only, however long the clock runs on.
  advance(1.0);
  EXPECT_EQ(done, 1);
}

TEST_F(AnimationTest, AnimatesAlpha) {
  box->setAlpha(0.0);
  ui::animate(0.2, [&] { box->setAlpha(1.0); });
  advance(0.1);
  EXPECT_GT(box->alpha(), 0.2);
  EXPECT_LT(box->alpha(), 0.8);
  advance(0.1);
  EXPECT_EQ(box->alpha(), 1.0);
}

// At speed 0 the completion runs inside animate itself and no timer is left pending.
TEST_F(AnimationTest, SpeedZeroIsInstantAndSynchronous) {
  ui::Animation::setSpeed(0);
  int done = 0;
  ui::animate(0.3, [&] { box->setFrame(QRectF(0, 0, 10, 10)); }, [&](bool) { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(box->frame(), QRectF(0, 0, 10, 10));
  EXPECT_EQ(clock.clock().pendingCount(), 0u);
}

TEST_F(AnimationTest, SpeedZeroStillWaitsForTheDelay) {
  ui::Animation::setSpeed(0);
  int done = 0;
  // At speed 0 the new frame is in place at once, but the completion still waits the full 3.0 s
  // delay.
  ui::animate(0.3, 3.0, [&] { box->setFrame(QRectF(0, 0, 10, 10)); }, [&](bool) { ++done; });
  EXPECT_EQ(box->frame(), QRectF(0, 0, 10, 10));
  advance(2.99);
  EXPECT_EQ(done, 0);
  advance(0.01);
  EXPECT_EQ(done, 1);
}

TEST_F(AnimationTest, SpeedScalesDurationAndDelay) {
  struct Case {
    double speed, duration, delay, doneAt;
  } cases[] = {{1.0, 0.3, 0.0, 0.3}, {2.0, 0.3, 0.1, 0.2}, {0.5, 0.2, 0.0, 0.4}};
  for (const auto& c : cases) {
    ui::Animation::setSpeed(c.speed);
    int done = 0;
    ui::animate(c.duration, c.delay, [&] { box->setFrame(box->frame().translated(10, 0)); }, [&](bool) { ++done; });
    advance(c.doneAt - 0.005);
    EXPECT_EQ(done, 0) << "speed " << c.speed;
    advance(0.01);
    EXPECT_EQ(done, 1) << "speed " << c.speed;
  }
}

TEST_F(AnimationTest, CompletionWithoutChangesStillWaits) {
  int done = 0;
  // An empty change block still delays the completion by the whole duration.
  ui::animate(0.2, [] {}, [&](bool) { ++done; });
  EXPECT_EQ(done, 0);
  advance(0.2);
  EXPECT_EQ(done, 1);
}

TEST_F(AnimationTest, CompletionIsDroppedWhenItsContextIsGone) {
  auto context = std::make_unique<QObject>();
  int done = 0;
  // The fourth argument is the context; the change itself still lands, so alpha ends at 0.5 while
  // the completion is dropped.
  ui::animate(0.2, [&] { box->setAlpha(0.5); }, [&](bool) { ++done; }, context.get());
  context.reset();
  advance(1.0);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(box->alpha(), 0.5);
}

TEST_F(AnimationTest, FrameSetElsewhereDuringTheAnimationWins) {
  ui::animate(0.4, [&] { box->setFrame(QRectF(200, 0, 100, 100)); });
  advance(0.1);
  // A frame set directly mid-tween wins; the tween must not overwrite it later.
  box->setFrame(QRectF(0, 300, 50, 50));
  advance(1.0);
  EXPECT_EQ(box->frame(), QRectF(0, 300, 50, 50));
}

// A view that one animation is moving belongs to the animation begun on it
// last, whatever that one sets: the value it is already showing (a strip's
// underline sent back to where it started), or another value.
TEST_F(AnimationTest, TheLaterAnimationOfAViewWins) {
  const struct {
    const char* name;
    double after;     // seconds into the first animation
    double duration;  // of the second one
    bool toShown;     // the second one sets the frame shown at that moment
    QRectF target;
  } cases[] = {
      {"back to the start at once", 0.0, 0.3, true, {}},
      {"back to the start at once, with no duration", 0.0, 0.0, true, {}},
      {"to where it is halfway", 0.2, 0.3, true, {}},
      {"elsewhere halfway", 0.2, 0.3, false, QRectF(0, 300, 50, 50)},
      {"elsewhere halfway, with no duration", 0.2, 0.0, false, QRectF(0, 300, 50, 50)},
  };
  for (const auto& c : cases) {
    box->setFrame(QRectF(0, 0, 100, 100));
    ui::animate(0.4, [&] { box->setFrame(QRectF(200, 0, 100, 100)); });
    advance(c.after);
    // When toShown, target is the frame on screen at that moment: the start frame at 0.0 s, or
    // near x 100 at 0.2 s.
    const QRectF target = c.toShown ? box->frame() : c.target;
    ui::animate(c.duration, [&] { box->setFrame(target); });
    advance(1.0);
    EXPECT_EQ(box->frame(), target) << c.name;
  }
}

TEST_F(AnimationTest, ViewDestroyedDuringTheAnimationIsForgotten) {
  int done = 0;
  ui::animate(0.4, [&] { box->setFrame(QRectF(200, 0, 100, 100)); }, [&](bool) { ++done; });
  advance(0.1);
  // Deleting the view mid-tween ends its tween quietly, and the completion still runs exactly
  // once.
  delete box;
  advance(1.0);
  EXPECT_EQ(done, 1);
}

}  // namespace
