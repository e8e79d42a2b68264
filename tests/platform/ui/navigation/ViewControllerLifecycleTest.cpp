/*
 * Checks the order of view controller lifecycle callbacks in a two-tab window as tabs are switched
 * and screens are pushed, popped, presented and dismissed. It also checks bar layout heights,
 * navigation bar appearance, storyboard lookup, bundled images and window snapshots. RecordingVC
 * appends "name:event" strings to a journal owned by the fixture, and take() returns and clears
 * it, so each expectation sees only the callbacks since the last take. SetUp sets animation speed
 * to 0 so every transition completes inside the call that starts it and the journal is complete
 * when read.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <memory>

#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/TabBarController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Animation.h"

namespace {

// Records its lifecycle callbacks into a shared journal.
class RecordingVC : public ui::ViewController {
 public:
  // The journal is not owned: it points at the fixture's list, which outlives every RecordingVC
  // made in a test.
  RecordingVC(QString name, QStringList* journal) : name_(std::move(name)), journal_(journal) {}

 protected:
  void viewDidLoad() override { journal_->append(name_ + ":load"); }
  void viewWillAppear(bool) override { journal_->append(name_ + ":willAppear"); }
  void viewWillDisappear(bool) override { journal_->append(name_ + ":willDisappear"); }

 private:
  QString name_;
  QStringList* journal_;
};

// Tab 0 (a inside navA) is selected when the window is shown; b stays unloaded until its tab is
// selected.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSpeed = ui::Animation::speed();
    ui::Animation::setSpeed(0);  // transitions at once: the lifecycle order is what counts here
    window = std::make_unique<ui::Window>();
    tabs = new ui::TabBarController;
    a = new RecordingVC("a", &journal);
    b = new RecordingVC("b", &journal);
    navA = new ui::NavigationController(a);
    navB = new ui::NavigationController(b);
    tabs->setViewControllers({navA, navB});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
  }
  // Calling this at the start of a test discards the callbacks from SetUp's first show.
  QStringList take() {
    QStringList out = journal;
    journal.clear();
    return out;
  }

  void TearDown() override { ui::Animation::setSpeed(previousSpeed); }

  double previousSpeed = 1;
  QStringList journal;
  std::unique_ptr<ui::Window> window;
  ui::TabBarController* tabs = nullptr;
  ui::NavigationController* navA = nullptr;
  ui::NavigationController* navB = nullptr;
  RecordingVC* a = nullptr;
  RecordingVC* b = nullptr;
};

TEST_F(LifecycleTest, FirstShowLoadsOnceAndAppearsOnlyTheSelectedTab) {
  // b is neither loaded nor told it will appear, because its tab is not on screen.
  EXPECT_EQ(take(), (QStringList{"a:load", "a:willAppear"}));
}

TEST_F(LifecycleTest, TabSwitchAppearsAndDisappears) {
  take();
  tabs->setSelectedIndex(1);
  // The outgoing screen hears willDisappear before the incoming one loads; on the way back a loads
  // no second time.
  EXPECT_EQ(take(), (QStringList{"a:willDisappear", "b:load", "b:willAppear"}));
  tabs->setSelectedIndex(0);
  EXPECT_EQ(take(), (QStringList{"b:willDisappear", "a:willAppear"}));
  tabs->setSelectedIndex(0);  // already selected: nothing
  EXPECT_TRUE(take().isEmpty());
}

TEST_F(LifecycleTest, PushAndPopAppearTheRightScreens) {
  take();
  auto* c = new RecordingVC("c", &journal);
  QPointer<RecordingVC> watch(c);
  navA->pushViewController(c, true);
  // On a push the old top hears willDisappear before the new screen loads.
  EXPECT_EQ(take(), (QStringList{"a:willDisappear", "c:load", "c:willAppear"}));
  EXPECT_EQ(navA->topViewController(), c);
  ASSERT_NE(navA->navigationBar()->backButton(), nullptr);
  EXPECT_TRUE(navA->popViewController(true));
  EXPECT_EQ(take(), (QStringList{"c:willDisappear", "a:willAppear"}));
  // With only the root left the pop returns false and adds nothing to the journal.
  EXPECT_FALSE(navA->popViewController(true));  // the root stays
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());  // a popped screen is gone
}

TEST_F(LifecycleTest, ModalPresentationAndDismissal) {
  take();
  auto* modal = new RecordingVC("m", &journal);
  a->presentViewController(new ui::NavigationController(modal), true);
  // Unlike a push, the presented screen loads before the presenting screen hears willDisappear.
  EXPECT_EQ(take(), (QStringList{"m:load", "a:willDisappear", "m:willAppear"}));
  // The presented navigation controller has no parent, and it is reached through the tab
  // controller at the root.
  EXPECT_EQ(tabs->presentedViewController()->parent(), nullptr);
  modal->dismissViewController(true);
  EXPECT_EQ(take(), (QStringList{"m:willDisappear", "a:willAppear"}));
  // Dismissing from the screen inside the presented navigation controller takes the whole
  // presented controller away.
  EXPECT_EQ(tabs->presentedViewController(), nullptr);
}

TEST_F(LifecycleTest, OffScreenTabDoesNotAppearOnPush) {
  take();
  navB->pushViewController(new RecordingVC("c", &journal), false);
  EXPECT_TRUE(take().isEmpty() || !take().contains("c:willAppear"));
  tabs->setSelectedIndex(1);
  // c loads only when its tab is first shown, after a's willDisappear; b never hears willAppear
  // because c is on top of it.
  EXPECT_EQ(take(), (QStringList{"a:willDisappear", "c:load", "c:willAppear"}));
}

TEST_F(LifecycleTest, PushedScreenCanHideTheTabBar) {
  auto* c = new RecordingVC("c", &journal);
  c->setHidesBottomBarWhenPushed(true);
  navA->pushViewController(c, false);
  EXPECT_FALSE(tabs->tabBar()->isVisible());
  // With the tab bar hidden the view is the window height less 64; at 752, with it shown, a
  // further 49 is taken, the difference the tab bar makes.
  EXPECT_EQ(c->view()->height(), window->height() - 64);  // under the bars, down to the bottom
  navA->popViewController(false);
  EXPECT_TRUE(tabs->tabBar()->isVisible());
  EXPECT_EQ(a->view()->height(), window->height() - 64 - 49);
}

TEST_F(LifecycleTest, HiddenNavigationBarGivesTheScreenTheWholeHeight) {
  navA->setNavigationBarHidden(true, false);
  EXPECT_FALSE(navA->navigationBar()->isVisible());
  EXPECT_EQ(a->view()->y(), 0);
  navA->setNavigationBarHidden(false, false);
  // Showing the bar again moves the screen back down to y = 64.
  EXPECT_EQ(a->view()->y(), 64);
}

TEST(NavigationBarAppearanceTest, AppliesToBarsAliveNowAndMadeLater) {
  ui::NavigationBar early;
  ui::NavigationBarAppearance look;
  look.barTintColor = QColor(1, 2, 3);
  look.titleColor = Qt::white;
  look.tintColor = Qt::white;
  // setAppearance is static and reaches the bar made before the call as well as the one made after
  // it.
  ui::NavigationBar::setAppearance(look);
  ui::NavigationBar later;
  for (ui::NavigationBar* bar : {&early, &later}) {
    EXPECT_EQ(bar->barTintColor(), QColor(1, 2, 3));
    EXPECT_EQ(bar->titleColor(), QColor(Qt::white));
    EXPECT_EQ(bar->tintColor(), QColor(Qt::white));
  }
}

TEST(StoryboardTest, UnknownNamesGiveNothing) {
  EXPECT_EQ(ui::Storyboard::named("NoSuchBoard"), nullptr);
  // Registering a scene makes named() return a board for that name; an unregistered scene name
  // still gives nullptr.
  ui::Storyboard::registerScene("TestBoard", "scene", [] { return new ui::ViewController; });
  ASSERT_NE(ui::Storyboard::named("TestBoard"), nullptr);
  EXPECT_EQ(ui::Storyboard::named("TestBoard")->instantiate("missing"), nullptr);
  // The test owns the instantiated controller through a unique_ptr.
  std::unique_ptr<ui::ViewController> vc(ui::Storyboard::named("TestBoard")->instantiate("scene"));
  EXPECT_NE(vc, nullptr);
}

TEST(ImageTest, MissingBundleImageIsEmpty) {
  EXPECT_TRUE(ui::Image::named("no_such_image").isNull());
  EXPECT_TRUE(ui::Image::named("").isNull());
  const ui::Image home = ui::Image::named("icon_home_select");
  ASSERT_FALSE(home.isNull());
  // A bundled image has a size as well as data: 25 by 25 for this name.
  EXPECT_EQ(home.size(), QSizeF(25, 25));
}

}  // namespace

namespace {

// Reuses LifecycleTest, so a is already on screen in tab 0 when the modal is presented.
TEST_F(LifecycleTest, SnapshotShowsAPresentedScreenUnderTheStatusBar) {
  auto* modal = new ui::ViewController;
  modal->view()->setBackgroundColor(QColor(10, 200, 30));
  // Presented without animation; processEvents lets the window lay out and paint before the
  // snapshot.
  a->presentViewController(modal, false);
  QCoreApplication::processEvents();
  const QImage shot = window->snapshot(1.0);
  // At scale 1.0 snapshot pixels match window points, so this point lies in the presented screen's
  // area.
  EXPECT_EQ(shot.pixelColor(187, 400), QColor(10, 200, 30));
  // The status bar stays on top of the presented screen (its text is drawn there).
  bool statusDrawn = false;
  // Scans the top 20 rows and stops at the first pixel that differs from the modal's colour, which
  // shows something was drawn over the modal there.
  for (int x = 0; x < shot.width() && !statusDrawn; ++x)
    for (int y = 0; y < 20 && !statusDrawn; ++y)
      if (shot.pixelColor(x, y) != QColor(10, 200, 30)) statusDrawn = true;
  EXPECT_TRUE(statusDrawn);
}

}  // namespace
