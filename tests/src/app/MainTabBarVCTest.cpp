/*
 * Tests the main tab screen built from the main storyboard and the app delegate's launch.
 * `MainFrameTest` makes the main window, shows it and takes its root as the tab controller. Its
 * tests then check the four tabs' titles and images, the selected-image mapping by index, the
 * accent navigation bars, and the accent drawn over the selected tab in a snapshot. Separate tests
 * build a tab controller with six children, which is more than there are selected images. Others
 * check that launch registers the map key and adds nothing to the window even when the tour
 * variable is set.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <memory>

#include "app/AppConfig.h"
#include "app/AppDelegate.h"
#include "app/MainTabBarVC.h"
#include "map/MapServices.h"
#include "storyboards/Storyboards.h"
#include "ui/navigation/ApplicationMain.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Window.h"

namespace {

// The accent colour expected on selected tab titles and bar tints. The pixel test matches it
// within 11 per channel.
const QColor kAccent(244, 101, 33);

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window is owned by the fixture. If its root is not a `MainTabBarVC`, the ASSERT ends the
    // test before any test body runs.
    window.reset(ui::makeMainWindow(storyboards::kMain));
    window->makeKeyAndVisible();
    tabs = qobject_cast<MainTabBarVC*>(window->rootViewController());
    ASSERT_NE(tabs, nullptr);
  }
  std::unique_ptr<ui::Window> window;
  // A plain pointer to the window's root controller, which is not deleted here.
  MainTabBarVC* tabs = nullptr;
};

TEST_F(MainFrameTest, FourTabsInOrderWithTheirTitles) {
  ui::TabBar* bar = tabs->tabBar();
  ASSERT_EQ(bar->count(), 4);
  const QStringList titles = {"首页", "商城", "订单", "我的"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bar->itemAt(i)->title, titles[i]);
    EXPECT_FALSE(bar->itemAt(i)->image.isNull()) << i;
    EXPECT_NE(qobject_cast<ui::NavigationController*>(tabs->viewControllers()[i]), nullptr);
  }
}

TEST_F(MainFrameTest, EachTabTakesTheSelectedImageOfItsIndexAndTheAccentTitle) {
  ui::TabBar* bar = tabs->tabBar();
  for (int i = 0; i < bar->count(); ++i) {
    const ui::TabBarItem* item = bar->itemAt(i);
    EXPECT_EQ(item->selectedTitleColor, kAccent);
    // Tab i takes the selected image named at index i of `selectedImageNames`.
    const ui::Image expected = ui::Image::named(MainTabBarVC::selectedImageNames()[i]);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(item->selectedImage.pixels(), expected.pixels()) << i;
    // An invalid colour means no per-item title colour is set.
    EXPECT_FALSE(item->titleColor.isValid());  // unselected tabs keep the bar's default look
  }
}

TEST_F(MainFrameTest, NavigationBarsAreAccentWithWhiteTitleAndTintIncludingLaterOnes) {
  auto* nav = qobject_cast<ui::NavigationController*>(tabs->viewControllers()[0]);
  ui::NavigationBar* bar = nav->navigationBar();
  EXPECT_EQ(bar->barTintColor(), kAccent);
  EXPECT_EQ(bar->titleColor(), QColor(Qt::white));
  EXPECT_EQ(bar->tintColor(), QColor(Qt::white));
  // A navigation controller created outside the tab tree still gets the accent bar tint.
  ui::NavigationController later(new ui::ViewController);
  EXPECT_EQ(later.navigationBar()->barTintColor(), kAccent);
  EXPECT_EQ(window->statusBarStyle(), ui::StatusBarStyle::LightContent);
}

TEST_F(MainFrameTest, SelectedTabIsDrawnInTheAccentColour) {
  tabs->setSelectedIndex(2);
  const QImage shot = window->snapshot(1.0);
  ui::TabBar* bar = tabs->tabBar();
  // `itemRect` is in the bar's coordinates. It is moved by the bar's position in the window so it
  // can index the window snapshot.
  const QRectF item = bar->itemRect(2).translated(bar->mapTo(window.get(), QPoint(0, 0)));
  int accentPixels = 0;
  for (int y = int(item.top()); y < int(item.bottom()); ++y)
    for (int x = int(item.left()); x < int(item.right()); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (std::abs(c.red() - 244) < 12 && std::abs(c.green() - 101) < 12 && std::abs(c.blue() - 33) < 12) ++accentPixels;
    }
  // More than 40 accent pixels inside the third tab's rectangle shows the selection is drawn in
  // the accent colour.
  EXPECT_GT(accentPixels, 40);
  QDir().mkpath(ORVANE_SCREENSHOT_DIR);
  // Switching back to the first tab before the scale-2 snapshot saves the screenshot with the home
  // tab selected.
  tabs->setSelectedIndex(0);
  window->snapshot(2.0).save(QString(ORVANE_SCREENSHOT_DIR) + "/main-frame.png");
}

TEST(MainTabBarVCTest, MoreTabsThanImagesDoNotOverrun) {
  ui::Window window;
  auto* tabs = new MainTabBarVC;
  QList<ui::ViewController*> children;
  for (int i = 0; i < 6; ++i) children.append(new ui::NavigationController(new ui::ViewController));
  tabs->setViewControllers(children);
  window.setRootViewController(tabs);
  ASSERT_EQ(tabs->tabBar()->count(), 6);
  // Index 3 is the last tab with a selected image. Indices 4 and 5 get none instead of reading
  // past the list of names.
  EXPECT_FALSE(tabs->tabBar()->itemAt(3)->selectedImage.isNull());
  EXPECT_TRUE(tabs->tabBar()->itemAt(4)->selectedImage.isNull());
  EXPECT_TRUE(tabs->tabBar()->itemAt(5)->selectedImage.isNull());
}

TEST(AppDelegateTest, LaunchRegistersTheMapKeyAndNothingElse) {
  AppDelegate delegate;
  EXPECT_TRUE(delegate.didFinishLaunching());
  const QString key = map::Services::shared().apiKey();
  EXPECT_EQ(key, AppConfig::mapApiKey());
  // The registered key must equal the configured one and be exactly 32 lowercase hex characters.
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(key).hasMatch());
}

// The memory benchmark's walk is started by main, never by the launch, even
// when the environment asks for it.
TEST(AppDelegateTest, LaunchStartsNoBenchmarkTourOverTheWindow) {
  qputenv("ORVANE_MEMORY_TOUR", "1");
  std::unique_ptr<ui::Window> window(ui::makeMainWindow(storyboards::kMain));
  const QObjectList before = window->children();
  AppDelegate delegate;
  delegate.window = window.get();
  EXPECT_TRUE(delegate.didFinishLaunching());
  // The list of the window's children is compared before and after launch, so any object the
  // launch adds to the window fails the test.
  EXPECT_EQ(window->children(), before);
  // The variable is cleared again so later tests start without it.
  qunsetenv("ORVANE_MEMORY_TOUR");
}

}  // namespace
