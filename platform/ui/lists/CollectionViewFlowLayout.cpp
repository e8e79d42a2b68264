/*
 * Computes item frames section by section: each section's sizes are gathered, its items are packed
 * greedily into lines no wider than the width inside the insets, and the running y becomes the
 * content height.
 */
#include "ui/lists/CollectionViewFlowLayout.h"

#include <algorithm>

namespace ui {

qreal CollectionViewFlowLayout::layout(qreal width, const std::vector<int>& itemCounts, const SizeForItem& sizeForItem,
                                       std::vector<std::vector<QRectF>>& frames) const {
  frames.assign(itemCounts.size(), {});
  qreal y = 0;
  const qreal available = std::max<qreal>(0, width - sectionInset_.left() - sectionInset_.right());
  constexpr qreal kEpsilon = 0.001;
  for (int s = 0; s < static_cast<int>(itemCounts.size()); ++s) {
    const int n = std::max(0, itemCounts[s]);
    std::vector<QSizeF> sizes(n);
    for (int i = 0; i < n; ++i) sizes[i] = sizeForItem ? sizeForItem(IndexPath::forItem(i, s)) : itemSize_;
    frames[s].resize(n);
    y += sectionInset_.top();
    int i = 0;
    bool firstLine = true;
    while (i < n) {
      // Gather one line.
      int end = i;
      qreal used = 0;
      while (end < n) {
        const qreal extra = (end == i ? 0 : itemSpacing_) + sizes[end].width();
        // The first item of a line is always taken, even when it is wider than the available
        // width; kEpsilon keeps an exact fit from wrapping because of rounding.
        if (end > i && used + extra > available + kEpsilon) break;
        used += extra;
        ++end;
      }
      qreal lineHeight = 0;
      qreal itemsWidth = 0;
      for (int k = i; k < end; ++k) {
        lineHeight = std::max(lineHeight, sizes[k].height());
        itemsWidth += sizes[k].width();
      }
      if (!firstLine) y += lineSpacing_;
      firstLine = false;
      const int count = end - i;
      // Spare width goes between items: at width 300, no insets, spacing 10, three 80-wide items
      // fit (80+90+90=260; a fourth makes 350), and the gap is max(10, 60/2) = 30, giving x 0,
      // 110, 220.
      const qreal gap = count > 1 ? std::max(itemSpacing_, (available - itemsWidth) / (count - 1)) : 0;
      const bool onlyLine = i == 0 && end == n;
      qreal x = sectionInset_.left() + (count == 1 && onlyLine ? (available - itemsWidth) / 2 : 0);
      for (int k = i; k < end; ++k) {
        // Each item is centred vertically on the line's tallest item.
        frames[s][k] = QRectF(x, y + (lineHeight - sizes[k].height()) / 2, sizes[k].width(), sizes[k].height());
        x += sizes[k].width() + gap;
      }
      y += lineHeight;
      i = end;
    }
    y += sectionInset_.bottom();
  }
  return y;
}

}  // namespace ui
