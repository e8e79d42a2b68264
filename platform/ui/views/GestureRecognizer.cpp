#include "ui/views/GestureRecognizer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace ui {

GestureRecognizer::GestureRecognizer(QWidget* view) : QObject(view), view_(view) {
  // Touches on subviews never reach the view's own event filter, so the
  // recognizer watches the application's events and keeps those meant for its
  // view's subtree.
  QCoreApplication::instance()->installEventFilter(this);
}

GestureRecognizer::~GestureRecognizer() {
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

QPointF GestureRecognizer::locationInView(const QWidget* view) const {
  const QWidget* target = view ? view : view_.data();
  if (!target) return {};
  return target->mapFromGlobal(globalLocation_);
}

void GestureRecognizer::addTarget(std::function<void()> action) { actions_.push_back(std::move(action)); }

void GestureRecognizer::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) {
    tracking_ = false;
    state_ = State::Possible;
  }
}

void GestureRecognizer::setState(State state) {
  state_ = state;
  if (state == State::Began || state == State::Changed || state == State::Ended) {
    QPointer<GestureRecognizer> self(this);
    // Copy: an action may add targets or destroy the view (and this recognizer).
    const auto actions = actions_;
    for (const auto& action : actions) {
      if (!self) return;
      if (action) action();
    }
  }
}

bool GestureRecognizer::concerns(QObject* receiver) const {
  if (!view_ || !receiver || !receiver->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(receiver);
  return w == view_ || view_->isAncestorOf(w);
}

bool GestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return false;
  if (!enabled_ || !concerns(watched) || !view_->isVisible()) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  // A propagated event passes here once per widget on its way up: the state
  // (tracking or not) makes the repeats harmless.
  const QPointF global = mouse->globalPosition();
  const QPointF local = view_->mapFromGlobal(global);
  switch (type) {
    case QEvent::MouseButtonPress:
      if (tracking_ || mouse->button() != Qt::LeftButton) break;
      tracking_ = true;
      globalLocation_ = global;
      state_ = State::Possible;
      touchBegan(local);
      break;
    case QEvent::MouseMove:
      if (!tracking_) break;
      globalLocation_ = global;
      touchMoved(local);
      break;
    case QEvent::MouseButtonRelease:
      if (!tracking_ || mouse->button() != Qt::LeftButton) break;
      tracking_ = false;
      globalLocation_ = global;
      touchEnded(local);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace ui
