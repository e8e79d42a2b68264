#pragma once
// Tabs along the bottom of the screen, one child screen per tab (usually a
// navigation controller). The tab bar hides while the selected tab shows a
// pushed screen that asks for it (hidesBottomBarWhenPushed).

#include <QColor>
#include <QList>
#include <QPointer>

#include "ui/navigation/ViewController.h"

namespace ui {

class TabBar;

class TabBarController : public ViewController {
  Q_OBJECT
 public:
  explicit TabBarController(QObject* parent = nullptr);
  ~TabBarController() override;

  // Takes ownership of the controllers; selects the first. A tab whose
  // controller is deleted leaves the tabs.
  void setViewControllers(const QList<ViewController*>& controllers);
  QList<ViewController*> viewControllers() const;

  void setSelectedIndex(int index);
  int selectedIndex() const { return selected_; }
  ViewController* selectedViewController() const;

  TabBar* tabBar();
  void updateTabBarVisibility();

 protected:
  View* loadView() override;
  void viewDidLoad() override;
  ViewController* visibleChildViewController() const override { return selectedViewController(); }

 private:
  void layoutContent();
  void childDestroyed(QObject* child);

  QList<QPointer<ViewController>> children_;
  int selected_ = -1;
  TabBar* tabBar_ = nullptr;
};

// The bar itself: one item per tab controller, read from the controller each
// time it is drawn or asked for (a navigation controller shows the item of
// its current root screen), so the bar never keeps an item of a screen that
// is gone. A tab whose controller is gone shows nothing.
class TabBar : public View {
  Q_OBJECT
 public:
  explicit TabBar(QWidget* parent = nullptr);

  int count() const { return tabs_.size(); }
  // The item tab `index` shows now; null when there is none. Valid until the
  // tab's screens change: read it, do not keep it.
  TabBarItem* itemAt(int index) const;
  void setTabs(const QList<ViewController*>& tabs);
  void setSelectedIndex(int index);
  int selectedIndex() const { return selected_; }
  // The rectangle of item `index`, in the bar's coordinates.
  QRectF itemRect(int index) const;

  QColor defaultTitleColor = QColor(146, 146, 146);
  QColor defaultSelectedColor = QColor(0, 122, 255);
  std::function<void(int)> onSelect;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QList<QPointer<ViewController>> tabs_;
  int selected_ = -1;
};

}  // namespace ui
