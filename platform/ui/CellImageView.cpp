/*
 * Keeps a copy of the image's pixels scaled for the last drawn size and device pixel ratio,
 * rescaling only when either changes; setImage drops the copy.
 */
#include "ui/CellImageView.h"

#include <QPainter>

namespace ui {

CellImageView::CellImageView(QWidget* parent) : View(parent) { setUserInteractionEnabled(false); }

void CellImageView::setImage(const Image& image) {
  image_ = image;
  scaled_ = QImage();
  update();
}

void CellImageView::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  if (image_.isNull()) return;
  QPainter p(this);
  QSizeF s = image_.size();
  // Example: a 100x50 image in a 40x40 view fits as 40x20, centred at y 10.
  s.scale(QSizeF(size()), Qt::KeepAspectRatio);
  QRectF r(QPointF(), s);
  r.moveCenter(QRectF(rect()).center());
  const qreal ratio = p.device()->devicePixelRatioF();
  if (scaled_.isNull() || scaledFor_ != s || scaledRatio_ != ratio) {
    // Pixel size is point size times ratio: at ratio 2, 40x20 points needs 80x40 pixels, and
    // setting the ratio makes drawImage cover 40x20 points; an exact match uses the pixels
    // unscaled.
    const QSize px = (s * ratio).toSize();
    scaled_ = px == image_.pixels().size() ? image_.pixels()
                                           : image_.pixels().scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled_.setDevicePixelRatio(ratio);
    scaledFor_ = s;
    scaledRatio_ = ratio;
  }
  p.drawImage(r.topLeft(), scaled_);
}

}  // namespace ui
