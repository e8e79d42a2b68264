#pragma once
// The base of gesture recognizers: watches the mouse (touch) events that reach
// its view or any view inside it, without taking them — the views underneath
// still get every touch (touches are never cancelled). Recognized gestures call
// the recognizer's actions.
//
// A recognizer is a child of its view and ends with it. Main thread only.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QMouseEvent;

namespace ui {

class GestureRecognizer : public QObject {
  Q_OBJECT
 public:
  enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };

  ~GestureRecognizer() override;

  QWidget* view() const { return view_; }
  State state() const { return state_; }
  // Where the touch is (or was last), in `view`'s coordinates (the recognizer's
  // own view when null).
  QPointF locationInView(const QWidget* view = nullptr) const;

  void addTarget(std::function<void()> action);
  // A disabled recognizer ignores touches.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

 protected:
  explicit GestureRecognizer(QWidget* view);
  // Touch handling of the subclass; positions in the view's coordinates.
  virtual void touchBegan(const QPointF& position) = 0;
  virtual void touchMoved(const QPointF& position) = 0;
  virtual void touchEnded(const QPointF& position) = 0;
  // Sets the state; Began, Changed and Ended run the actions.
  void setState(State state);
  bool tracking() const { return tracking_; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool concerns(QObject* receiver) const;

  QPointer<QWidget> view_;
  std::vector<std::function<void()>> actions_;
  State state_ = State::Possible;
  QPointF globalLocation_;
  bool enabled_ = true;
  bool tracking_ = false;
};

}  // namespace ui
