/*
 * Delivers mouse and key events at the window level instead of to a specific widget, so Qt's own
 * routing decides which widget receives them. Each helper maps its point into the top-level
 * widget's coordinates and sends to the native window handle when there is one, else to the
 * top-level widget.
 */
#include "WindowInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace ui::test {

namespace {

void send(QWidget* widget, QEvent::Type type, QPointF point, Qt::MouseButtons buttons) {
  QWidget* top = widget->window();
  QWindow* handle = top->windowHandle();
  // Negative coordinates select the centre of widget.
  if (point.x() < 0 || point.y() < 0) point = QRectF(widget->rect()).center();
  const QPointF inWindow = widget->mapTo(top, point);
  const QPointF global = top->mapToGlobal(inWindow);
  // The button is always left; buttons gives the state after the event, empty on release.
  QMouseEvent event(type, inWindow, inWindow, global, Qt::LeftButton, buttons, Qt::NoModifier);
  if (handle)
    QCoreApplication::sendEvent(handle, &event);
  else
    QCoreApplication::sendEvent(top, &event);
}

}  // namespace

void clickInWindow(QWidget* widget, QPointF point) {
  send(widget, QEvent::MouseButtonPress, point, Qt::LeftButton);
  send(widget, QEvent::MouseButtonRelease, point, Qt::NoButton);
}

void doubleClickInWindow(QWidget* widget, QPointF point) {
  // Every event is aimed at the same place in the window, whatever is there
  // by the time it arrives.
  QWidget* top = widget->window();
  // The point is mapped once into window coordinates and each event is sent relative to the
  // top-level widget, so no later layout change moves the clicks.
  const QPointF inWindow = widget->mapTo(top, point.x() < 0 || point.y() < 0 ? QRectF(widget->rect()).center() : point);
  send(top, QEvent::MouseButtonPress, inWindow, Qt::LeftButton);
  send(top, QEvent::MouseButtonRelease, inWindow, Qt::NoButton);
  send(top, QEvent::MouseButtonPress, inWindow, Qt::LeftButton);
  send(top, QEvent::MouseButtonDblClick, inWindow, Qt::LeftButton);
  send(top, QEvent::MouseButtonRelease, inWindow, Qt::NoButton);
}

void typeInWindow(QWidget* widget, const QString& text) {
  QWidget* top = widget->window();
  // Falls back to the top-level widget when no native window exists yet.
  QObject* receiver = top->windowHandle() ? static_cast<QObject*>(top->windowHandle()) : top;
  for (const QChar c : text) {
    const int key = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : Qt::Key_unknown;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(receiver, &release);
  }
}

}  // namespace ui::test
