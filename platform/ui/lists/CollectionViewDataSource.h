#pragma once
// What a CollectionView shows: sections, items and the cell of each item.
// Not owned; it must outlive the collection or be unset first (a QObject data
// source is dropped automatically when destroyed).

#include "ui/lists/IndexPath.h"

namespace ui {

class CollectionView;
class CollectionViewCell;

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSectionsInCollectionView(CollectionView* collectionView) { return 1; }
  virtual int numberOfItemsInSection(CollectionView* collectionView, int section) = 0;
  // Usually collectionView->dequeueReusableCell(identifier, indexPath); the collection owns it.
  virtual CollectionViewCell* cellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) = 0;
};

}  // namespace ui
