#include "ui/CellImageView.h"

#include <QPainter>

namespace ui {

CellImageView::CellImageView(QWidget* parent) : View(parent) { setUserInteractionEnabled(false); }

void CellImageView::setImage(const Image& image) {
  image_ = image;
  update();
}

void CellImageView::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  if (image_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QSizeF s = image_.size();
  s.scale(QSizeF(size()), Qt::KeepAspectRatio);
  QRectF r(QPointF(), s);
  r.moveCenter(QRectF(rect()).center());
  p.drawImage(r, image_.pixels());
}

}  // namespace ui
