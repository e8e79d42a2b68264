#pragma once
// Colours a navigation bar for screens whose content runs under it: the bar's
// background becomes a colour with an alpha (0: fully see-through, the title
// and buttons still drawn), and later goes back to the bar's own look. The
// hairline under the bar (its shadow image) can be emptied and put back.
// A screen whose content runs under the bar says so with
// setContentUnderBar(); its navigation controller then lays its view out from
// the top edge. Main thread only.

#include <QColor>

namespace ui {
class NavigationBar;
class ViewController;
}

namespace widgets {

class NavigationBarColor {
 public:
  NavigationBarColor() = delete;

  // Whether `screen`'s view starts at the top edge, under the bar (set before
  // it is shown).
  static void setContentUnderBar(ui::ViewController* screen, bool under);
  static bool isContentUnderBar(const ui::ViewController* screen);

  // The bar's background = `color` with `alpha` (clamped to 0..1).
  static void setBackgroundColor(ui::NavigationBar* bar, const QColor& color, qreal alpha);
  // The bar's own background again (the shared appearance).
  static void reset(ui::NavigationBar* bar);
  // The alpha the bar's background is drawn with now.
  static qreal backgroundAlpha(const ui::NavigationBar* bar);

  // Empties (hidden) or puts back the hairline under the bar.
  static void setShadowImageHidden(ui::NavigationBar* bar, bool hidden);
  static bool isShadowImageHidden(const ui::NavigationBar* bar);
};

}  // namespace widgets
