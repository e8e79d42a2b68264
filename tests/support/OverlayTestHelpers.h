#pragma once
// Small helpers for the overlay tests: taps delivered the way a window would
// deliver them, waiting for real I/O, and screenshots.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <functional>

#include "Poll.h"
#include "ui/views/View.h"

namespace overlaytest {

// A view that counts the taps it receives.
class TapTarget : public ui::View {
 public:
  using ui::View::View;
  int taps = 0;

 protected:
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    ++taps;
  }
};

// Presses and releases at `point` of `root` on whatever widget would get the
// touch there; unhandled events travel up to the parents as in a real window.
inline void tapAt(QWidget* root, const QPointF& point) {
  QWidget* target = root->childAt(point.toPoint());
  if (!target) target = root;
  const QPointF local = target->mapFrom(root, point);
  const QPointF global = root->mapToGlobal(point);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

inline void saveScreenshot(QWidget* widget, const QString& name) {
  QDir().mkpath(QStringLiteral(ORVANE_SCREENSHOT_DIR));
  // Twice the point size, as on a phone's screen.
  QPixmap pixmap(widget->size() * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::white);
  widget->render(&pixmap);
  pixmap.save(QStringLiteral(ORVANE_SCREENSHOT_DIR "/") + name);
}

}  // namespace overlaytest
