/*
 * Follows one touch from its start point: it fails once the finger moves more than
 * kAllowableMovement away or lifts outside the view, and ends when it lifts near its start and
 * inside the view.
 */
#include "ui/views/TapGestureRecognizer.h"

#include <QLineF>
#include <QWidget>

namespace ui {

TapGestureRecognizer::TapGestureRecognizer(QWidget* view, std::function<void()> action) : GestureRecognizer(view) {
  if (action) addTarget(std::move(action));
}

void TapGestureRecognizer::touchBegan(const QPointF& position) { start_ = position; }

void TapGestureRecognizer::touchMoved(const QPointF& position) {
  if (state() == State::Possible && QLineF(start_, position).length() > kAllowableMovement) setState(State::Failed);
}

void TapGestureRecognizer::touchEnded(const QPointF& position) {
  if (state() != State::Possible) return;
  // The distance check is inclusive: a start at (0,0) and a release at (6,8) are exactly 10 apart,
  // so that release still counts as a tap.
  if (QLineF(start_, position).length() > kAllowableMovement || !QRectF(view()->rect()).contains(position)) {
    setState(State::Failed);
    return;
  }
  setState(State::Ended);
}

}  // namespace ui
