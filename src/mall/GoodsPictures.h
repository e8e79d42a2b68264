#pragma once
// The goods page's picture carousel: bundle pictures side by side, one page
// per picture, turned by a drag (snapping to a page) or automatically every
// few seconds on base::Clock (from the last back to the first), with centred
// page dots, the current one white. Main thread only.

#include <QStringList>

#include "ui/views/View.h"

namespace base {
class Timer;
}
namespace ui {
class ScrollView;
}

class GoodsPictures : public ui::View {
  Q_OBJECT
 public:
  GoodsPictures(const QRectF& frame, const QStringList& imageNames, QWidget* parent = nullptr);
  ~GoodsPictures() override;

  QStringList imageNames() const { return names_; }
  int numberOfItems() const { return static_cast<int>(names_.size()); }
  int currentIndex() const;

  void setAutoScrollTimeInterval(double seconds);
  double autoScrollTimeInterval() const { return interval_; }
  void setCurrentPageDotColor(const QColor& color);

  // Turns to the next page (what the timer does).
  void scrollToNextPage();
  ui::ScrollView* scrollView() const { return scroll_; }

  static constexpr double kDefaultInterval = 3.0;

 private:
  QStringList names_;
  ui::ScrollView* scroll_ = nullptr;
  base::Timer* timer_ = nullptr;
  double interval_ = kDefaultInterval;
  QWidget* dots_ = nullptr;
};
