/*
 * Places and paints one image item: imageRect fits an image size into the frame by the content
 * mode, and draw paints the corner background, the clipped background and image, then the border.
 */
#include "textlayout/ImageItem.h"

#include <QPainter>
#include <QPainterPath>

namespace textlayout {

QRectF ImageItem::imageRect(const QSizeF& imageSize) const {
  if (imageSize.isEmpty() || contentMode == ContentMode::ScaleToFill) return frame;
  // A 200×100 image in a 100×100 frame: fit gives 100×50, 25 down from the top; fill gives 200×100
  // starting 50 left of the frame.
  QSizeF size = imageSize.scaled(frame.size(), contentMode == ContentMode::ScaleAspectFill ? Qt::KeepAspectRatioByExpanding
                                                                                           : Qt::KeepAspectRatio);
  return QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void ImageItem::draw(QPainter& painter, const QImage& loaded) const {
  if (frame.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath shape;
  if (cornerRadius > 0)
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
  else
    shape.addRect(frame);
  if (cornerRadius > 0 && cornerBackgroundColor.isValid() && cornerBackgroundColor.alpha() > 0) {
    QPainterPath outside;
    outside.addRect(frame);
    // Only the area between the rounded shape and the frame's rectangle is painted.
    painter.fillPath(outside.subtracted(shape), cornerBackgroundColor);
  }
  painter.save();
  if (clipsToBounds || cornerRadius > 0) painter.setClipPath(shape, Qt::IntersectClip);
  if (backgroundColor.isValid()) painter.fillPath(shape, backgroundColor);
  // The URL's picture comes first, then the fixed image, then the placeholder.
  const QImage& shown = !loaded.isNull() ? loaded : (!image.isNull() ? image : placeholder);
  if (!shown.isNull()) {
    // Divided by the device pixel ratio so a picture decoded at 2× takes its size in points.
    const QSizeF size = QSizeF(shown.size()) / shown.devicePixelRatio();
    painter.drawImage(imageRect(size), shown);
  }
  // The clip is dropped before the border, so the stroke centred on the shape is not cut in half.
  painter.restore();
  if (cornerBorderWidth > 0 && cornerBorderColor.isValid()) {
    painter.setPen(QPen(cornerBorderColor, cornerBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
  }
  painter.restore();
}

}  // namespace textlayout
