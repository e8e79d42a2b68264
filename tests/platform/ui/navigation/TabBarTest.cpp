// The tab bar against the screens it shows: replacing a tab's root screen,
// replacing the tabs and deleting a tab's controller leave the bar drawing
// the items of the screens that are there now (and nothing of those gone).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <memory>

#include "UiTestHelpers.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/TabBarController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Animation.h"

namespace {

ui::ViewController* titledRoot(const QString& tabTitle) {
  auto* vc = new ui::ViewController;
  vc->tabBarItem().title = tabTitle;
  return vc;
}

class TabBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSpeed = ui::Animation::speed();
    ui::Animation::setSpeed(0);
    build();
  }
  // A window whose root has the tabs "one", "two", "three" (a fresh one each time).
  void build() {
    window.reset();
    navs.clear();
    window = std::make_unique<ui::Window>();
    tabs = new ui::TabBarController;
    for (const char* title : {"one", "two", "three"}) navs.append(new ui::NavigationController(titledRoot(title)));
    tabs->setViewControllers({navs[0], navs[1], navs[2]});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    bar = tabs->tabBar();
  }
  void TearDown() override {
    window.reset();
    ui::Animation::setSpeed(previousSpeed);
  }
  // Runs the deletions that were asked for with deleteLater.
  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QStringList titles() const {
    QStringList out;
    for (int i = 0; i < bar->count(); ++i) out << (bar->itemAt(i) ? bar->itemAt(i)->title : QStringLiteral("-"));
    return out;
  }
  // Draws the bar as the window would.
  void draw() const { ui::test::grabImage(bar); }

  double previousSpeed = 1;
  std::unique_ptr<ui::Window> window;
  ui::TabBarController* tabs = nullptr;
  QList<ui::NavigationController*> navs;
  ui::TabBar* bar = nullptr;
};

TEST_F(TabBarTest, NewRootOfATabsStackIsShownAndTheOldOneIsNotRead) {
  QPointer<ui::ViewController> oldRoot = navs[0]->rootViewController();
  ui::ViewController* newRoot = titledRoot("fresh");
  navs[0]->setViewControllers({newRoot}, false);
  settle();
  ASSERT_TRUE(oldRoot.isNull()) << "the replaced root is deleted";
  EXPECT_EQ(bar->itemAt(0), &newRoot->tabBarItem());
  EXPECT_EQ(titles(), (QStringList{"fresh", "two", "three"}));
  draw();  // reads every item: none of the deleted root
}

TEST_F(TabBarTest, DeletedTabLeavesTheBarAndTheSelectionFollows) {
  struct Case {
    int selected;
    int deleted;
    QStringList titles;
    int selectedAfter;
    int shownAfter;  // index into navs of the controller on screen afterwards
  };
  const Case cases[] = {
      {0, 2, {"one", "two"}, 0, 0},    // after the selected tab
      {2, 0, {"two", "three"}, 1, 2},  // before it: the same tab stays selected
      {1, 1, {"one", "three"}, 1, 2},  // the selected one: its neighbour takes over
      {2, 2, {"one", "two"}, 1, 1},    // the selected last one: the new last takes over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    build();
    tabs->setSelectedIndex(c.selected);
    delete navs[c.deleted];
    EXPECT_EQ(tabs->viewControllers().size(), 2);
    EXPECT_EQ(titles(), c.titles);
    EXPECT_EQ(tabs->selectedIndex(), c.selectedAfter);
    EXPECT_EQ(bar->selectedIndex(), c.selectedAfter);
    ASSERT_EQ(tabs->selectedViewController(), navs[c.shownAfter]);
    EXPECT_TRUE(navs[c.shownAfter]->view()->isVisible());
    draw();
  }
}

TEST_F(TabBarTest, ReplacedTabsAreDrawnFromTheNewControllersOnly) {
  tabs->setSelectedIndex(1);
  ui::NavigationController* shownBefore = navs[1];
  auto* fresh = new ui::NavigationController(titledRoot("fresh"));
  tabs->setViewControllers({navs[0], fresh});
  EXPECT_EQ(titles(), (QStringList{"one", "fresh"}));
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_FALSE(shownBefore->view()->isVisible()) << "the screen of the tab that went is no longer on show";
  EXPECT_TRUE(navs[0]->view()->isVisible());
  // The tabs that went are still owned by the tab controller; deleting them
  // touches nothing the bar reads.
  delete navs[2];
  delete shownBefore;
  EXPECT_EQ(titles(), (QStringList{"one", "fresh"}));
  draw();
}

TEST_F(TabBarTest, ItemsChangedThroughTheBarBelongToTheTabsRoot) {
  bar->itemAt(1)->selectedTitleColor = Qt::red;
  EXPECT_EQ(navs[1]->rootViewController()->tabBarItem().selectedTitleColor, QColor(Qt::red));
  EXPECT_EQ(bar->itemAt(3), nullptr);
  EXPECT_EQ(bar->itemAt(-1), nullptr);
}

}  // namespace
