/*
 * Static helpers that keep a screen's under-the-bar flag as a Qt dynamic property and pass tint
 * and hairline settings on to a navigation bar. Each does nothing, or answers false or 0, when
 * given a null argument.
 */
#include "widgets/NavigationBarColor.h"

#include <algorithm>

#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/ViewController.h"

namespace widgets {

namespace {
// Read by the navigation controller when it lays out its top screen.
constexpr const char* kUnderBarProperty = "extendsUnderTopBar";
}  // namespace

void NavigationBarColor::setContentUnderBar(ui::ViewController* screen, bool under) {
  if (screen) screen->setProperty(kUnderBarProperty, under);
}

bool NavigationBarColor::isContentUnderBar(const ui::ViewController* screen) {
  return screen && screen->property(kUnderBarProperty).toBool();
}

void NavigationBarColor::setBackgroundColor(ui::NavigationBar* bar, const QColor& color, qreal alpha) {
  if (!bar || !color.isValid()) return;
  QColor c = color;
  // Out-of-range alpha is clamped, so 1.4 becomes 1 and -0.2 becomes 0, and it replaces whatever
  // alpha the colour had.
  c.setAlphaF(std::clamp<qreal>(alpha, 0.0, 1.0));
  bar->setBarTintColor(c);
}

void NavigationBarColor::reset(ui::NavigationBar* bar) {
  // Passes an invalid QColor, the value reset uses to mean no tint of the bar's own.
  if (bar) bar->setBarTintColor(QColor());
}

qreal NavigationBarColor::backgroundAlpha(const ui::NavigationBar* bar) { return bar ? bar->barTintColor().alphaF() : 0; }

void NavigationBarColor::setShadowImageHidden(ui::NavigationBar* bar, bool hidden) {
  if (bar) bar->setShadowImageHidden(hidden);
}

bool NavigationBarColor::isShadowImageHidden(const ui::NavigationBar* bar) { return bar && bar->isShadowImageHidden(); }

}  // namespace widgets
