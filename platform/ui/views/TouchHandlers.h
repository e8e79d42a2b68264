#pragma once
// Raw touches of one view as callbacks (the phone's touchesBegan/Moved/Ended):
// mouse presses, moves and releases that reach the view, its own or passed up
// from subviews that did not take them. Positions in the view's coordinates.
// By default the touches go on to the view's own handling; setConsumesTouches
// keeps them.
//
// A child of its view; ends with it. Main thread only.

#include <QObject>
#include <QPointF>

#include <functional>

namespace ui {

class TouchHandlers : public QObject {
  Q_OBJECT
 public:
  explicit TouchHandlers(QWidget* view);

  std::function<void(const QPointF&)> onBegan;
  std::function<void(const QPointF&)> onMoved;
  std::function<void(const QPointF&)> onEnded;

  void setConsumesTouches(bool consumes) { consumes_ = consumes; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* view_;
  bool consumes_ = false;
};

}  // namespace ui
