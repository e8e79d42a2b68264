/*
 * Sizes and places the address cell's labels by hand. Both texts wrap at the width left after the
 * 52 point left inset and the 15 point right inset. Their heights stack between fixed top, gap and
 * bottom margins.
 */
#include "address/CellAddress.h"

#include <QFontMetricsF>

#include <algorithm>

#include "ui/views/ImageView.h"
#include "ui/views/Label.h"

namespace {
constexpr qreal kTextLeft = 52;
constexpr qreal kRight = 15;
constexpr qreal kTop = 14;
constexpr qreal kGap = 6;
constexpr qreal kBottom = 14;

qreal textHeight(const ui::Label* label, qreal width) {
  if (!label) return 0;
  const QFontMetricsF metrics(label->font());
  const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap | Qt::AlignLeft, label->text());
  // Never less than one line, so an empty label still takes a line's height.
  return std::max(metrics.height(), std::ceil(box.height()));
}
}  // namespace

CellAddress::CellAddress(const QString& reuseIdentifier) : ui::TableViewCell(Style::Default, reuseIdentifier) {}

QSizeF CellAddress::sizeThatFits(const QSizeF& size) const {
  const qreal width = std::max<qreal>(10, size.width() - kTextLeft - kRight);
  const qreal height = kTop + textHeight(lblAddress, width) + kGap + textHeight(lblRemark, width) + kBottom;
  // Example: one line of 17 for each label gives 14+17+6+17+14 = 68; the row never goes under 64.
  return {size.width(), std::max<qreal>(64, height)};
}

void CellAddress::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const qreal width = std::max<qreal>(10, contentView()->width() - kTextLeft - kRight);
  const qreal addressHeight = textHeight(lblAddress, width);
  if (lblAddress) lblAddress->setFrame(QRectF(kTextLeft, kTop, width, addressHeight));
  if (lblRemark)
    lblRemark->setFrame(QRectF(kTextLeft, kTop + addressHeight + kGap, width, textHeight(lblRemark, width)));
  if (imgIcon) imgIcon->setFrame(QRectF(15, (contentView()->height() - 24) / 2, 24, 24));
}
