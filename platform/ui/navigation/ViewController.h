#pragma once
// A screen: owns its view (made on first use, then viewDidLoad once) and
// receives the appearance callbacks each time it comes on or goes off screen:
// first show, tab switch, push and pop, and the presentation or dismissal of a
// full-screen modal screen over it.
//
// Ownership: a child controller belongs to its container (QObject parent); a
// presented controller belongs to its presenter until dismissed. Deleting a
// controller deletes its view.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "ui/views/Image.h"
#include "ui/views/View.h"
#include "ui/navigation/Window.h"

namespace ui {

class NavigationController;
class TabBarController;
class BarButtonItem;

// What the navigation bar shows for a screen.
class NavigationItem : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  void setTitle(const QString& title);
  QString title() const { return title_; }
  // Items belong to this navigation item; null removes the item (it is deleted
  // unless the caller took it back with takeLeftBarButtonItem()).
  void setLeftBarButtonItem(BarButtonItem* item);
  void setRightBarButtonItem(BarButtonItem* item);
  BarButtonItem* leftBarButtonItem() const { return left_; }
  BarButtonItem* rightBarButtonItem() const { return right_; }
  void setHidesBackButton(bool hides);
  bool hidesBackButton() const { return hidesBack_; }

 Q_SIGNALS:
  void changed();

 private:
  QString title_;
  QPointer<BarButtonItem> left_;
  QPointer<BarButtonItem> right_;
  bool hidesBack_ = false;
};

// A bar button: a title or an image, and an action.
class BarButtonItem : public QObject {
  Q_OBJECT
 public:
  BarButtonItem(const QString& title, std::function<void()> action, QObject* parent = nullptr);
  BarButtonItem(const Image& image, std::function<void()> action, QObject* parent = nullptr);

  QString title() const { return title_; }
  const Image& image() const { return image_; }
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void trigger();

 Q_SIGNALS:
  void changed();

 private:
  QString title_;
  Image image_;
  std::function<void()> action_;
  bool enabled_ = true;
};

// What the tab bar shows for a tab's root screen.
struct TabBarItem {
  QString title;
  Image image;          // tinted grey when not selected
  Image selectedImage;  // drawn in its own colours
  QColor selectedTitleColor;  // invalid: the tab bar's default
  QColor titleColor;          // invalid: the tab bar's default grey
};

class ViewController : public QObject {
  Q_OBJECT
 public:
  explicit ViewController(QObject* parent = nullptr);
  ~ViewController() override;

  // The root view, made and loaded on first use.
  View* view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void loadViewIfNeeded() { view(); }

  // Static layout: the scene builder runs on the new root view right before
  // viewDidLoad (screens made from a storyboard get theirs from the scene).
  void setSceneBuilder(std::function<void(View* root)> builder) { sceneBuilder_ = std::move(builder); }

  void setTitle(const QString& title);
  QString title() const { return navigationItem()->title(); }
  NavigationItem* navigationItem() const { return navigationItem_; }
  TabBarItem& tabBarItem() { return tabBarItem_; }
  const TabBarItem& tabBarItem() const { return tabBarItem_; }

  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }

  ViewController* parentViewController() const { return qobject_cast<ViewController*>(parent()); }
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;
  Window* window() const;

  // Modal screens rise from the bottom and sink back when animated, over this
  // many seconds on the clock (scaled by Animation::speed(); instant at 0);
  // the window takes no input meanwhile.
  static constexpr double kModalTransitionSeconds = 0.3;
  // Full-screen modal presentation over the window. The presented controller
  // belongs to this presenter until it is dismissed (then it is deleted).
  void presentViewController(ViewController* controller, bool animated, std::function<void()> completion = {});
  // Called on the presenter or the presented controller: dismisses the
  // presented screen (and any it presented).
  void dismissViewController(bool animated, std::function<void()> completion = {});
  ViewController* presentedViewController() const { return presented_; }
  ViewController* presentingViewController() const { return presenting_; }

  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::LightContent; }

  // True between viewWillAppear and viewWillDisappear.
  bool isAppearing() const { return appearing_; }

  // Appearance bookkeeping for containers and the window: calls this screen's
  // callbacks, then those of the child on screen. Repeated calls are ignored.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition(bool animated);

 protected:
  // Makes the root view: a white full-screen view unless overridden.
  virtual View* loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}
  // The child controller whose view is on screen inside this one's view.
  virtual ViewController* visibleChildViewController() const { return nullptr; }

 private:
  ViewController* presentationRoot();

  QPointer<View> view_;
  std::function<void(View*)> sceneBuilder_;
  NavigationItem* navigationItem_;
  TabBarItem tabBarItem_;
  bool hidesBottomBarWhenPushed_ = false;
  bool appearing_ = false;
  bool appeared_ = false;
  QPointer<ViewController> presented_;
  QPointer<ViewController> presenting_;
};

}  // namespace ui
