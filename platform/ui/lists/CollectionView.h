#pragma once
// A vertically scrolling grid of items laid out by a CollectionViewFlowLayout,
// filled by a CollectionViewDataSource. Only visible items have cells; cells
// that scroll away go to the reuse pool of their identifier. Main thread only.

#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

#include "ui/lists/CellReusePool.h"
#include "ui/lists/CollectionViewCell.h"
#include "ui/lists/CollectionViewDataSource.h"
#include "ui/lists/CollectionViewDelegate.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/WeakInterfacePtr.h"

namespace ui {

class CollectionView : public ScrollView {
  Q_OBJECT
 public:
  using CellFactory = std::function<CollectionViewCell*()>;

  explicit CollectionView(QWidget* parent = nullptr);
  CollectionView(const QRectF& frame, const CollectionViewFlowLayout& layout, QWidget* parent);

  void setCollectionViewLayout(const CollectionViewFlowLayout& layout);
  const CollectionViewFlowLayout& collectionViewLayout() const { return layout_; }

  void setDataSource(CollectionViewDataSource* dataSource);
  void setDelegate(CollectionViewDelegate* delegate);
  CollectionViewDataSource* dataSource() const;
  CollectionViewDelegate* delegate() const;

  void registerCellClass(const QString& identifier, CellFactory factory);
  // A pooled cell (prepared for reuse) or a new one from the factory; an
  // unregistered identifier gets a plain cell.
  CollectionViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);

  void reloadData();
  int numberOfSections() const { return static_cast<int>(frames_.size()); }
  int numberOfItemsInSection(int section) const;
  QRectF frameForItem(const IndexPath& indexPath) const;
  CollectionViewCell* cellForItemAtIndexPath(const IndexPath& indexPath) const { return cells_.visibleAt(indexPath); }
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
  QList<CollectionViewCell*> visibleCells() const { return cells_.visible().values(); }

  void selectItem(const IndexPath& indexPath);
  // A tap on an item, as a click on its cell does.
  void tapItem(const IndexPath& indexPath);
  void cellWasTapped(CollectionViewCell* cell);

 protected:
  void contentOffsetDidChange() override { layoutVisibleCells(); }
  void layoutSubviews() override;

 private:
  void computeLayout();
  void layoutVisibleCells();

  CollectionViewFlowLayout layout_;
  WeakInterfacePtr<CollectionViewDataSource> dataSource_;
  WeakInterfacePtr<CollectionViewDelegate> delegate_;
  std::vector<std::vector<QRectF>> frames_;
  CellReusePool<CollectionViewCell> cells_;
  bool loaded_ = false;
  bool inLayout_ = false;
};

}  // namespace ui
