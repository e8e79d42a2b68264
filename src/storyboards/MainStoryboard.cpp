// The main scene: the window's root tab bar with one navigation controller
// per tab, in the order Home, Mall, Orders, My, with their titles and plain
// tab images.

#include "account/Session.h"
#include "app/MainTabBarVC.h"
#include "common/MyUtil.h"
#include "storyboards/Storyboards.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Metrics.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"

namespace storyboards {

namespace {

struct Tab {
  const char* title;
  const char* image;
};
constexpr Tab kTabs[] = {
    {"首页", "icon_home"},
    {"商城", "icon_mall"},
    {"订单", "icon_order"},
    {"我的", "icon_my"},
};

// A tab's root until its own screen exists: a titled, empty screen.
ui::ViewController* makePlainRoot(const QString& title) {
  auto* vc = new ui::ViewController;
  vc->setTitle(title);
  vc->setSceneBuilder([](ui::View* root) { root->setBackgroundColor(QColor(240, 240, 240)); });
  return vc;
}

// Temporary, until the My page exists: a row on the My tab's placeholder that
// opens personal info (or the login flow when logged out).
void addPersonalInfoRow(ui::ViewController* root) {
  root->setSceneBuilder([root](ui::View* view) {
    view->setBackgroundColor(ui::Colors::groupBackground());
    auto* row = new ui::Button(QRectF(0, 15, ui::metrics::kScreenWidth, 44), view);
    row->setBackgroundColor(Qt::white);
    row->setTitle(QStringLiteral("个人信息"));
    row->setTitleFont(ui::Font::system(16));
    row->setTitleColor(ui::Colors::text());
    row->setContentHorizontalAlignment(Qt::AlignLeft);
    row->setContentEdgeInsets(QMarginsF(15, 0, 0, 0));
    row->addTarget(root, [root] {
      if (!Session::isLoggedIn()) {
        MyUtil::showLoginVC(root);
        return;
      }
      ui::ViewController* info = ui::Storyboard::named(QStringLiteral("My"))->instantiate(QStringLiteral("myInfoVC"));
      if (info && root->navigationController()) root->navigationController()->pushViewController(info, true);
    });
  });
}

ui::ViewController* makeMainTabBar() {
  auto* tabs = new MainTabBarVC;
  QList<ui::ViewController*> children;
  for (const Tab& tab : kTabs) {
    const QString title = QString::fromUtf8(tab.title);
    ui::ViewController* root = makePlainRoot(title);
    root->tabBarItem().title = title;
    root->tabBarItem().image = ui::Image::named(QString::fromLatin1(tab.image));
    if (QLatin1String(tab.image) == QLatin1String("icon_my")) addPersonalInfoRow(root);
    children.append(new ui::NavigationController(root));
  }
  tabs->setViewControllers(children);
  return tabs;
}

}  // namespace

void registerMain() { ui::Storyboard::registerScene(kMain, "mainTabBarVC", makeMainTabBar, /*initial=*/true); }

}  // namespace storyboards
