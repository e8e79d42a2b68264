#pragma once
// Reactions and per-item sizes of a CollectionView; every operation optional.
// Not owned; same lifetime rule as CollectionViewDataSource.

#include <QSizeF>

#include "ui/lists/IndexPath.h"

namespace ui {

class CollectionView;

class CollectionViewDelegate {
 public:
  virtual ~CollectionViewDelegate() = default;
  virtual void didSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) {}
  // The flow layout's item size for this item; an invalid size: the layout's itemSize.
  virtual QSizeF sizeForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) { return {}; }
};

}  // namespace ui
