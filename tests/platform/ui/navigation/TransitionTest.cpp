// Screen transitions as on the phone: pushes slide in from the right, pops
// slide back out, modal screens rise from the bottom and sink back, over
// 0.3 s of the clock; the window takes no clicks meanwhile; at animation
// speed 0 everything happens at once. The window keeps the phone's size.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <memory>

#include "WindowInput.h"
#include "base/Clock.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/ViewController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Animation.h"
#include "ui/views/Button.h"
#include "ui/views/Metrics.h"

namespace {

// A screen with one full-width button that counts its taps.
class CountingVC : public ui::ViewController {
 public:
  int taps = 0;
  ui::Button* button = nullptr;

 protected:
  void viewDidLoad() override {
    view()->setBackgroundColor(Qt::white);
    button = new ui::Button(QRectF(0, 100, ui::metrics::kScreenWidth, 60), view());
    button->setTitle(QStringLiteral("go"));
    button->addTarget(this, [this] { ++taps; });
  }
};

// Animations run at speed 1 against a manual clock, so each test steps the 0.3 s transitions by
// hand through advance().
class TransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSpeed = ui::Animation::speed();
    // Speed is static, so the earlier value is saved above and restored in TearDown.
    ui::Animation::setSpeed(1.0);
    window = std::make_unique<ui::Window>();
    root = new CountingVC;
    nav = new ui::NavigationController(root);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    // The window goes first, then deferred deletions are flushed so objects scheduled with
    // deleteLater during the test are deleted before the next one starts.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::Animation::setSpeed(previousSpeed);
  }
  // Moving the manual clock drives the animations; the flush afterwards lets a QPointer show that
  // a screen was deleted when its transition ended.
  void advance(double seconds) {
    clock.advance(seconds);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Where a screen's view is in the window now.
  QPointF placeOf(ui::ViewController* vc) const { return vc->view()->mapTo(window.get(), QPoint(0, 0)); }

  // Declared before window, so member destruction order destroys the clock after the window.
  base::ScopedManualClock clock;
  double previousSpeed = 1;
  std::unique_ptr<ui::Window> window;
  CountingVC* root = nullptr;
  ui::NavigationController* nav = nullptr;
};

TEST_F(TransitionTest, PushSlidesInFromTheRightAndPopSlidesBack) {
  const qreal width = window->width();
  auto* next = new CountingVC;
  nav->pushViewController(next, true);
  EXPECT_EQ(nav->topViewController(), next) << "the stack changes at once";
  EXPECT_TRUE(window->isInTransition());
  // 0.15 s is half of the 0.3 s push, so the incoming screen lies strictly between x = 0 and the
  // window width.
  advance(0.15);
  const QPointF mid = placeOf(next);
  EXPECT_GT(mid.x(), 0);
  EXPECT_LT(mid.x(), width);
  EXPECT_TRUE(root->view()->isVisible()) << "the screen below shows beside the one coming in";
  EXPECT_LT(placeOf(root).x(), 0) << "and drifts to the left";
  // 0.15 + 0.2 = 0.35 s is past the 0.3 s end, so the transition is over and the covered screen is
  // hidden.
  advance(0.2);
  EXPECT_FALSE(window->isInTransition());
  EXPECT_EQ(placeOf(next).x(), 0);
  EXPECT_FALSE(root->view()->isVisible());

  QPointer<CountingVC> popped(next);
  EXPECT_TRUE(nav->popViewController(true));
  advance(0.15);
  // At 0.15 s into the pop the screen is still alive; only after 0.35 s and the flush in advance
  // does the pointer become null.
  ASSERT_FALSE(popped.isNull()) << "kept while it slides out";
  EXPECT_GT(placeOf(next).x(), 0);
  EXPECT_LT(placeOf(next).x(), width);
  EXPECT_TRUE(root->view()->isVisible());
  advance(0.2);
  EXPECT_TRUE(popped.isNull());
  EXPECT_EQ(placeOf(root).x(), 0);
  EXPECT_FALSE(window->isInTransition());
}

TEST_F(TransitionTest, ModalScreensRiseFromTheBottomAndSinkBack) {
  const qreal height = window->height();
  auto* modal = new CountingVC;
  root->presentViewController(modal, true);
  EXPECT_TRUE(window->isInTransition());
  advance(0.15);
  EXPECT_GT(placeOf(modal).y(), 0);
  EXPECT_LT(placeOf(modal).y(), height);
  EXPECT_EQ(placeOf(modal).x(), 0);
  advance(0.2);
  EXPECT_EQ(placeOf(modal).y(), 0);
  EXPECT_FALSE(window->isInTransition());

  QPointer<CountingVC> gone(modal);
  bool completed = false;
  // presentedViewController is cleared at once, but the completion runs only when the sinking
  // animation ends.
  modal->dismissViewController(true, [&] { completed = true; });
  EXPECT_EQ(root->presentedViewController(), nullptr);
  advance(0.15);
  ASSERT_FALSE(gone.isNull());
  EXPECT_GT(placeOf(modal).y(), 0);
  EXPECT_FALSE(completed);
  advance(0.2);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(gone.isNull());
  EXPECT_FALSE(window->modalLayer()->isVisible());
}

TEST_F(TransitionTest, ClicksDuringATransitionAreDropped) {
  // Where both screens have their button once in place.
  const QPointF point = root->button->mapTo(window.get(), QRectF(root->button->rect()).center());
  auto* next = new CountingVC;
  nav->pushViewController(next, true);
  // The double click at 0 s and the click at 0.2 s both fall inside the 0.3 s push, so neither
  // screen counts a tap.
  ui::test::doubleClickInWindow(window.get(), point);  // over the screen going away
  advance(0.2);
  ui::test::clickInWindow(window.get(), point);  // over the one coming in
  EXPECT_EQ(next->taps, 0);
  EXPECT_EQ(root->taps, 0);
  advance(0.15);
  // At 0.35 s the push is over.
  ui::test::clickInWindow(next->button);
  EXPECT_EQ(next->taps, 1) << "the window takes clicks again";
}

TEST_F(TransitionTest, AtSpeedZeroEveryTransitionIsImmediate) {
  ui::Animation::setSpeed(0);
  // Counted before any transition, so only waits added by the push, pop and presentation below
  // would change it.
  const std::size_t waiting = clock.clock().pendingCount();  // the status bar's next minute
  auto* next = new CountingVC;
  QPointer<CountingVC> watch(next);
  nav->pushViewController(next, true);
  EXPECT_FALSE(window->isInTransition());
  EXPECT_EQ(placeOf(next).x(), 0);
  ui::test::clickInWindow(next->button);
  EXPECT_EQ(next->taps, 1);
  nav->popViewController(true);
  // The pop finishes at once at speed 0: flushing deferred deletions, with no clock advance,
  // already deletes the popped screen.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
  auto* modal = new CountingVC;
  root->presentViewController(modal, true);
  EXPECT_FALSE(window->isInTransition());
  EXPECT_EQ(placeOf(modal).y(), 0);
  EXPECT_EQ(clock.clock().pendingCount(), waiting) << "no transition waits on the clock";
}

TEST_F(TransitionTest, TheWindowKeepsThePhoneSize) {
  const QSize phone(int(ui::metrics::kScreenWidth), int(ui::metrics::kScreenHeight));
  // Minimum and maximum both equal the phone size, so the 500x900 resize below leaves the size
  // unchanged once events are processed.
  EXPECT_EQ(window->minimumSize(), phone);
  EXPECT_EQ(window->maximumSize(), phone);
  window->resize(500, 900);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->size(), phone);
}

}  // namespace
