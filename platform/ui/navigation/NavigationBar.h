#pragma once
// The bar at the top of a navigation controller: background, centred title,
// back arrow and the left and right bar buttons of the top screen. It reaches
// up under the status bar. Every bar takes the shared appearance, including
// bars made after the appearance was set.

#include <QColor>
#include <QPointer>

#include "ui/views/Style.h"
#include "ui/views/View.h"

namespace ui {

class NavigationItem;
class BarButtonItem;

struct NavigationBarAppearance {
  QColor barTintColor = Colors::barBackground();
  QColor titleColor = Qt::black;
  QColor tintColor = QColor(0, 122, 255);
  bool translucent = true;
};

class NavigationBar : public View {
  Q_OBJECT
 public:
  explicit NavigationBar(QWidget* parent = nullptr);
  ~NavigationBar() override;

  // The appearance every bar takes; setting it restyles the bars alive now too.
  static const NavigationBarAppearance& appearance();
  static void setAppearance(const NavigationBarAppearance& appearance);

  // Per-bar overrides (an invalid colour falls back to the appearance).
  void setBarTintColor(const QColor& color);
  QColor barTintColor() const;
  QColor titleColor() const;
  QColor tintColor() const;
  void setTranslucent(bool translucent);
  bool isTranslucent() const;
  void setShadowImageHidden(bool hidden);
  bool isShadowImageHidden() const { return shadowHidden_; }

  // Shows `item`; the back arrow when `showsBack` and the item has no left button.
  void setItem(NavigationItem* item, bool showsBack);
  NavigationItem* item() const { return item_; }
  std::function<void()> onBack;

  // For tests and hit-testing: the widgets on the bar now.
  QWidget* backButton() const;
  QWidget* leftButton() const;
  QWidget* rightButton() const;
  QString titleText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void layoutSubviews() override;

 private:
  void rebuild();
  void restyle();

  QPointer<NavigationItem> item_;
  bool showsBack_ = false;
  QColor barTint_;
  int translucent_ = -1;  // -1: appearance
  bool shadowHidden_ = false;
  class BarButtonView* back_ = nullptr;
  class BarButtonView* left_ = nullptr;
  class BarButtonView* right_ = nullptr;
  class TitleView* title_ = nullptr;
};

}  // namespace ui
