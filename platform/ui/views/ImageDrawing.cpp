/*
 * Turns an image's pixels upright by its orientation and draws them scaled into a rectangle in
 * points. drawImage uses uprightPixels only for images that are not Up, and keeps its render hint
 * inside save and restore.
 */
#include "ui/views/ImageDrawing.h"

#include <QPainter>
#include <QTransform>

namespace ui {

QImage uprightPixels(const Image& image) {
  using O = Image::Orientation;
  const QImage& px = image.pixels();
  switch (image.orientation()) {
    case O::Up: return px;
    // QTransform::rotate takes degrees, and with y pointing down a positive angle turns clockwise
    // on screen.
    case O::Down: return px.transformed(QTransform().rotate(180));
    case O::Left: return px.transformed(QTransform().rotate(-90));
    case O::Right: return px.transformed(QTransform().rotate(90));
    case O::UpMirrored: return px.mirrored(true, false);
    // A top-to-bottom flip equals a left-to-right flip followed by a half turn, so one mirrored()
    // call stands for both.
    case O::DownMirrored: return px.mirrored(false, true);
    case O::LeftMirrored: return px.mirrored(true, false).transformed(QTransform().rotate(-90));
    case O::RightMirrored: return px.mirrored(true, false).transformed(QTransform().rotate(90));
  }
  return px;
}

void drawImage(QPainter& painter, const Image& image, const QRectF& target) {
  if (image.isNull() || target.isEmpty()) return;
  // save and restore keep the smoothing hint from staying on the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (image.orientation() == Image::Orientation::Up)
    painter.drawImage(target, image.pixels());
  else
    painter.drawImage(target, uprightPixels(image));
  painter.restore();
}

}  // namespace ui
