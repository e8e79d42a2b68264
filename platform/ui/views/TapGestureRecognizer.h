#pragma once
// Recognizes a tap on its view: a press and a release inside the view without
// moving more than 10 points. The touches still reach the views underneath.
// The actions run at the release, with state() Ended and locationInView() the
// release point.

#include "ui/views/GestureRecognizer.h"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  explicit TapGestureRecognizer(QWidget* view, std::function<void()> action = {});

  static constexpr qreal kAllowableMovement = 10;

 protected:
  void touchBegan(const QPointF& position) override;
  void touchMoved(const QPointF& position) override;
  void touchEnded(const QPointF& position) override;

 private:
  QPointF start_;
};

}  // namespace ui
