/*
 * Shared screen behaviour: a lazily built view, lookups of enclosing containers through the
 * QObject parent chain, and appearance bookkeeping that each screen forwards to its visible child.
 * Modal presentation links presented_ and presenting_ between top-level controllers, so presented
 * screens form a chain. NavigationItem and BarButtonItem are small observable models: every setter
 * emits changed, and a button's changed is relayed through its item, so one connection per item
 * covers both.
 */
#include "ui/navigation/ViewController.h"

#include "ui/views/Animation.h"

#include "ui/views/Metrics.h"
#include "ui/views/ViewTeardown.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/TabBarController.h"

namespace ui {

void NavigationItem::setTitle(const QString& title) {
  title_ = title;
  Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item) {
  if (left_ == item) return;
  // The old button is deleted only when this item owns it. Passing the current button emits
  // nothing.
  if (left_ && left_->parent() == this) left_->deleteLater();
  left_ = item;
  if (item) {
    item->setParent(this);
    connect(item, &BarButtonItem::changed, this, &NavigationItem::changed);
  }
  Q_EMIT changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item) {
  if (right_ == item) return;
  if (right_ && right_->parent() == this) right_->deleteLater();
  right_ = item;
  if (item) {
    item->setParent(this);
    connect(item, &BarButtonItem::changed, this, &NavigationItem::changed);
  }
  Q_EMIT changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
  hidesBack_ = hides;
  Q_EMIT changed();
}

BarButtonItem::BarButtonItem(const QString& title, std::function<void()> action, QObject* parent)
    : QObject(parent), title_(title), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(const Image& image, std::function<void()> action, QObject* parent)
    : QObject(parent), image_(image), action_(std::move(action)) {}

void BarButtonItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  Q_EMIT changed();
}

void BarButtonItem::trigger() {
  // A disabled button, or one with no action, does nothing when triggered.
  if (enabled_ && action_) action_();
}

// The navigation item is a child object of the controller and goes with it.
ViewController::ViewController(QObject* parent) : QObject(parent), navigationItem_(new NavigationItem(this)) {}

ViewController::~ViewController() {
  // A presented screen is deleted before this screen's own view; the event filter is removed
  // before the view is deleted.
  if (presented_) delete presented_.data();
  if (view_) {
    view_->removeEventFilter(this);
    delete view_.data();
  }
}

View* ViewController::view() {
  if (!view_) {
    // view_ is set before viewDidLoad runs, so a call to view() from inside viewDidLoad returns
    // the same view without loading again. The order is loadView, teardown hook, sceneBuilder_,
    // then viewDidLoad.
    view_ = loadView();
    // A screen may watch its own view with an event filter; the filter goes
    // before the view does, so no event of its teardown reaches the screen.
    View* v = view_;
    onViewTeardown(v, this, [this, v] { v->removeEventFilter(this); });
    if (sceneBuilder_) sceneBuilder_(view_);
    viewDidLoad();
  }
  return view_;
}

View* ViewController::loadView() {
  auto* v = new View;
  v->setFrame(QRectF(0, 0, metrics::kScreenWidth, metrics::kScreenHeight));
  v->setBackgroundColor(Qt::white);
  return v;
}

void ViewController::setTitle(const QString& title) { navigationItem_->setTitle(title); }

NavigationController* ViewController::navigationController() const {
  // Starts at parent(), so a navigation controller finds an enclosing one, never itself.
  for (QObject* p = parent(); p; p = p->parent())
    if (auto* nav = qobject_cast<NavigationController*>(p)) return nav;
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (QObject* p = parent(); p; p = p->parent())
    if (auto* tabs = qobject_cast<TabBarController*>(p)) return tabs;
  return nullptr;
}

Window* ViewController::window() const {
  // Falls back to the key window when the view is not loaded or its top-level widget is not a
  // Window.
  if (view_ && view_->window()) {
    if (auto* w = qobject_cast<Window*>(view_->window())) return w;
  }
  return Window::keyWindow();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // A repeated begin in the same direction is ignored, so a container forwarding to a child cannot
  // fire it twice. Appearing forces the view to load before viewWillAppear runs.
  if (appearing == appearing_) return;
  appearing_ = appearing;
  if (appearing) {
    view();
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  if (ViewController* child = visibleChildViewController()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition(bool animated) {
  // Fires only when the state differs. begin(true) then end gives one viewDidAppear; a second end
  // does nothing. begin(true) then begin(false) before end leaves both flags false, so end fires
  // nothing.
  if (appeared_ == appearing_) return;
  appeared_ = appearing_;
  if (appeared_)
    viewDidAppear(animated);
  else
    viewDidDisappear(animated);
  if (ViewController* child = visibleChildViewController()) child->endAppearanceTransition(animated);
}

ViewController* ViewController::presentationRoot() {
  // The full-screen controller this one lives in: the topmost ancestor.
  ViewController* root = this;
  while (root->parentViewController()) root = root->parentViewController();
  return root;
}

void ViewController::presentViewController(ViewController* controller, bool animated,
                                           std::function<void()> completion) {
  if (!controller) return;
  // Presents from the topmost ancestor, then walks to the last screen already presented on top of
  // it.
  ViewController* presenter = presentationRoot();
  // Present over whatever is already presented on top.
  while (presenter->presented_) presenter = presenter->presented_;
  Window* win = window();
  // Without a window the controller is deleted and the completion never runs.
  if (!win) {
    delete controller;
    return;
  }
  controller->setParent(nullptr);
  controller->presenting_ = presenter;
  presenter->presented_ = controller;
  // With presenter as the connection's context, the link is cleared only while the presenter still
  // exists.
  connect(controller, &QObject::destroyed, presenter, [presenter] { presenter->presented_ = nullptr; });

  View* layer = win->modalLayer();
  View* v = controller->view();
  const QRectF place(QPointF(0, 0), QSizeF(win->size()));
  v->setFrame(place);
  presenter->beginAppearanceTransition(false, animated);
  controller->beginAppearanceTransition(true, animated);
  layer->addSubview(v);
  layer->show();  // stays under the status bar and the overlay layer
  win->setStatusBarStyle(controller->preferredStatusBarStyle());
  QPointer<ViewController> presenterGuard(presenter), controllerGuard(controller);
  auto finish = [presenterGuard, controllerGuard, animated, completion = std::move(completion)] {
    if (presenterGuard) presenterGuard->endAppearanceTransition(animated);
    if (controllerGuard) controllerGuard->endAppearanceTransition(animated);
    if (completion) completion();
  };
  // Without animation, finish and the completion run before this returns.
  if (!animated || Animation::speed() <= 0) {
    finish();
    return;
  }
  // A modal screen rises from the bottom edge.
  v->setFrame(place.translated(0, place.height()));
  win->beginTransition();
  QPointer<Window> winGuard(win);
  QPointer<View> viewGuard(v);
  animate(
      kModalTransitionSeconds, [v, place] { v->setFrame(place); },
      [winGuard, viewGuard, place, finish = std::move(finish)](bool) {
        if (viewGuard) viewGuard->setFrame(place);
        finish();
        if (winGuard) winGuard->endTransition();
      });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  // A child of a presented container dismisses on behalf of that container.
  ViewController* self = (presented_ || presenting_) ? this : presentationRoot();
  // The links are cleared before any animation, so a second dismiss during the slide finds nothing
  // and runs its completion at once.
  ViewController* presenter = self->presented_ ? self : self->presenting_.data();
  if (!presenter || !presenter->presented_) {
    if (completion) completion();
    return;
  }
  ViewController* controller = presenter->presented_;
  // Dismiss what the presented screen presented in turn first.
  if (controller->presented_) controller->dismissViewController(false);
  controller->beginAppearanceTransition(false, animated);
  presenter->beginAppearanceTransition(true, animated);
  presenter->presented_ = nullptr;
  controller->presenting_ = nullptr;
  Window* win = window();
  // With no window from the presenter, the presented view's own top-level Window is tried.
  if (!win && controller->isViewLoaded()) win = qobject_cast<Window*>(controller->view()->window());
  QPointer<ViewController> presenterGuard(presenter), controllerGuard(controller);
  QPointer<Window> winGuard(win);
  auto finish = [presenterGuard, controllerGuard, winGuard, animated, completion = std::move(completion)] {
    if (controllerGuard && controllerGuard->isViewLoaded()) controllerGuard->view()->hide();
    if (winGuard) {
      // The modal layer is hidden only once none of its child widgets is visible. The status bar
      // takes the presenter's style again.
      bool anyLeft = false;
      for (QObject* child : winGuard->modalLayer()->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w->isVisible()) anyLeft = true;
      if (!anyLeft) winGuard->modalLayer()->hide();
      if (presenterGuard) winGuard->setStatusBarStyle(presenterGuard->preferredStatusBarStyle());
    }
    if (controllerGuard) controllerGuard->endAppearanceTransition(animated);
    if (presenterGuard) presenterGuard->endAppearanceTransition(animated);
    if (controllerGuard) controllerGuard->deleteLater();
    if (completion) completion();
  };
  // The dismissal is instant when not animated, the speed is zero, there is no window, or the
  // presented view is not loaded or not visible.
  if (!animated || Animation::speed() <= 0 || !win || !controller->isViewLoaded() ||
      !controller->view()->isVisible()) {
    finish();
    return;
  }
  // The modal screen sinks back below the bottom edge.
  View* v = controller->view();
  const QRectF place = v->frame();
  win->beginTransition();
  animate(
      kModalTransitionSeconds, [v, place] { v->setFrame(place.translated(0, place.height())); },
      [winGuard, finish = std::move(finish)](bool) {
        finish();
        if (winGuard) winGuard->endTransition();
      });
}

}  // namespace ui
