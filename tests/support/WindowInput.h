#pragma once
// Input as the window system hands it to Qt: mouse events sent to the
// window's native window (QWidgetWindow), which finds the widget under the
// point, grabs for the press and passes through every event filter, as real
// clicks do.

#include <QPointF>
#include <QString>

class QWidget;

namespace ui::test {

// One click (press, release) at the centre of `widget` (or `point` in its coordinates).
void clickInWindow(QWidget* widget, QPointF point = QPointF(-1, -1));
// A double-click as Qt delivers one: press, release, press, double-click, release.
void doubleClickInWindow(QWidget* widget, QPointF point = QPointF(-1, -1));
// Types `text` as a keyboard does: each key goes to the window of `widget`,
// which hands it to whatever holds its keyboard focus (nothing when nothing does).
void typeInWindow(QWidget* widget, const QString& text);

}  // namespace ui::test
