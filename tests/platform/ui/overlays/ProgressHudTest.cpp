/*
 * Checks the progress overlay on a phone-sized view tree: a navigation bar, a content view holding
 * a button, and a tab bar, where the TapTarget views count the taps they get. An overlay added to
 * a view must cover exactly that view and swallow its touches while the bars stay usable, fade in
 * and out on the manual clock, and be removed only by the hide calls or timers aimed at it.
 * settle() flushes deferred deletes so that QPointer guards turn null once an overlay is really
 * destroyed. The static hide and list calls work on a view's overlays in stacking order, topmost
 * first.
 */
#include <QLabel>

#include <gtest/gtest.h>

#include "OverlayTestHelpers.h"
#include "base/Clock.h"
#include "base/Dispatch.h"
#include "ui/views/Metrics.h"
#include "ui/overlays/ProgressHud.h"

using overlaytest::TapTarget;
using overlaytest::tapAt;
using ui::ProgressHud;

namespace {

// A phone screen: navigation bar, content view with a button, tab bar.
class ProgressHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Frames below assume a 375x667 screen with a 64-point top area and a 49-point tab bar.
    root = new ui::View(QRectF(QPointF(0, 0), QSizeF(ui::metrics::screenSize())), nullptr);
    root->setBackgroundColor(Qt::white);
    navBar = new TapTarget(QRectF(0, 0, 375, ui::metrics::kTopBarsHeight), root);
    navBar->setBackgroundColor(QColor(248, 248, 248));
    // 667 - 64 - 49 = 554 points high, from y 64 to y 618 in root coordinates.
    content = new ui::View(QRectF(0, 64, 375, 667 - 64 - 49), root);
    content->setBackgroundColor(QColor(239, 239, 244));
    button = new TapTarget(QRectF(20, 200, 335, 44), content);
    button->setBackgroundColor(QColor(244, 101, 33));
    button->setCornerRadius(5);
    tabBar = new TapTarget(QRectF(0, 667 - 49, 375, 49), root);
    tabBar->setBackgroundColor(QColor(248, 248, 248));
    root->show();
  }
  void TearDown() override { delete root; }

  // Button centre in root coordinates: (20 + 335 / 2, 64 + 200 + 44 / 2) = (187.5, 286).
  QPointF buttonCentre() const { return button->mapTo(root, button->rect().center()); }
  // Only deferred deletes are flushed; other posted events stay queued.
  void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  base::ScopedManualClock clock;
  ui::View* root = nullptr;
  TapTarget* navBar = nullptr;
  ui::View* content = nullptr;
  TapTarget* button = nullptr;
  TapTarget* tabBar = nullptr;
};

TEST_F(ProgressHudTest, CoversItsViewAndTakesItsTouchesOnly) {
  // Baseline: before any overlay the tap reaches the button.
  tapAt(root, buttonCentre());
  ASSERT_EQ(button->taps, 1);

  ProgressHud* hud = ProgressHud::showHUDAddedTo(content, true);
  hud->setLabelText(QStringLiteral("加载中，请稍候"));
  clock.advance(0.5);
  // The overlay's geometry is in content-local coordinates, so it equals content's rect (0, 0,
  // 375, 554).
  EXPECT_EQ(hud->geometry(), content->rect());
  EXPECT_TRUE(hud->isVisible());

  tapAt(root, buttonCentre());
  // (10, 600) is y 536 inside content, which ends at 554, yet outside the button.
  tapAt(root, QPointF(10, 600));  // beside the button, still inside the content
  EXPECT_EQ(button->taps, 1) << "the overlay must swallow touches of its view";

  // (30, 40) lies in the navigation bar and (300, 640) in the tab bar, which starts at y 618.
  tapAt(root, QPointF(30, 40));
  tapAt(root, QPointF(300, 640));
  EXPECT_EQ(navBar->taps, 1) << "the navigation bar stays usable";
  EXPECT_EQ(tabBar->taps, 1) << "the tab bar stays usable";

  overlaytest::saveScreenshot(root, "progress.png");

  // Returns true when it found an overlay to hide; the fade-out still needs clock time and a
  // deferred delete before the list is empty.
  EXPECT_TRUE(ProgressHud::hideHUDForView(content, true));
  clock.advance(0.5);
  settle();
  EXPECT_TRUE(ProgressHud::allHUDsForView(content).isEmpty());
  tapAt(root, buttonCentre());
  EXPECT_EQ(button->taps, 2) << "touches reach the view again once the overlay is gone";
}

TEST_F(ProgressHudTest, FollowsItsViewWhenResized) {
  ProgressHud* hud = ProgressHud::showHUDAddedTo(content, false);
  content->setFrame(QRectF(0, 64, 375, 300));
  // Resizing content to 300 high resizes the overlay to match, and its box stays centred at 300 /
  // 2 = 150.
  EXPECT_EQ(hud->geometry(), QRect(0, 0, 375, 300));
  EXPECT_NEAR(hud->boxRect().center().y(), 150, 1);
}

TEST_F(ProgressHudTest, ToastIsTextOnlyAndGoneOneSecondLater) {
  // What the app's toast helper does: text-only, shown animated, removed 1.0 s later.
  auto* toast = new ProgressHud(content);
  // The overlay is built by its constructor rather than showHUDAddedTo, so it is added to the view
  // explicitly.
  content->addSubview(toast);
  toast->setMode(ProgressHud::Mode::Text);
  toast->setLabelText(QStringLiteral("网络异常"));
  toast->show(true);
  QPointer<ProgressHud> guard(toast);
  // The timer holds only a QPointer, so if the toast were already deleted the callback does
  // nothing; the null context ties the timer to no object.
  base::dispatchAfter(1.0, nullptr, [guard] {
    if (guard) guard->removeFromSuperview();
  });

  // 0.3 s is enough for the fade-in to reach full alpha.
  clock.advance(0.3);
  EXPECT_DOUBLE_EQ(toast->alpha(), 1.0) << "the fade-in runs on the clock";
  EXPECT_LT(toast->boxRect().height(), 80) << "a one-line toast is a slim box";
  overlaytest::saveScreenshot(root, "toast.png");

  // 0.3 + 0.69 = 0.99 s, just before the 1.0 s removal; the next 0.02 s crosses it.
  clock.advance(0.69);
  settle();
  EXPECT_FALSE(guard.isNull()) << "still there before 1.0 s";
  clock.advance(0.02);
  settle();
  EXPECT_TRUE(guard.isNull());
}

TEST_F(ProgressHudTest, FadeInStartsTransparentWhenAnimated) {
  ProgressHud* hud = ProgressHud::showHUDAddedTo(content, true);
  // Animated overlays start fully transparent, are part-way at 0.1 s and opaque by 0.3 s.
  EXPECT_DOUBLE_EQ(hud->alpha(), 0.0);
  clock.advance(0.1);
  EXPECT_GT(hud->alpha(), 0.0);
  EXPECT_LT(hud->alpha(), 1.0);
  clock.advance(0.2);
  EXPECT_DOUBLE_EQ(hud->alpha(), 1.0);

  ProgressHud* instant = ProgressHud::showHUDAddedTo(content, false);
  EXPECT_DOUBLE_EQ(instant->alpha(), 1.0);
}

TEST_F(ProgressHudTest, LongToastTextWrapsInsideTheView) {
  auto* toast = new ProgressHud(content);
  toast->setMode(ProgressHud::Mode::Text);
  toast->setLabelText(QStringLiteral("您的账户已在其他设备登录，请重新登录后再试，如有疑问请联系客服"));
  toast->show(false);
  // The box may be no wider than the view less 20 points on each side, 375 - 40 = 335, with 0.5 of
  // rounding slack.
  EXPECT_LE(toast->boxRect().width(), content->width() - 2 * 20 + 0.5);
  EXPECT_GT(toast->boxRect().height(), 70) << "long text wraps onto several lines";
  EXPECT_TRUE(content->rect().contains(toast->boxRect().toRect()));
}

// The toast is shown after the progress overlay and so sits on top, yet hideHUDForView passes over
// it and hides the progress overlay; once only the toast is left, the call finds nothing to hide.
TEST_F(ProgressHudTest, HidingProgressNeverRemovesAToastShownMeanwhile) {
  ProgressHud* progress = ProgressHud::showHUDAddedTo(content, true);
  QPointer<ProgressHud> progressGuard(progress);
  auto* toast = new ProgressHud(content);
  toast->setMode(ProgressHud::Mode::Text);
  toast->setLabelText(QStringLiteral("验证码已发送"));
  toast->show(true);
  QPointer<ProgressHud> toastGuard(toast);

  EXPECT_TRUE(ProgressHud::hideHUDForView(content, true));
  clock.advance(0.5);
  settle();
  EXPECT_TRUE(progressGuard.isNull());
  ASSERT_FALSE(toastGuard.isNull());
  EXPECT_TRUE(toast->isShowing());

  EXPECT_FALSE(ProgressHud::hideHUDForView(content, true)) << "only a toast is left: nothing to hide";
  settle();
  EXPECT_FALSE(toastGuard.isNull());
}

TEST_F(ProgressHudTest, StackedOverlaysHideOnePerCallTopFirst) {
  ProgressHud* first = ProgressHud::showHUDAddedTo(content, false);
  ProgressHud* second = ProgressHud::showHUDAddedTo(content, false);
  QPointer<ProgressHud> firstGuard(first), secondGuard(second);
  ASSERT_EQ(ProgressHud::allHUDsForView(content), (QList<ProgressHud*>{first, second}));

  // Each call starts hiding the topmost overlay that is not already hiding; with two overlays a
  // third call finds none and returns false.
  EXPECT_TRUE(ProgressHud::hideHUDForView(content, true));
  EXPECT_TRUE(second->isHiding());
  EXPECT_FALSE(first->isHiding());
  // A second call while the top one is still fading hides the next one down.
  EXPECT_TRUE(ProgressHud::hideHUDForView(content, true));
  EXPECT_TRUE(first->isHiding());
  EXPECT_FALSE(ProgressHud::hideHUDForView(content, true));
  clock.advance(0.5);
  settle();
  EXPECT_TRUE(firstGuard.isNull());
  EXPECT_TRUE(secondGuard.isNull());
}

TEST_F(ProgressHudTest, HideWithoutOverlayIsHarmless) {
  EXPECT_FALSE(ProgressHud::hideHUDForView(content, true));
  // A null view returns false rather than failing.
  EXPECT_FALSE(ProgressHud::hideHUDForView(nullptr, true));
}

TEST_F(ProgressHudTest, SpinnerTurnsOnTheClockAndStopsForText) {
  ProgressHud* hud = ProgressHud::showHUDAddedTo(content, false);
  // grab() renders the overlay as it looks now; two renders 0.25 s apart differ only if something
  // animates.
  const QImage before = hud->grab().toImage();
  clock.advance(0.25);
  const QImage after = hud->grab().toImage();
  EXPECT_NE(before, after) << "the spinner moved";

  hud->setMode(ProgressHud::Mode::Text);
  hud->setLabelText(QStringLiteral("完成"));
  const QImage textA = hud->grab().toImage();
  clock.advance(0.25);
  EXPECT_EQ(textA, hud->grab().toImage()) << "a text-only overlay does not animate";
}

TEST_F(ProgressHudTest, ContentViewDestroyedWithOverlayPendingIsSafe) {
  ProgressHud* hud = ProgressHud::showHUDAddedTo(content, true);
  QPointer<ProgressHud> guard(hud);
  // The content view, and the fading overlay inside it, are deleted mid-fade; the pending fade-out
  // must then end without touching them, leaving the guard null.
  hud->hide(true);
  delete content;
  content = nullptr;
  clock.advance(1.0);
  settle();
  EXPECT_TRUE(guard.isNull());
}

}  // namespace
