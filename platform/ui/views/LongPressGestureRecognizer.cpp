/*
 * Recognizes a held touch with a one-shot timer started at touch down. If the touch is still held
 * and the state still Possible when it fires, the gesture begins. Moving more than
 * kAllowableMovement before then fails it; moves after it began report Changed; lifting stops the
 * timer and ends or fails the gesture.
 */
#include "ui/views/LongPressGestureRecognizer.h"

#include <QLineF>

#include "base/Dispatch.h"

namespace ui {

LongPressGestureRecognizer::LongPressGestureRecognizer(QWidget* view, std::function<void()> action)
    : GestureRecognizer(view), timer_(new base::Timer(this)) {
  if (action) addTarget(std::move(action));
}

void LongPressGestureRecognizer::touchBegan(const QPointF& position) {
  start_ = position;
  timer_->start(minimumDuration_, false, [this] {
    // The state is checked again at firing time, so a touch that has already failed does not
    // begin.
    if (tracking() && state() == State::Possible) setState(State::Began);
  });
}

void LongPressGestureRecognizer::touchMoved(const QPointF& position) {
  if (state() == State::Possible) {
    // The straight-line distance counts: a move of (6, 8) is exactly 10 and still allowed, while
    // (6, 9) fails.
    if (QLineF(start_, position).length() > kAllowableMovement) {
      timer_->stop();
      setState(State::Failed);
    }
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void LongPressGestureRecognizer::touchEnded(const QPointF&) {
  timer_->stop();
  if (state() == State::Began || state() == State::Changed)
    setState(State::Ended);
  else if (state() == State::Possible)
    setState(State::Failed);
}

}  // namespace ui
