#pragma once
// Recognizes a long press on its view: a touch held for minimumPressDuration
// (0.5 s, on the current clock) without moving more than 10 points. The actions
// run when it begins (state Began), as the finger moves afterwards (Changed)
// and when it is lifted (Ended). The touches still reach the views underneath.

#include "ui/views/GestureRecognizer.h"

namespace base {
class Timer;
}

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  explicit LongPressGestureRecognizer(QWidget* view, std::function<void()> action = {});

  void setMinimumPressDuration(double seconds) { minimumDuration_ = seconds; }
  double minimumPressDuration() const { return minimumDuration_; }

  static constexpr qreal kAllowableMovement = 10;

 protected:
  void touchBegan(const QPointF& position) override;
  void touchMoved(const QPointF& position) override;
  void touchEnded(const QPointF& position) override;

 private:
  base::Timer* timer_;
  double minimumDuration_ = 0.5;
  QPointF start_;
};

}  // namespace ui
