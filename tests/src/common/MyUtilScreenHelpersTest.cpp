/*
 * Tests MyUtil's screen helpers: text toasts, long toasts, the delayed alert, the login
 * presentation, the animation frame lists and the camera and album permission mapping.
 * `base::ScopedManualClock` makes timers fire only when the test advances the clock, so exact
 * edges such as 0.999 s versus 1.0 s can be checked. `flushDeletes` runs pending deferred
 * deletions, and `QPointer` then shows whether a toast or alert object is really gone. `toastsOf`
 * counts only text-mode HUDs on a view.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "WidgetsGallery.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "account/LoginVC.h"
#include "common/MyUtil.h"
#include "util/Permissions.h"
#include "ui/overlays/AlertView.h"
#include "ui/navigation/NavigationController.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/Window.h"

namespace {

// Runs pending `deleteLater` deletions now. Without it, a removed toast object would still exist
// and its `QPointer` would not be null.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Keeps only text-mode HUDs, so a HUD in another mode on the same view is not counted as a toast.
QList<ui::ProgressHud*> toastsOf(QWidget* view) {
  QList<ui::ProgressHud*> out;
  for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(view)) {
    if (hud->mode() == ui::ProgressHud::Mode::Text) out.append(hud);
  }
  return out;
}

// A plain titled screen.
class ProbeScreen : public ui::ViewController {
 public:
  explicit ProbeScreen(const QString& title) { setTitle(title); }
};

TEST(MyUtilToastTest, ShowsTheTextAndIsRemovedAtOneSecondNotBefore) {
  base::ScopedManualClock clock;
  ui::View screen(QRectF(0, 0, 375, 603), nullptr);
  screen.show();
  MyUtil::showHud(&screen, QStringLiteral("网络异常"));

  QList<ui::ProgressHud*> toasts = toastsOf(&screen);
  ASSERT_EQ(toasts.size(), 1);
  QPointer<ui::ProgressHud> toast = toasts.first();
  EXPECT_EQ(toast->labelText(), QStringLiteral("网络异常"));
  EXPECT_EQ(toast->geometry(), screen.rect()) << "the toast covers the view it was shown over";

  // At 0.999 s the toast is still shown. At exactly 1.0 s it must be gone.
  clock.advance(0.999);
  flushDeletes();
  ASSERT_FALSE(toast.isNull());
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(toastsOf(&screen).size(), 1);

  clock.advance(0.001);
  // The toast leaves the view at once, but the object itself is only deleted by the flush that
  // follows.
  EXPECT_TRUE(toastsOf(&screen).isEmpty()) << "taken off the view at once, without a fade";
  flushDeletes();
  EXPECT_TRUE(toast.isNull());
}

TEST(MyUtilToastTest, TwoToastsEachLiveTheirOwnSecondAndAViewTornDownEarlyIsFine) {
  base::ScopedManualClock clock;
  ui::View screen(QRectF(0, 0, 375, 603), nullptr);
  MyUtil::showHud(&screen, QStringLiteral("one"));
  clock.advance(0.5);
  // Toast "one" starts at 0 s and "two" at 0.5 s. At 1.0 s only "two" is left, and at 1.5 s
  // neither is.
  MyUtil::showHud(&screen, QStringLiteral("two"));
  EXPECT_EQ(toastsOf(&screen).size(), 2);
  clock.advance(0.5);
  ASSERT_EQ(toastsOf(&screen).size(), 1);
  EXPECT_EQ(toastsOf(&screen).first()->labelText(), QStringLiteral("two"));
  clock.advance(0.5);
  EXPECT_TRUE(toastsOf(&screen).isEmpty());

  auto* doomed = new ui::View(QRectF(0, 0, 100, 100), nullptr);
  MyUtil::showHud(doomed, QStringLiteral("bye"));
  // The view, and the toast with it, are deleted while the toast's one-second removal is still
  // pending.
  delete doomed;
  clock.advance(2.0);  // the pending removal must not touch the deleted toast
  // After advancing past the removal time, no timer is left pending.
  EXPECT_EQ(clock.clock().pendingCount(), 0u);
}

TEST(MyUtilToastTest, LongHudStays) {
  base::ScopedManualClock clock;
  ui::View screen(QRectF(0, 0, 375, 603), nullptr);
  MyUtil::showLongHud(&screen, QStringLiteral("long"));
  // Even after 60 s the long toast is still there, so it has no timed removal.
  clock.advance(60);
  flushDeletes();
  ASSERT_EQ(toastsOf(&screen).size(), 1);
  EXPECT_EQ(toastsOf(&screen).first()->labelText(), QStringLiteral("long"));
}

TEST(MyUtilDelayAlertTest, ShowsAtPointFourSecondsOverTheScreenBeneathAfterAPop) {
  base::ScopedManualClock clock;
  // A speed of 0 makes transitions instant, so push, pop and dismiss finish without advancing the
  // clock.
  widgetstest::ScopedAnimationSpeed instant(0);
  ui::Window window;
  auto* home = new ProbeScreen(QStringLiteral("home"));
  auto* nav = new ui::NavigationController(home);
  window.setRootViewController(nav);
  window.makeKeyAndVisible();
  QPointer<ProbeScreen> form = new ProbeScreen(QStringLiteral("form"));
  nav->pushViewController(form, false);
  ASSERT_EQ(nav->topViewController(), form.data());

  // The screen builds its success alert, hands it over and pops itself.
  auto* alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("提交成功"), nullptr, QStringLiteral("确定"));
  QPointer<ui::AlertView> kept(alert);
  MyUtil::showDelayAlert(alert);
  // The form that built the alert is popped and deleted before the alert appears, so the alert
  // must outlive it.
  nav->popViewController(false);
  flushDeletes();
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(nav->topViewController(), home);

  // At 0.399 s the alert is not showing. At 0.4 s it is.
  clock.advance(0.399);
  ASSERT_FALSE(kept.isNull()) << "the alert is kept until it shows";
  EXPECT_FALSE(kept->isShowing());
  EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());

  clock.advance(0.001);
  ASSERT_FALSE(kept.isNull());
  EXPECT_TRUE(kept->isShowing());
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
  EXPECT_EQ(kept->parentWidget(), window.overlayLayer()) << "above the whole window, over the screen beneath";
  EXPECT_EQ(nav->topViewController(), home);

  kept->tapButtonAtIndex(0);
  // After the button is tapped, one second lets the dismissal finish. The flush then deletes the
  // alert.
  clock.advance(1.0);
  flushDeletes();
  EXPECT_TRUE(kept.isNull());
}

TEST(MyUtilLoginTest, PresentsANavigationControllerRootedAtTheLoginScene) {
  widgetstest::ScopedAnimationSpeed instant(0);
  ui::Window window;
  auto* home = new ProbeScreen(QStringLiteral("home"));
  auto* nav = new ui::NavigationController(home);
  window.setRootViewController(nav);
  window.makeKeyAndVisible();

  MyUtil::showLoginVC(home);
  ui::ViewController* presented = home->presentedViewController();
  // The presented controller is looked up on the screen first and then on its navigation
  // controller, so either place passes.
  if (!presented) presented = nav->presentedViewController();
  ASSERT_NE(presented, nullptr);
  auto* loginNav = qobject_cast<ui::NavigationController*>(presented);
  ASSERT_NE(loginNav, nullptr) << "the login screen comes inside its own navigation controller";
  ASSERT_NE(loginNav, nav);
  ui::ViewController* root = loginNav->rootViewController();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(qobject_cast<LoginVC*>(root), nullptr) << "the root is the screen of the Other/loginVC scene";
  EXPECT_EQ(loginNav->viewControllers().size(), 1);
}

TEST(MyUtilFramesTest, IdleFramesAlternateStartingWithNoSmokeTwo) {
  const QList<ui::Image> frames = MyUtil::getIdleImages();
  // There are 60 frames alternating between two images. Even indices use `car_nosmoke2` and odd
  // indices `car_nosmoke1`, so frame 0 is the second image.
  ASSERT_EQ(frames.size(), 60);
  const ui::Image one = ui::Image::named(QStringLiteral("car_nosmoke1"));
  const ui::Image two = ui::Image::named(QStringLiteral("car_nosmoke2"));
  ASSERT_FALSE(one.isNull());
  ASSERT_FALSE(two.isNull());
  // The two images must differ, or the alternation check below could not tell them apart.
  ASSERT_NE(one.pixels(), two.pixels());
  for (int i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].pixels(), (i % 2 == 0 ? two : one).pixels()) << "frame " << i;
  }
}

TEST(MyUtilFramesTest, RefreshingFramesAreCarOneToFour) {
  const QList<ui::Image> frames = MyUtil::getRefreshingImages();
  ASSERT_EQ(frames.size(), 4);
  for (int i = 0; i < 4; ++i) {
    // Frame i must be `car` followed by i+1, so the frames run from car1 to car4 in order.
    const ui::Image expected = ui::Image::named(QStringLiteral("car%1").arg(i + 1));
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(frames[i].pixels(), expected.pixels()) << i;
  }
}

TEST(PermissionsTest, RefusedOnlyWhenRestrictedOrDenied) {
  using S = ui::ImagePicker::AuthorizationStatus;
  struct Case {
    S status;
    bool allowed;
  } cases[] = {{S::NotDetermined, true}, {S::Authorized, true}, {S::Restricted, false}, {S::Denied, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Permissions::canUseCamera(c.status), c.allowed) << int(c.status);
    EXPECT_EQ(Permissions::canUseAlbum(c.status), c.allowed) << int(c.status);
  }
  // The overloads without arguments must agree with the ones given the current system status.
  EXPECT_EQ(Permissions::canUseCamera(), Permissions::canUseCamera(ui::ImagePicker::cameraAuthorizationStatus()));
  EXPECT_EQ(Permissions::canUseAlbum(), Permissions::canUseAlbum(ui::ImagePicker::albumAuthorizationStatus()));
}

}  // namespace
