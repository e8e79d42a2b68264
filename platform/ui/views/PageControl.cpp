/*
 * Draws one dot per page, centred in the view. Each setter keeps current_ within the pages there
 * are, refreshes visibility where the page count or hiding rule changed, and repaints; dotCenter
 * gives the layout that paintEvent draws with.
 */
#include "ui/views/PageControl.h"

#include <QPainter>

#include <algorithm>

namespace ui {

PageControl::PageControl(QWidget* parent) : View(parent) { init(); }

PageControl::PageControl(const QRectF& frame, QWidget* parent) : View(frame, parent) { init(); }

void PageControl::init() {
  // The control only draws, so it takes no touches.
  setUserInteractionEnabled(false);
  updateVisibility();
}

void PageControl::setNumberOfPages(int pages) {
  pages_ = std::max(0, pages);
  // Shrinking the count pulls the current page back in range: current page 4 with 3 pages becomes
  // 2; with 0 pages it becomes 0.
  current_ = pages_ == 0 ? 0 : std::clamp(current_, 0, pages_ - 1);
  updateVisibility();
  update();
}

void PageControl::setCurrentPage(int page) {
  current_ = pages_ == 0 ? 0 : std::clamp(page, 0, pages_ - 1);
  update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor& color) {
  currentColor_ = color;
  update();
}

void PageControl::setPageIndicatorTintColor(const QColor& color) {
  otherColor_ = color;
  update();
}

void PageControl::setHidesForSinglePage(bool hides) {
  hidesForSingle_ = hides;
  updateVisibility();
}

// Hidden with no pages, or with one page when hidesForSingle_ is on.
void PageControl::updateVisibility() { setHidden(pages_ == 0 || (hidesForSingle_ && pages_ == 1)); }

QPointF PageControl::dotCenter(int page) const {
  // Three pages take 3 x 7 + 2 x 9 = 39 points; in a view 100 wide the row starts at 30.5, and the
  // centres fall at 34, 50 and 66.
  const qreal total = pages_ * kDotSize + std::max(0, pages_ - 1) * kDotSpacing;
  const qreal left = (width() - total) / 2;
  return {left + page * (kDotSize + kDotSpacing) + kDotSize / 2, height() / 2.0};
}

void PageControl::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < pages_; ++i) {
    p.setBrush(i == current_ ? currentColor_ : otherColor_);
    p.drawEllipse(dotCenter(i), kDotSize / 2, kDotSize / 2);
  }
}

}  // namespace ui
