#pragma once
// Tabs along the bottom of the screen, one child screen per tab (usually a
// navigation controller). The tab bar hides while the selected tab shows a
// pushed screen that asks for it (hidesBottomBarWhenPushed).

#include <QColor>
#include <QList>

#include "ui/navigation/ViewController.h"

namespace ui {

class TabBar;

class TabBarController : public ViewController {
  Q_OBJECT
 public:
  explicit TabBarController(QObject* parent = nullptr);
  ~TabBarController() override;

  // Takes ownership of the controllers; selects the first.
  void setViewControllers(const QList<ViewController*>& controllers);
  QList<ViewController*> viewControllers() const { return children_; }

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

  QList<ViewController*> children_;
  int selected_ = -1;
  TabBar* tabBar_ = nullptr;
};

// The bar itself: draws the items of the controllers' tabBarItem().
class TabBar : public View {
  Q_OBJECT
 public:
  explicit TabBar(QWidget* parent = nullptr);

  int count() const { return items_.size(); }
  TabBarItem* itemAt(int index);
  void setItems(const QList<TabBarItem*>& items);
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
  QList<TabBarItem*> items_;
  int selected_ = -1;
};

}  // namespace ui
