/*
 * Resizes the text view to the height of its content whenever that height changes, and tells the
 * weakly held delegate by how many points.
 */
#include "views/AutoFitSizeTextView.h"

#include <cmath>

AutoFitSizeTextView::AutoFitSizeTextView(QWidget* parent) : TextView(parent) {}

AutoFitSizeTextView::AutoFitSizeTextView(const QRectF& frame, QWidget* parent) : TextView(frame, parent) {}

int AutoFitSizeTextView::heightDelta(double oldHeight, double newHeight) {
  // Both heights go to float before the subtraction and the result is floored, so a shrink of 0.5
  // reports -1 and a growth of 0.5 reports 0.
  return static_cast<int>(std::floor(static_cast<float>(newHeight) - static_cast<float>(oldHeight)));
}

void AutoFitSizeTextView::contentSizeDidChange(const QSizeF& oldSize, const QSizeF& newSize) {
  // A change of width alone moves nothing and calls no delegate.
  if (oldSize.height() == newSize.height()) return;
  const QRectF f = frame();
  setFrame(QRectF(f.x(), f.y(), f.width(), newSize.height()));
  if (AutoFitSizeTextViewDelegate* d = fitSizeDelegate_.get()) {
    d->heightChanged(this, heightDelta(oldSize.height(), newSize.height()));
  }
}
