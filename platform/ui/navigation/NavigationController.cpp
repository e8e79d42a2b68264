#include "ui/navigation/NavigationController.h"

#include "ui/views/Metrics.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/TabBarController.h"

namespace ui {

namespace {
// The root view of a navigation controller: keeps the content laid out.
class NavigationView : public View {
 public:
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
  bar_->onBack = [this] { popViewController(true); };
  return v;
}

void NavigationController::viewDidLoad() { showTop(); }

NavigationBar* NavigationController::navigationBar() {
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

void NavigationController::transition(ViewController* from, ViewController* to, bool animated,
                                      const std::function<void()>& change) {
  const bool onScreen = isAppearing();
  if (onScreen && from) from->beginAppearanceTransition(false, animated);
  if (onScreen && to) to->beginAppearanceTransition(true, animated);
  change();
  if (onScreen && from) from->endAppearanceTransition(animated);
  if (onScreen && to) to->endAppearanceTransition(animated);
}

void NavigationController::pushViewController(ViewController* controller, bool animated) {
  if (!controller) return;
  ViewController* from = topViewController();
  controller->setParent(this);
  transition(from, controller, animated, [&] {
    stack_.append(controller);
    if (isViewLoaded()) showTop();
  });
}

bool NavigationController::popViewController(bool animated) {
  if (viewControllers().size() < 2) return false;
  ViewController* from = topViewController();
  while (!stack_.isEmpty() && !stack_.last()) stack_.removeLast();
  stack_.removeLast();
  ViewController* to = topViewController();
  transition(from, to, animated, [&] {
    if (from->isViewLoaded()) from->view()->hide();
    if (isViewLoaded()) showTop();
  });
  from->deleteLater();
  return true;
}

void NavigationController::popToRootViewController(bool animated) { popToViewController(rootViewController(), animated); }

void NavigationController::popToViewController(ViewController* controller, bool animated) {
  const QList<ViewController*> all = viewControllers();
  const qsizetype index = all.indexOf(controller);
  if (index < 0 || index == all.size() - 1) return;
  ViewController* from = all.last();
  QList<ViewController*> removed = all.mid(index + 1);
  stack_.clear();
  for (qsizetype i = 0; i <= index; ++i) stack_.append(all[i]);
  transition(from, controller, animated, [&] {
    if (from->isViewLoaded()) from->view()->hide();
    if (isViewLoaded()) showTop();
  });
  for (ViewController* c : removed) c->deleteLater();
}

void NavigationController::setViewControllers(const QList<ViewController*>& controllers, bool animated) {
  ViewController* from = topViewController();
  const QList<ViewController*> old = viewControllers();
  ViewController* to = controllers.isEmpty() ? nullptr : controllers.last();
  for (ViewController* c : controllers) c->setParent(this);
  transition(from == to ? nullptr : from, from == to ? nullptr : to, animated, [&] {
    if (from && from != to && from->isViewLoaded()) from->view()->hide();
    stack_.clear();
    for (ViewController* c : controllers) stack_.append(c);
    if (isViewLoaded()) showTop();
  });
  for (ViewController* c : old)
    if (!controllers.contains(c)) c->deleteLater();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  barHidden_ = hidden;
  if (isViewLoaded()) layoutContent();
}

void NavigationController::showTop() {
  ViewController* top = topViewController();
  if (!top) return;
  View* content = top->view();
  if (content->parentWidget() != view()) view()->addSubview(content);
  content->show();
  content->raise();
  // Views of the screens below stay where they are but hidden.
  for (ViewController* c : viewControllers())
    if (c != top && c->isViewLoaded()) c->view()->hide();
  bar_->setItem(top->navigationItem(), viewControllers().size() > 1);
  bar_->raise();
  layoutContent();
  if (TabBarController* tabs = tabBarController()) tabs->updateTabBarVisibility();
}

void NavigationController::layoutContent() {
  if (!bar_) return;
  View* root = view();
  bar_->setVisible(!barHidden_);
  bar_->setFrame(QRectF(0, 0, root->width(), metrics::kTopBarsHeight));
  const qreal top = barHidden_ ? 0 : metrics::kTopBarsHeight;
  if (ViewController* c = topViewController())
    c->view()->setFrame(QRectF(0, top, root->width(), std::max<qreal>(0, root->height() - top)));
}

}  // namespace ui
