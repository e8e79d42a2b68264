/*
 * Drives the vertical text ticker under a manual clock and checks its cycle. Each text rests in
 * the middle of a 30-point band for three seconds, slides up out of view, then the label jumps
 * below and slides back in with the next text, so a text arrives every 3.6 seconds and the list
 * wraps round. Times passed to at() are absolute seconds since animationWithTexts. Other tests pin
 * down which index a tap reports in each phase, how stopAnimation lets the current movement
 * finish, and that an empty list, a destroyed delegate or a deleted ticker leaves nothing
 * scheduled or called.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "UiTestHelpers.h"
#include "WidgetsGallery.h"
#include "base/Clock.h"
#include "views/GYChangeTextView.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"

namespace {

// Label origins for a 30-point-high ticker.
constexpr double kTopY = -30;
constexpr double kMiddleY = 0;
constexpr double kBottomY = 30;

// Appends each reported index in order, so tests can compare the whole tap sequence at once.
class RecordingTickerDelegate : public GYChangeTextViewDelegate {
 public:
  void didTapedAtIndex(GYChangeTextView*, int index) override { taps.append(index); }
  QList<int> taps;
};

class GYChangeTextViewTest : public ::testing::Test {
 protected:
  // The ticker sits at y 20 on the screen, but its label frame is relative to the ticker, so a
  // resting label has y 0, not 20.
  void SetUp() override {
    screen.resize(300, 100);
    ticker = new GYChangeTextView(QRectF(0, 20, 300, 30), &screen);
    screen.show();
    ticker->setDelegate(&delegate);
  }
  // Moves the clock to `t` seconds after the start.
  void at(double t) {
    // clock.advance takes a delta, so at() turns the absolute target into one; calling it with an
    // earlier time would pass a negative delta.
    clock.advance(t - elapsed);
    elapsed = t;
  }
  double labelY() const { return ticker->textLabel()->frame().y(); }
  QString shown() const { return ticker->textLabel()->text(); }

  // Members are destroyed in reverse order, so the clock outlives the screen and the ticker it
  // owns. The animation speed of 1.0 keeps the durations in real seconds.
  base::ScopedManualClock clock;
  widgetstest::ScopedAnimationSpeed normalSpeed{1.0};
  double elapsed = 0;
  ui::View screen;
  GYChangeTextView* ticker = nullptr;
  RecordingTickerDelegate delegate;
};

TEST_F(GYChangeTextViewTest, StartsIdleThenShowsTheFirstTextInTheMiddle) {
  EXPECT_TRUE(ticker->textLabel()->text().isEmpty());
  EXPECT_TRUE(ticker->clipsToBounds());
  ticker->animationWithTexts({QStringLiteral("今日油价下调"), QStringLiteral("新用户送券")});
  EXPECT_EQ(shown(), QStringLiteral("今日油价下调"));
  EXPECT_EQ(ui::Font::pointSize(ticker->textLabel()->font()), 12);
  EXPECT_EQ(ticker->textLabel()->textColor(), QColor(104, 114, 123));
  EXPECT_EQ(ticker->textLabel()->frame(), QRectF(0, 0, 300, 30));
  EXPECT_EQ(ticker->currentTitlePosition(), 2);
}

// Timeline of cycle n, with t0 = 3.6n: rest from t0 to t0+3, slide out until t0+3.3 (at +3.15 the
// label is between top and middle), jump below, then slide in until t0+3.6.
TEST_F(GYChangeTextViewTest, OneTextRestsThreeSecondsSlidesOutAndInAndArrivesEveryThreePointSix) {
  ticker->animationWithTexts({QStringLiteral("A")});
  for (int cycle = 0; cycle < 3; ++cycle) {
    const double t0 = cycle * 3.6;
    at(t0 + 2.99);
    EXPECT_EQ(labelY(), kMiddleY) << "resting, cycle " << cycle;
    at(t0 + 3.15);
    EXPECT_LT(labelY(), kMiddleY) << "sliding out, cycle " << cycle;
    EXPECT_GT(labelY(), kTopY) << cycle;
    at(t0 + 3.3);
    EXPECT_GT(labelY(), kMiddleY) << "jumped below and sliding in, cycle " << cycle;
    EXPECT_LE(labelY(), kBottomY) << cycle;
    at(t0 + 3.45);
    EXPECT_GT(labelY(), kMiddleY) << cycle;
    EXPECT_LT(labelY(), kBottomY) << cycle;
    at(t0 + 3.6);
    EXPECT_EQ(labelY(), kMiddleY) << "arrived, cycle " << cycle;
    EXPECT_EQ(shown(), QStringLiteral("A"));
    EXPECT_EQ(ticker->realCurrentIndex(), 0);
  }
}

TEST_F(GYChangeTextViewTest, TextsComeInTurnAndTheFourthIsTheFirstAgain) {
  ticker->animationWithTexts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  const QStringList expected = {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")};
  for (int i = 0; i < 3; ++i) {
    // Checks one second into each rest: at 4.6, 8.2 and 11.8. The third check lands back on "A".
    at((i + 1) * 3.6 + 1.0);
    EXPECT_EQ(shown(), expected[i]) << i;
    EXPECT_EQ(labelY(), kMiddleY) << i;
  }
  EXPECT_EQ(ticker->realCurrentIndex(), 0);
  ui::test::tap(ticker);
  EXPECT_EQ(delegate.taps, (QList<int>{0})) << "the fourth text shown is index 0";
}

// At 3.15 "A" is sliding out and a tap reports 0. At 3.45 "B" is sliding in and a tap reports 1.
// So the reported index changes at the jump, not on arrival.
TEST_F(GYChangeTextViewTest, ATapReportsTheLeavingTextWhileItSlidesOutAndTheArrivingOneAfterTheJump) {
  ticker->animationWithTexts({QStringLiteral("A"), QStringLiteral("B")});
  at(3.15);
  ui::test::tap(ticker);
  at(3.45);
  ui::test::tap(ticker);
  EXPECT_EQ(delegate.taps, (QList<int>{0, 1}));
}

// Stopping at 1.0 does not cut the rest short: the slide-out still runs at 3.15. At 3.3 the next
// text is placed in the middle at once instead of sliding in, and after that nothing moves, even
// at 20 seconds.
TEST_F(GYChangeTextViewTest, StopDuringTheRestLetsTheTextLeaveAndStopsWithTheNextInTheMiddle) {
  ticker->animationWithTexts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  at(1.0);
  ticker->stopAnimation();
  at(3.15);
  EXPECT_LT(labelY(), kMiddleY) << "the rest ends and the text still slides out";
  at(3.3);
  EXPECT_EQ(labelY(), kMiddleY) << "the next text stands in the middle at once";
  EXPECT_EQ(shown(), QStringLiteral("B"));
  EXPECT_FALSE(ticker->isRunning());
  at(20.0);
  EXPECT_EQ(labelY(), kMiddleY);
  EXPECT_EQ(shown(), QStringLiteral("B"));
}

// A stop during the slide-in leaves isRunning true until the text arrives at 3.6.
TEST_F(GYChangeTextViewTest, StopDuringASlideInStopsWhenThatTextHasArrived) {
  ticker->animationWithTexts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  at(3.45);
  ticker->stopAnimation();
  EXPECT_TRUE(ticker->isRunning());
  at(3.6);
  EXPECT_EQ(labelY(), kMiddleY);
  EXPECT_EQ(shown(), QStringLiteral("B"));
  EXPECT_FALSE(ticker->isRunning());
  at(20.0);
  EXPECT_EQ(shown(), QStringLiteral("B"));
  EXPECT_EQ(labelY(), kMiddleY);
}

TEST_F(GYChangeTextViewTest, AnEmptyListIsIgnoredAndAGoneDelegateIsNotCalled) {
  // An empty list starts nothing, and pendingCount of zero confirms that no step was scheduled.
  ticker->animationWithTexts({});
  EXPECT_FALSE(ticker->isRunning());
  EXPECT_TRUE(shown().isEmpty());
  at(10);
  EXPECT_EQ(clock.clock().pendingCount(), 0u);
  {
    // The delegate is destroyed while still set. The fixture's delegate has already been replaced,
    // so its tap list must stay empty.
    RecordingTickerDelegate gone;
    ticker->setDelegate(&gone);
  }
  ui::test::tap(ticker);  // must not reach the destroyed delegate
  EXPECT_TRUE(delegate.taps.isEmpty());
}

TEST_F(GYChangeTextViewTest, ATickerReleasedMidLoopEndsTheLoop) {
  ticker->animationWithTexts({QStringLiteral("A"), QStringLiteral("B")});
  at(3.15);
  // The ticker is deleted mid-slide. Advancing to 20 seconds must run no step, and nothing may
  // remain queued.
  delete ticker;
  at(20.0);  // no step may touch the deleted ticker
  EXPECT_EQ(clock.clock().pendingCount(), 0u) << "nothing is left scheduled";
}

// A home-page news strip: a "快报" badge and the ticker on a white card.
GYChangeTextView* makeNewsCard(ui::View* parent, double y) {
  // The card is 40 points high and the 30-point ticker sits 5 points down, leaving room for the
  // badge on the left.
  auto* card = new ui::View(QRectF(0, y, 375, 40), parent);
  card->setBackgroundColor(Qt::white);
  auto* badge = new ui::Label(QStringLiteral("快报"), QRectF(12, 10, 40, 20), card);
  badge->setFont(ui::Font::boldSystem(12));
  badge->setTextColor(Qt::white);
  badge->setTextAlignment(Qt::AlignHCenter);
  badge->setBackgroundColor(ui::Colors::accent());
  badge->setCornerRadius(4);
  auto* ticker = new GYChangeTextView(QRectF(62, 5, 300, 30), card);
  ticker->animationWithTexts({QStringLiteral("油价播报：今日92号汽油每升下调0.12元"), QStringLiteral("新用户首单立减10元")});
  card->show();
  return ticker;
}

TEST(GYChangeTextViewGalleryTest, Screenshot) {
  base::ScopedManualClock clock;
  widgetstest::GalleryScreen gallery(QStringLiteral("首页"));
  // The second card is caught half-way through a slide, the first at rest.
  GYChangeTextView* moving = makeNewsCard(gallery.view(), 64);
  // 3.12 seconds is inside the first slide-out (3 to 3.3), so the label y is negative. The second
  // card is created after the advance, so its cycle starts at 3.12 and it is still resting.
  clock.advance(3.12);
  EXPECT_LT(moving->textLabel()->frame().y(), 0);
  GYChangeTextView* resting = makeNewsCard(gallery.view(), 12);
  EXPECT_EQ(resting->textLabel()->frame().y(), 0);
  gallery.save(QStringLiteral("widgets-ticker.png"));
}

}  // namespace
