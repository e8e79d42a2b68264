#pragma once
// Lays out collection items in lines, left to right and top to bottom
// (vertical scrolling): item size per index path, section insets, minimum
// spacing between lines and between items of a line. A line with several
// items spreads the spare width evenly between them; a lone item is centred
// when it is the section's only line, else left-aligned.
// Items of a line are centred on the line's height.

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <vector>

#include "ui/lists/IndexPath.h"

namespace ui {

class CollectionViewFlowLayout {
 public:
  using SizeForItem = std::function<QSizeF(const IndexPath&)>;

  void setItemSize(const QSizeF& size) { itemSize_ = size; }
  QSizeF itemSize() const { return itemSize_; }
  void setSectionInset(const QMarginsF& inset) { sectionInset_ = inset; }
  QMarginsF sectionInset() const { return sectionInset_; }
  void setMinimumLineSpacing(qreal spacing) { lineSpacing_ = spacing; }
  qreal minimumLineSpacing() const { return lineSpacing_; }
  void setMinimumInteritemSpacing(qreal spacing) { itemSpacing_ = spacing; }
  qreal minimumInteritemSpacing() const { return itemSpacing_; }

  // Frames of every item for `itemCounts` (items per section) at `width`;
  // `sizeForItem` (optional) overrides the item size per index path.
  // Returns the content height.
  qreal layout(qreal width, const std::vector<int>& itemCounts, const SizeForItem& sizeForItem,
               std::vector<std::vector<QRectF>>& frames) const;

 private:
  QSizeF itemSize_{50, 50};
  QMarginsF sectionInset_;
  qreal lineSpacing_ = 10;
  qreal itemSpacing_ = 10;
};

}  // namespace ui
