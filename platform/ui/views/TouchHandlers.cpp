/*
 * Turns mouse presses, moves and releases that reach one widget into calls of onBegan, onMoved and
 * onEnded with the event position, and stops the event there only when consumption is switched on.
 */
#include "ui/views/TouchHandlers.h"

#include <QMouseEvent>
#include <QWidget>

namespace ui {

TouchHandlers::TouchHandlers(QWidget* view) : QObject(view), view_(view) { view->installEventFilter(this); }

bool TouchHandlers::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_) return false;
  std::function<void(const QPointF&)>* handler = nullptr;
  switch (event->type()) {
    case QEvent::MouseButtonPress: handler = &onBegan; break;
    case QEvent::MouseMove: handler = &onMoved; break;
    case QEvent::MouseButtonRelease: handler = &onEnded; break;
    default: return false;
  }
  const QPointF position = static_cast<QMouseEvent*>(event)->position();
  if (*handler) {
    // The handler is copied before the call, so a handler that replaces or clears itself while it
    // runs keeps working.
    auto copy = *handler;
    copy(position);
  }
  if (consumes_) {
    event->accept();
    return true;
  }
  return false;
}

}  // namespace ui
