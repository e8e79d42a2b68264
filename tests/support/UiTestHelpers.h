#pragma once
// Helpers for driving views in tests the way a finger and a keyboard would:
// taps, presses, drags and typed text are sent as Qt mouse and key events to the
// deepest widget under the point (as real input would reach it), and
// screenshots are written at 2x to ORVANE_SCREENSHOT_DIR.

#include <gtest/gtest.h>

#include <QImage>
#include <QPointF>
#include <QString>

class QWidget;

namespace ui::test {

// Press and release at `point` in `root`'s coordinates (default: its centre).
// Returns the widget the touch went to.
QWidget* tap(QWidget* root, QPointF point = QPointF(-1, -1));

// A touch in steps: down at a point, moves, up. The widget under the down
// point receives all three, as with a real mouse grab.
QWidget* touchDown(QWidget* root, QPointF point);
void touchMove(QWidget* root, QPointF point);
void touchUp(QWidget* root, QPointF point);

// Types `text` character by character into `widget` (or the widget it forwards
// focus to, such as a text field's editor).
void typeText(QWidget* widget, const QString& text);
// One key press and release (Qt::Key_Return, Qt::Key_Backspace, ...).
void pressKey(QWidget* widget, int key);

// What `widget` shows, at `scale` pixels per point, on a transparent background.
QImage grabImage(QWidget* widget, qreal scale = 1.0);
// Writes ORVANE_SCREENSHOT_DIR/<name>.png at 2x, on white; returns the path.
QString saveScreenshot(QWidget* widget, const QString& name);

// Success when `widget` is on screen in `window`: it and every parent shown,
// not empty, and wholly inside the window (what a screenshot shows of it).
::testing::AssertionResult shownInside(const QWidget* widget, const QWidget* window);

}  // namespace ui::test
