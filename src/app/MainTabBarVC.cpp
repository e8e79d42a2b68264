/*
 * Styles the root tab bar when its view loads: the selected colour and image of each tab first,
 * then the shared navigation-bar appearance and the status bar.
 */
#include "app/MainTabBarVC.h"

#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Style.h"

const QStringList& MainTabBarVC::selectedImageNames() {
  // Ordered by tab index; the function-local static is built on the first call.
  static const QStringList names = {"icon_home_select", "icon_mall_select", "icon_order_select", "icon_my_select"};
  return names;
}

void MainTabBarVC::viewDidLoad() {
  ui::TabBarController::viewDidLoad();

  // Tabs beyond the known images keep their plain look.
  ui::TabBar* bar = tabBar();
  const QStringList& images = selectedImageNames();
  for (int i = 0; i < bar->count() && i < images.size(); ++i) {
    ui::TabBarItem* item = bar->itemAt(i);
    item->selectedTitleColor = ui::Colors::accent();
    item->selectedImage = ui::Image::named(images[i]);
  }
  // Repaints the bar so the changed items show.
  bar->update();

  // Copies the global appearance, changes its colours and writes it back, so every navigation bar
  // made from it takes these colours.
  ui::NavigationBarAppearance look = ui::NavigationBar::appearance();
  look.barTintColor = ui::Colors::accent();
  look.titleColor = Qt::white;
  look.tintColor = Qt::white;
  ui::NavigationBar::setAppearance(look);

  // Skipped when there is no key window yet.
  if (ui::Window* w = ui::Window::keyWindow()) w->setStatusBarStyle(ui::StatusBarStyle::LightContent);
}
