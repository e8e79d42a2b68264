/*
 * Holds the tab controllers through guarded pointers plus a selected index, and shows the selected
 * child's view above a TabBar. When a child is deleted, its destroyed signal removes the tab and
 * shifts or re-picks the selection. Switching tabs sends non-animated appearance callbacks around
 * the view swap. The bar reads each tab's item afresh on every paint. layoutContent hides the bar
 * while the selected navigation stack holds a pushed screen that asks for it.
 */
#include "ui/navigation/TabBarController.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/views/Metrics.h"
#include "ui/navigation/NavigationController.h"

namespace ui {

namespace {
class TabRootView : public View {
 public:
  // Set by loadView to layoutContent; empty until then.
  std::function<void()> onLayout;

 protected:
  void layoutSubviews() override {
    if (onLayout) onLayout();
  }
};

// An image drawn in one colour, keeping its alpha.
QImage tinted(const QImage& source, const QColor& color) {
  // Premultiplied ARGB with SourceIn keeps each pixel's alpha and replaces its colour, so a
  // half-transparent pixel becomes the tint at half alpha.
  QImage out = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(out.rect(), color);
  return out;
}
}  // namespace

TabBarController::TabBarController(QObject* parent) : ViewController(parent) {}

TabBarController::~TabBarController() = default;

View* TabBarController::loadView() {
  auto* v = new TabRootView;
  v->setFrame(QRectF(0, 0, metrics::kScreenWidth, metrics::kScreenHeight));
  v->setBackgroundColor(Qt::white);
  v->onLayout = [this] { layoutContent(); };
  tabBar_ = new TabBar(v);
  tabBar_->onSelect = [this](int index) { setSelectedIndex(index); };
  return v;
}

void TabBarController::viewDidLoad() {
  tabBar_->setTabs(viewControllers());
  // Also rerun by setViewControllers on a loaded view. If the view loaded before any tabs existed,
  // the first tab is selected here.
  if (selected_ < 0 && !children_.isEmpty()) selected_ = 0;
  if (ViewController* c = selectedViewController()) {
    view()->addSubview(c->view());
    c->view()->show();  // it may have been hidden as an unselected tab before
  }
  tabBar_->setSelectedIndex(selected_);
  tabBar_->raise();
  layoutContent();
}

TabBar* TabBarController::tabBar() {
  view();
  return tabBar_;
}

void TabBarController::setViewControllers(const QList<ViewController*>& controllers) {
  // Cutting the old children's destroyed connections keeps a later deletion of a dropped
  // controller from removing a slot in the new list. The dropped controllers stay parented to this
  // controller.
  ViewController* previous = selectedViewController();
  for (const QPointer<ViewController>& c : children_)
    if (c) disconnect(c, &QObject::destroyed, this, nullptr);
  children_.clear();
  for (ViewController* c : controllers) {
    c->setParent(this);
    children_.append(c);
    connect(c, &QObject::destroyed, this, &TabBarController::childDestroyed);
  }
  // Each replacement selects the first tab, whatever was selected before.
  selected_ = controllers.isEmpty() ? -1 : 0;
  // The screen that was on show leaves it unless it is still the selected tab.
  if (previous && previous != selectedViewController() && previous->isViewLoaded()) previous->view()->hide();
  if (isViewLoaded()) viewDidLoad();
}

QList<ViewController*> TabBarController::viewControllers() const {
  QList<ViewController*> out;
  for (const QPointer<ViewController>& c : children_)
    if (c) out.append(c.data());
  return out;
}

void TabBarController::childDestroyed(QObject* child) {
  // The QPointer of the child is already null; find it by position.
  const qsizetype index = [&] {
    for (qsizetype i = 0; i < children_.size(); ++i)
      if (!children_[i]) return i;
    return qsizetype(-1);
  }();
  Q_UNUSED(child);
  if (index < 0) return;
  children_.removeAt(index);
  // Tabs A,B,C,D with C (2) selected. Deleting A shifts the selection to 1, still C. Deleting C
  // instead re-picks min(2, 2)=2, which is D. With selected_ already -1, setSelectedIndex sends no
  // disappear callback for the dead screen.
  if (index < selected_) {
    --selected_;
  } else if (index == selected_) {
    selected_ = -1;
    if (!children_.isEmpty()) {
      const int next = int(std::min<qsizetype>(index, children_.size() - 1));
      if (isViewLoaded()) {
        setSelectedIndex(next);
      } else {
        selected_ = next;
      }
    }
  }
  if (tabBar_) {
    tabBar_->setTabs(viewControllers());
    tabBar_->setSelectedIndex(selected_);
  }
  if (isViewLoaded()) layoutContent();
}

ViewController* TabBarController::selectedViewController() const {
  return selected_ >= 0 && selected_ < children_.size() ? children_[selected_].data() : nullptr;
}

void TabBarController::setSelectedIndex(int index) {
  // Out-of-range or same-index requests do nothing. When the view is not loaded, only the index
  // changes.
  if (index < 0 || index >= children_.size() || index == selected_) return;
  ViewController* from = selectedViewController();
  ViewController* to = children_[index];
  const bool onScreen = isAppearing();
  if (onScreen && from) from->beginAppearanceTransition(false, false);
  if (onScreen) to->beginAppearanceTransition(true, false);
  selected_ = index;
  if (isViewLoaded()) {
    if (from) from->view()->hide();
    view()->addSubview(to->view());
    to->view()->show();
    tabBar_->setSelectedIndex(index);
    tabBar_->raise();
    layoutContent();
  }
  if (onScreen && from) from->endAppearanceTransition(false);
  if (onScreen) to->endAppearanceTransition(false);
}

void TabBarController::updateTabBarVisibility() {
  if (isViewLoaded()) layoutContent();
}

void TabBarController::layoutContent() {
  if (!tabBar_) return;
  View* root = view();
  bool hideBar = false;
  if (auto* nav = qobject_cast<NavigationController*>(selectedViewController())) {
    // Starts at 1 so the navigation root's flag is ignored. Any flagged pushed screen hides the
    // bar, not only the top one: with root R, S flagged and T unflagged, the bar stays hidden
    // while T is shown.
    const auto stack = nav->viewControllers();
    for (qsizetype i = 1; i < stack.size(); ++i)
      if (stack[i]->hidesBottomBarWhenPushed()) hideBar = true;
  }
  tabBar_->setVisible(!hideBar);
  tabBar_->update();  // a tab's root may have changed, and with it the item
  const qreal barTop = root->height() - metrics::kTabBarHeight;
  tabBar_->setFrame(QRectF(0, barTop, root->width(), metrics::kTabBarHeight));
  if (ViewController* c = selectedViewController())
    c->view()->setFrame(QRectF(0, 0, root->width(), hideBar ? root->height() : barTop));
}

TabBar::TabBar(QWidget* parent) : View(parent) { setBackgroundColor(Colors::barBackground()); }

TabBarItem* TabBar::itemAt(int index) const {
  ViewController* tab = index >= 0 && index < tabs_.size() ? tabs_[index].data() : nullptr;
  if (!tab) return nullptr;
  // A navigation controller shows the tab item of its root screen.
  if (auto* nav = qobject_cast<NavigationController*>(tab))
    if (ViewController* root = nav->rootViewController()) return &root->tabBarItem();
  return &tab->tabBarItem();
}

void TabBar::setTabs(const QList<ViewController*>& tabs) {
  tabs_.clear();
  for (ViewController* tab : tabs) tabs_.append(tab);
  update();
}

void TabBar::setSelectedIndex(int index) {
  selected_ = index;
  update();
}

QRectF TabBar::itemRect(int index) const {
  if (tabs_.isEmpty()) return {};
  // Tabs share the width equally: width 375 with 3 tabs gives 125 each, and tab 1 spans 125–250.
  // With no tabs, an empty rectangle.
  const qreal w = qreal(width()) / tabs_.size();
  return QRectF(index * w, 0, w, height());
}

void TabBar::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // A 0.5-pixel semi-transparent line along the top edge.
  p.fillRect(QRectF(0, 0, width(), 0.5), QColor(0, 0, 0, 70));
  QFont f = font();
  f.setPixelSize(10);
  p.setFont(f);
  for (int i = 0; i < tabs_.size(); ++i) {
    const TabBarItem* current = itemAt(i);
    if (!current) continue;
    const TabBarItem& item = *current;
    const QRectF r = itemRect(i);
    const bool selected = i == selected_;
    const QColor titleColor = selected ? (item.selectedTitleColor.isValid() ? item.selectedTitleColor : defaultSelectedColor)
                                       : (item.titleColor.isValid() ? item.titleColor : defaultTitleColor);
    // A selected image is drawn in its own colours. Otherwise the plain image is tinted with the
    // bar's default colours, never with the item's title colours.
    QImage icon;
    if (selected && !item.selectedImage.isNull())
      icon = item.selectedImage.pixels();  // drawn in its own colours
    else if (!item.image.isNull())
      icon = tinted(item.image.pixels(), selected ? defaultSelectedColor : defaultTitleColor);
    if (!icon.isNull()) {
      // The icon is 25×25, centred in its column at y=5; the title row below spans y=32 to 46.
      const QRectF iconRect(r.center().x() - 12.5, 5, 25, 25);
      p.drawImage(iconRect, icon);
    }
    p.setPen(titleColor);
    p.drawText(QRectF(r.x(), 32, r.width(), 14), Qt::AlignHCenter | Qt::AlignTop, item.title);
  }
}

void TabBar::mouseReleaseEvent(QMouseEvent* event) {
  for (int i = 0; i < tabs_.size(); ++i) {
    // Hit-testing is by column; a release outside every column is ignored.
    if (itemRect(i).contains(event->position())) {
      if (onSelect) onSelect(i);
      return;
    }
  }
}

}  // namespace ui
