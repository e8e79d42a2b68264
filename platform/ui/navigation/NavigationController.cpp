/*
 * Keeps a stack of screens under one NavigationBar and shows the topmost live one in the root
 * view. Screens are held through guarded pointers, and entries whose screen was deleted elsewhere
 * turn null; the three accessors skip them, so callers only ever see live screens. Every stack
 * change goes through transition(), which wraps the change in appearance callbacks and may slide
 * the two views. showTop() then attaches the top view, hides the others, hands its item to the bar
 * and calls layoutContent(), which the root view also runs on each layout pass.
 */
#include "ui/navigation/NavigationController.h"

#include "ui/views/Animation.h"
#include "ui/views/Metrics.h"
#include "ui/navigation/Window.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/TabBarController.h"

namespace ui {

namespace {
// The root view of a navigation controller: keeps the content laid out.
class NavigationView : public View {
 public:
  // Empty until loadView sets it to the controller's layoutContent; until then a layout pass does
  // nothing.
  std::function<void()> onLayout;

 protected:
  void layoutSubviews() override {
    if (onLayout) onLayout();
  }
};
}  // namespace

NavigationController::NavigationController(ViewController* root, QObject* parent) : ViewController(parent) {
  if (root) {
    root->setParent(this);
    stack_.append(root);
  }
}

NavigationController::~NavigationController() = default;

View* NavigationController::loadView() {
  auto* v = new NavigationView;
  v->setFrame(QRectF(0, 0, metrics::kScreenWidth, metrics::kScreenHeight));
  v->setBackgroundColor(Qt::white);
  v->onLayout = [this] { layoutContent(); };
  bar_ = new NavigationBar(v);
  // The back arrow pops one screen, animated; with fewer than two live screens popViewController
  // refuses, so a tap at the root does nothing.
  bar_->onBack = [this] { popViewController(true); };
  return v;
}

// Pushes made before the view loads only append to stack_, because showTop is guarded by
// isViewLoaded; this call attaches whichever screen is on top once the view exists.
void NavigationController::viewDidLoad() { showTop(); }

NavigationBar* NavigationController::navigationBar() {
  // Called for its side effect: it loads the view and so creates bar_, which means the returned
  // bar is never null.
  view();
  return bar_;
}

QList<ViewController*> NavigationController::viewControllers() const {
  QList<ViewController*> out;
  for (const auto& c : stack_)
    if (c) out.append(c);
  return out;
}

ViewController* NavigationController::topViewController() const {
  // Scans from the end, so when the top screen has been deleted, the live screen beneath it is
  // returned.
  for (auto it = stack_.crbegin(); it != stack_.crend(); ++it)
    if (*it) return *it;
  return nullptr;
}

ViewController* NavigationController::rootViewController() const {
  for (const auto& c : stack_)
    if (c) return c;
  return nullptr;
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const {
  return StatusBarStyle::LightContent;
}

void NavigationController::transition(ViewController* from, ViewController* to, bool animated, Slide slide,
                                      const std::function<void()>& change, std::function<void()> after) {
  // Both begin calls run before change() and both end calls run in finish. The will-callbacks
  // therefore see the old stack and the did-callbacks the new one. None are sent unless this
  // controller is itself appearing.
  const bool onScreen = isAppearing();
  if (onScreen && from) from->beginAppearanceTransition(false, animated);
  if (onScreen && to) to->beginAppearanceTransition(true, animated);
  change();
  // The slide's completion may run after any of these objects has been deleted; the guards turn
  // null and finish skips them.
  QPointer<ViewController> fromGuard(from), toGuard(to);
  QPointer<NavigationController> self(this);
  auto finish = [self, fromGuard, toGuard, onScreen, animated, after = std::move(after)] {
    // The outgoing view is hidden unless it ended up on top again, which showTop would keep
    // visible.
    if (self && fromGuard && fromGuard != self->topViewController() && fromGuard->isViewLoaded())
      fromGuard->view()->hide();
    if (onScreen && fromGuard) fromGuard->endAppearanceTransition(animated);
    if (onScreen && toGuard) toGuard->endAppearanceTransition(animated);
    if (after) after();
  };
  Window* win = window();
  // The slide needs all of these: animated, a direction, a window, both screens present and
  // different, the outgoing view already loaded and a non-zero speed. Otherwise finish runs at
  // once, for example for a push made before this view loads.
  const bool moves = animated && slide != Slide::None && win && isViewLoaded() && from && to && from != to &&
                     from->isViewLoaded() && Animation::speed() > 0;
  if (!moves) {
    finish();
    return;
  }
  // The incoming screen slides in from the right over the outgoing one, which
  // drifts a third of the way left; going back, the reverse.
  View* fromView = from->view();
  View* toView = to->view();
  const QRectF place = toView->frame();
  const qreal width = view()->width();
  fromView->show();
  if (slide == Slide::Back) {
    fromView->raise();
    bar_->raise();
  }
  const QRectF fromStart = fromView->frame();
  QRectF toStart = place;
  // Worked case, width 375. Forward: the new view starts at x=375 and the old one ends at x=-125.
  // Back: the new view starts at x=-125 and the old one ends at x=375.
  toStart.moveLeft(slide == Slide::Forward ? width : -width / 3);
  toView->setFrame(toStart);
  QRectF fromEnd = fromStart;
  fromEnd.moveLeft(slide == Slide::Forward ? -width / 3 : width);
  // Paired with endTransition in the completion, which runs even if the view is gone; the window
  // guard covers a window deleted meanwhile.
  win->beginTransition();
  QPointer<Window> winGuard(win);
  QPointer<View> fromViewGuard(fromView), toViewGuard(toView);
  animate(
      kTransitionSeconds,
      [=] {
        toView->setFrame(place);
        fromView->setFrame(fromEnd);
      },
      [=](bool) {
        // Puts the outgoing view back at its pre-slide frame, so that if it is shown again it does
        // not start off-screen; finish then hides it unless it is the top again.
        if (fromViewGuard) fromViewGuard->setFrame(fromStart);
        finish();
        // Sets the top view's frame below the bar again, in case a layout pass during the slide
        // moved it.
        if (self && self->isViewLoaded()) self->layoutContent();
        if (winGuard) winGuard->endTransition();
      });
}

void NavigationController::pushViewController(ViewController* controller, bool animated) {
  if (!controller) return;
  ViewController* from = topViewController();
  // The screen is parented here before its will-appear callback, so its navigationController()
  // lookup already finds this controller.
  controller->setParent(this);
  transition(from, controller, animated, Slide::Forward, [&] {
    stack_.append(controller);
    if (isViewLoaded()) showTop();
  });
}

bool NavigationController::popViewController(bool animated) {
  if (viewControllers().size() < 2) return false;
  // Trailing dead entries are trimmed first so that removeLast drops the live top rather than a
  // null slot. The size check keeps a live screen below. Deletion is deferred to `after` so the
  // screen outlives its slide and its disappear callbacks.
  ViewController* from = topViewController();
  while (!stack_.isEmpty() && !stack_.last()) stack_.removeLast();
  stack_.removeLast();
  ViewController* to = topViewController();
  QPointer<ViewController> gone(from);
  transition(from, to, animated, Slide::Back, [&] {
    if (isViewLoaded()) showTop();
  }, [gone] {
    if (gone) gone->deleteLater();
  });
  return true;
}

void NavigationController::popToRootViewController(bool animated) { popToViewController(rootViewController(), animated); }

void NavigationController::popToViewController(ViewController* controller, bool animated) {
  const QList<ViewController*> all = viewControllers();
  const qsizetype index = all.indexOf(controller);
  // Returns when the target is not a live screen, including null from popToRoot on an empty stack,
  // or when it is already on top. Example: stack A,B,C,D with target B (index 1) gives removed C,D
  // and a new stack A,B. C hides at once, D slides away, and both are deleted afterwards.
  if (index < 0 || index == all.size() - 1) return;
  ViewController* from = all.last();
  QList<QPointer<ViewController>> removed;
  for (ViewController* c : all.mid(index + 1)) removed.append(c);
  stack_.clear();
  for (qsizetype i = 0; i <= index; ++i) stack_.append(all[i]);
  // Screens between the top and the target go at once; the top slides away.
  for (const auto& c : removed)
    if (c && c != from && c->isViewLoaded()) c->view()->hide();
  transition(from, controller, animated, Slide::Back, [&] {
    if (isViewLoaded()) showTop();
  }, [removed] {
    for (const auto& c : removed)
      if (c) c->deleteLater();
  });
}

void NavigationController::setViewControllers(const QList<ViewController*>& controllers, bool animated) {
  ViewController* from = topViewController();
  const QList<ViewController*> old = viewControllers();
  ViewController* to = controllers.isEmpty() ? nullptr : controllers.last();
  for (ViewController* c : controllers) c->setParent(this);
  // When the new top is the old top, nulls are passed, so no appearance callbacks are sent.
  // Slide::None never slides. Old screens that are absent from the new list, the old top included,
  // are deleted later.
  transition(from == to ? nullptr : from, from == to ? nullptr : to, animated, Slide::None, [&] {
    if (from && from != to && from->isViewLoaded()) from->view()->hide();
    stack_.clear();
    for (ViewController* c : controllers) stack_.append(c);
    if (isViewLoaded()) showTop();
  });
  for (ViewController* c : old)
    if (!controllers.contains(c)) c->deleteLater();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  // Only records the flag; layoutContent reads it both for the bar's visibility and for the
  // content's top offset.
  barHidden_ = hidden;
  if (isViewLoaded()) layoutContent();
}

void NavigationController::showTop() {
  ViewController* top = topViewController();
  if (!top) return;
  View* content = top->view();
  // The view is added only when it is not already a child here, so showing a screen again does not
  // re-add it.
  if (content->parentWidget() != view()) view()->addSubview(content);
  content->show();
  content->raise();
  // Views of the screens below stay where they are but hidden.
  for (ViewController* c : viewControllers())
    if (c != top && c->isViewLoaded()) c->view()->hide();
  // A back arrow is offered whenever more than one live screen exists. The tab bar is refreshed
  // afterwards because its visibility depends on which screens are pushed.
  bar_->setItem(top->navigationItem(), viewControllers().size() > 1);
  bar_->raise();
  layoutContent();
  if (TabBarController* tabs = tabBarController()) tabs->updateTabBarVisibility();
}

void NavigationController::layoutContent() {
  // Null before the view loads; the root view's layout hook can call this at any time.
  if (!bar_) return;
  View* root = view();
  bar_->setVisible(!barHidden_);
  bar_->setFrame(QRectF(0, 0, root->width(), metrics::kTopBarsHeight));
  ViewController* c = topViewController();
  // A screen marked "extendsUnderTopBar" (see widgets::NavigationBarColor)
  // starts at the top edge, its content running under a see-through bar.
  const bool underBar = c && c->property("extendsUnderTopBar").toBool();
  // Bar height B in a root of height H gives content at y=B with height H−B, clamped at 0 when
  // H<B. With the bar hidden, or a screen flagged to extend under it, the content starts at y=0
  // with height H.
  const qreal top = barHidden_ || underBar ? 0 : metrics::kTopBarsHeight;
  if (c) c->view()->setFrame(QRectF(0, top, root->width(), std::max<qreal>(0, root->height() - top)));
  bar_->raise();
}

}  // namespace ui
