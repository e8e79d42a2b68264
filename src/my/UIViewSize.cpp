/*
 * Reads and rewrites a widget's geometry one part at a time. Each getter takes the whole frame as
 * a QRectF and returns one part of it. Each setter reads that frame, changes one part with QRectF
 * and writes the frame back, so every other part stays as it was. A null widget reads as an
 * all-zero frame, and the setters leave it alone.
 */
#include "my/UIViewSize.h"

namespace {
QRectF frameOf(const QWidget* view) { return view ? QRectF(view->geometry()) : QRectF(); }
void setFrameOf(QWidget* view, const QRectF& frame) {
  // toRect rounds each value to the nearest integer, so fractional input is lost: setX(view, 10.6)
  // puts the widget at 11.
  if (view) view->setGeometry(frame.toRect());
}
}  // namespace

qreal UIViewSize::x(const QWidget* view) { return frameOf(view).x(); }
qreal UIViewSize::y(const QWidget* view) { return frameOf(view).y(); }
qreal UIViewSize::width(const QWidget* view) { return frameOf(view).width(); }
qreal UIViewSize::height(const QWidget* view) { return frameOf(view).height(); }
QSizeF UIViewSize::size(const QWidget* view) { return frameOf(view).size(); }
QPointF UIViewSize::origin(const QWidget* view) { return frameOf(view).topLeft(); }
qreal UIViewSize::centerX(const QWidget* view) { return frameOf(view).center().x(); }
qreal UIViewSize::centerY(const QWidget* view) { return frameOf(view).center().y(); }

void UIViewSize::setX(QWidget* view, qreal x) {
  QRectF f = frameOf(view);
  f.moveLeft(x);
  setFrameOf(view, f);
}

void UIViewSize::setY(QWidget* view, qreal y) {
  QRectF f = frameOf(view);
  f.moveTop(y);
  setFrameOf(view, f);
}

void UIViewSize::setWidth(QWidget* view, qreal width) {
  QRectF f = frameOf(view);
  f.setWidth(width);
  setFrameOf(view, f);
}

void UIViewSize::setHeight(QWidget* view, qreal height) {
  QRectF f = frameOf(view);
  f.setHeight(height);
  setFrameOf(view, f);
}

void UIViewSize::setSize(QWidget* view, const QSizeF& size) {
  QRectF f = frameOf(view);
  f.setSize(size);
  setFrameOf(view, f);
}

void UIViewSize::setOrigin(QWidget* view, const QPointF& origin) {
  QRectF f = frameOf(view);
  f.moveTopLeft(origin);
  setFrameOf(view, f);
}

void UIViewSize::setCenterX(QWidget* view, qreal centerX) {
  QRectF f = frameOf(view);
  // With frame (0, 0, 101, 50), setCenterX(view, 60) moves the left edge to 60 - 50.5 = 9.5.
  // toRect rounds that to 10, so centerX then reads 60.5.
  f.moveCenter(QPointF(centerX, f.center().y()));
  setFrameOf(view, f);
}

void UIViewSize::setCenterY(QWidget* view, qreal centerY) {
  QRectF f = frameOf(view);
  f.moveCenter(QPointF(f.center().x(), centerY));
  setFrameOf(view, f);
}
