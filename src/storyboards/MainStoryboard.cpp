// The main scene: the window's root tab bar with one navigation controller
// per tab, in the order Home, Mall, Orders, My, with their titles and plain
// tab images.

#include "app/MainTabBarVC.h"
#include "storyboards/Storyboards.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"

namespace storyboards {

namespace {

struct Tab {
  const char* title;
  const char* image;
  const char* storyboard;  // whose initial scene is the tab's root
};
constexpr Tab kTabs[] = {
    {"首页", "icon_home", kHome},
    {"商城", "icon_mall", kMall},
    {"订单", "icon_order", kOrders},
    {"我的", "icon_my", kMy},
};

ui::ViewController* makeMainTabBar() {
  auto* tabs = new MainTabBarVC;
  QList<ui::ViewController*> children;
  for (const Tab& tab : kTabs) {
    const QString title = QString::fromUtf8(tab.title);
    ui::Storyboard* board = ui::Storyboard::named(QString::fromLatin1(tab.storyboard));
    ui::ViewController* root = board ? board->instantiateInitial() : nullptr;
    if (!root) {
      qCritical("no initial scene in storyboard %s", tab.storyboard);
      continue;
    }
    root->tabBarItem().title = title;
    root->tabBarItem().image = ui::Image::named(QString::fromLatin1(tab.image));
    children.append(new ui::NavigationController(root));
  }
  tabs->setViewControllers(children);
  return tabs;
}

}  // namespace

void registerMain() { registerScene(kMainTabBarVC, makeMainTabBar, /*initial=*/true); }

}  // namespace storyboards
