#pragma once
// A stack of screens under one navigation bar. The top screen's view fills the
// area below the bar (or the whole view while the bar is hidden). Popped
// screens are deleted.
//
// Animated pushes slide the new screen in from the right, animated pops slide
// the top screen back out to the right (kTransitionSeconds on the clock,
// scaled by Animation::speed(); instant at speed 0). The stack changes at
// once; viewDidAppear/viewDidDisappear come when the slide ends, and the window
// takes no input meanwhile.

#include <QList>
#include <QPointer>

#include "ui/navigation/ViewController.h"

namespace ui {

class NavigationBar;

class NavigationController : public ViewController {
  Q_OBJECT
 public:
  static constexpr double kTransitionSeconds = 0.3;

  explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);
  ~NavigationController() override;

  void pushViewController(ViewController* controller, bool animated);
  // Pops the top screen (not the root); returns false when there was nothing to pop.
  bool popViewController(bool animated);
  void popToRootViewController(bool animated);
  void popToViewController(ViewController* controller, bool animated);
  // Replaces the whole stack.
  void setViewControllers(const QList<ViewController*>& controllers, bool animated);

  QList<ViewController*> viewControllers() const;
  ViewController* topViewController() const;
  ViewController* rootViewController() const;

  NavigationBar* navigationBar();
  void setNavigationBarHidden(bool hidden, bool animated);
  bool isNavigationBarHidden() const { return barHidden_; }

  StatusBarStyle preferredStatusBarStyle() const override;

 protected:
  View* loadView() override;
  void viewDidLoad() override;
  ViewController* visibleChildViewController() const override { return topViewController(); }

 private:
  void layoutContent();
  void showTop();
  enum class Slide { None, Forward, Back };
  void transition(ViewController* from, ViewController* to, bool animated, Slide slide,
                  const std::function<void()>& change, std::function<void()> after = {});

  QList<QPointer<ViewController>> stack_;
  NavigationBar* bar_ = nullptr;
  bool barHidden_ = false;
};

}  // namespace ui
