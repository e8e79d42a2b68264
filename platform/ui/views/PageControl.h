#pragma once
// A row of page dots, centred in the view: one dot per page, the current
// page's dot in its own colour. Hidden by itself for a single page when
// hidesForSinglePage is on (the default). Draws only; no touches.

#include <QColor>

#include "ui/views/View.h"

namespace ui {

class PageControl : public View {
  Q_OBJECT
 public:
  explicit PageControl(QWidget* parent = nullptr);
  PageControl(const QRectF& frame, QWidget* parent);

  void setNumberOfPages(int pages);
  int numberOfPages() const { return pages_; }
  // Clamped to the pages there are (0 when there are none).
  void setCurrentPage(int page);
  int currentPage() const { return current_; }

  void setCurrentPageIndicatorTintColor(const QColor& color);
  QColor currentPageIndicatorTintColor() const { return currentColor_; }
  void setPageIndicatorTintColor(const QColor& color);
  QColor pageIndicatorTintColor() const { return otherColor_; }

  void setHidesForSinglePage(bool hides);
  bool hidesForSinglePage() const { return hidesForSingle_; }

  // Centre of a page's dot, in the view's coordinates.
  QPointF dotCenter(int page) const;

  static constexpr qreal kDotSize = 7;
  static constexpr qreal kDotSpacing = 9;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void init();
  void updateVisibility();

  int pages_ = 0;
  int current_ = 0;
  QColor currentColor_{Qt::white};
  QColor otherColor_{255, 255, 255, 128};
  bool hidesForSingle_ = true;
};

}  // namespace ui
