/*
 * Draws text either as one elided line from a cached QStaticText or wrapped over the whole bounds
 * with drawText, and sizeThatFits measures with the same wrap flags. The cache is keyed by width
 * and the painter's scale and is dropped by setText and setFont; colour, alignment and line-count
 * changes only repaint.
 */
#include "ui/CellLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace ui {

CellLabel::CellLabel(QWidget* parent) : View(parent) {
  font_ = QFont(QWidget::font());
  font_.setPixelSize(17);
  setUserInteractionEnabled(false);
}

void CellLabel::setText(const QString& text) {
  // Same text returns early, keeping the cache.
  if (text == text_) return;
  text_ = text;
  invalidateCache();
  update();
}

void CellLabel::setFont(const QFont& font) {
  font_ = font;
  invalidateCache();
  update();
}

void CellLabel::setTextColor(const QColor& color) {
  color_ = color;
  update();
}

void CellLabel::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void CellLabel::setNumberOfLines(int lines) {
  // Negative counts become 0.
  lines_ = std::max(0, lines);
  update();
}

// -1 never equals a real width, so the next one-line paint rebuilds the cache.
void CellLabel::invalidateCache() { cachedWidth_ = -1; }

QSizeF CellLabel::sizeThatFits(const QSizeF& size) const {
  if (text_.isEmpty()) return {0, 0};
  const QFontMetricsF fm(font_);
  // One line: the text's advance capped at the offered width, one line high, matching the elided
  // drawing.
  if (lines_ == 1) return {std::min(size.width(), std::ceil(fm.horizontalAdvance(text_))), std::ceil(fm.height())};
  const QRectF r = fm.boundingRect(QRectF(0, 0, size.width(), 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere, text_);
  qreal h = r.height();
  // Example: 2 lines with line spacing 20 caps the height at 40; 0 keeps the full wrapped height.
  if (lines_ > 1) h = std::min(h, lines_ * fm.lineSpacing());
  return {std::ceil(r.width()), std::ceil(h)};
}

void CellLabel::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  if (text_.isEmpty()) return;
  QPainter p(this);
  p.setFont(font_);
  p.setPen(color_);
  const QRectF r(rect());
  if (lines_ == 1) {
    const QFontMetricsF fm(font_);
    const QTransform device = p.deviceTransform();
    // Only the scale part, so translating (scrolling) keeps the cache while a new zoom or pixel
    // ratio rebuilds it.
    const QTransform scale = QTransform::fromScale(device.m11(), device.m22());
    if (cachedWidth_ != r.width() || cachedScale_ != scale) {
      cached_ = QStaticText(fm.elidedText(text_, Qt::ElideRight, r.width()));
      cached_.setTextFormat(Qt::PlainText);
      cached_.prepare(scale, font_);
      cachedWidth_ = r.width();
      cachedScale_ = scale;
    }
    const QSizeF s = cached_.size();
    qreal x = r.left(), y = r.top() + (r.height() - s.height()) / 2;
    // By default left and vertically centred; AlignRight wins over AlignHCenter, AlignTop over
    // AlignBottom.
    if (alignment_ & Qt::AlignRight) x = r.right() - s.width();
    else if (alignment_ & Qt::AlignHCenter) x = r.left() + (r.width() - s.width()) / 2;
    if (alignment_ & Qt::AlignTop) y = r.top();
    else if (alignment_ & Qt::AlignBottom) y = r.bottom() - s.height();
    p.drawStaticText(QPointF(x, y), cached_);
  } else {
    p.drawText(r, static_cast<int>(alignment_) | Qt::TextWordWrap | Qt::TextWrapAnywhere, text_);
  }
}

}  // namespace ui
