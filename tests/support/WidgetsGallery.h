#pragma once
// A phone screen for the widget gallery: a key window whose root is a
// navigation controller (accent bar, white title, as in the app) showing one
// titled screen; tests put widgets on the screen's view and save the window.

#include <QDir>
#include <QImage>
#include <QString>

#include <memory>

#include "ui/views/Animation.h"
#include "ui/views/Colors.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/ViewController.h"
#include "ui/navigation/Window.h"

namespace widgetstest {

class GalleryScreen {
 public:
  explicit GalleryScreen(const QString& title, const QColor& background = ui::Colors::groupBackground()) {
    ui::NavigationBarAppearance look = ui::NavigationBar::appearance();
    look.barTintColor = ui::Colors::accent();
    look.titleColor = Qt::white;
    look.tintColor = Qt::white;
    ui::NavigationBar::setAppearance(look);
    window = std::make_unique<ui::Window>();
    screen = new ui::ViewController;
    screen->setTitle(title);
    screen->setSceneBuilder([background](ui::View* root) { root->setBackgroundColor(background); });
    nav = new ui::NavigationController(screen);
    window->setRootViewController(nav);
    window->setStatusBarStyle(ui::StatusBarStyle::LightContent);
    window->makeKeyAndVisible();
    view()->layoutIfNeeded();
  }

  ui::View* view() { return screen->view(); }

  // Writes ORVANE_SCREENSHOT_DIR/<name> at 2x; returns the path.
  QString save(const QString& name) {
    QDir().mkpath(ORVANE_SCREENSHOT_DIR);
    const QString path = QString(ORVANE_SCREENSHOT_DIR) + "/" + name;
    window->snapshot(2.0).save(path);
    return path;
  }

  std::unique_ptr<ui::Window> window;
  ui::ViewController* screen = nullptr;
  ui::NavigationController* nav = nullptr;
};

// Sets the global animation speed for the life of the guard.
class ScopedAnimationSpeed {
 public:
  explicit ScopedAnimationSpeed(double speed) : old_(ui::Animation::speed()) { ui::Animation::setSpeed(speed); }
  ~ScopedAnimationSpeed() { ui::Animation::setSpeed(old_); }

 private:
  double old_;
};

}  // namespace widgetstest
