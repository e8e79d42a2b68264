/*
 * Loads from the data source lazily: the first layoutSubviews with a data source calls reloadData,
 * and later passes recompute every item frame with the flow layout and place cells only for items
 * meeting the visible rect. frames_ (sections of item frames) holds the item counts and geometry
 * until the next computeLayout. Off-screen cells go back to the reuse pool before new rows ask for
 * cells, so dequeueReusableCell called from cellForItemAtIndexPath can hand them back.
 */
#include "ui/lists/CollectionView.h"

#include <algorithm>

namespace ui {

CollectionView::CollectionView(QWidget* parent) : ScrollView(parent) { setAlwaysBounceVertical(true); }

CollectionView::CollectionView(const QRectF& frame, const CollectionViewFlowLayout& layout, QWidget* parent)
    : CollectionView(parent) {
  layout_ = layout;
  setFrame(frame);
}

void CollectionView::setCollectionViewLayout(const CollectionViewFlowLayout& layout) {
  layout_ = layout;
  // Before the first load, the next layout pass picks the new layout up.
  if (loaded_) reloadData();
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource) {
  dataSource_ = dataSource;
  // Cleared so the next layoutSubviews reloads from the new source.
  loaded_ = false;
  setNeedsLayout();
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate) {
  delegate_ = delegate;
}

CollectionViewDataSource* CollectionView::dataSource() const {
  return dataSource_.get();
}

CollectionViewDelegate* CollectionView::delegate() const {
  return delegate_.get();
}

void CollectionView::registerCellClass(const QString& identifier, CellFactory factory) {
  cells_.registerFactory(identifier, std::move(factory));
}

CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier, const IndexPath&) {
  // Pool first, then the registered factory, then a plain cell with the identifier; new cells
  // start hidden as children of the content view, which owns them.
  if (CollectionViewCell* cell = cells_.dequeue(identifier)) return cell;
  CollectionViewCell* cell = cells_.make(identifier);
  if (!cell) cell = new CollectionViewCell(identifier);
  cell->hide();
  cell->setParent(contentView());
  return cell;
}

int CollectionView::numberOfItemsInSection(int section) const {
  // Counts come from frames_, so they reflect the last computeLayout rather than the data source
  // now.
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(frames_[section].size());
}

QRectF CollectionView::frameForItem(const IndexPath& ip) const {
  if (ip.section < 0 || ip.section >= numberOfSections() || ip.row < 0 || ip.row >= numberOfItemsInSection(ip.section))
    return {};
  return frames_[ip.section][ip.row];
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
  return cells_.indexPathFor(cell);
}

void CollectionView::reloadData() {
  loaded_ = true;
  // Every visible cell goes to the pool, so each row is asked for its cell again.
  cells_.recycleAll();
  computeLayout();
  layoutVisibleCells();
}

void CollectionView::computeLayout() {
  CollectionViewDataSource* ds = dataSource();
  std::vector<int> counts;
  // Negative section or item counts from the data source become 0.
  const int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(this)) : 0;
  for (int s = 0; s < sections; ++s) counts.push_back(std::max(0, ds->numberOfItemsInSection(this, s)));
  CollectionViewFlowLayout::SizeForItem sizeFor;
  if (delegate()) {
    sizeFor = [this](const IndexPath& ip) {
      const QSizeF s = delegate() ? delegate()->sizeForItemAtIndexPath(this, ip) : QSizeF();
      // A delegate size that is not valid falls back to the layout's item size; without a delegate
      // sizeFor stays empty.
      return s.isValid() ? s : layout_.itemSize();
    };
  }
  // The flow layout fills frames_ and returns the content height; content width is the view width.
  const qreal h = layout_.layout(width(), counts, sizeFor, frames_);
  setContentSize(QSizeF(width(), h));
}

void CollectionView::layoutVisibleCells() {
  // Guards against a nested call while cells are being placed, and does nothing before the first
  // load.
  if (inLayout_ || !loaded_) return;
  inLayout_ = true;
  // Content offset plus view size gives the visible rect in content coordinates.
  const QRectF visibleRect(contentOffset(), QSizeF(size()));
  QList<IndexPath> wanted;
  for (int s = 0; s < numberOfSections(); ++s) {
    for (int i = 0; i < numberOfItemsInSection(s); ++i) {
      if (frames_[s][i].intersects(visibleRect)) wanted.append(IndexPath::forItem(i, s));
    }
  }
  // Cells no longer wanted return to the pool first, so new rows below can dequeue them.
  cells_.recycleAllExcept(wanted);
  CollectionViewDataSource* ds = dataSource();
  for (const IndexPath& ip : wanted) {
    CollectionViewCell* cell = cells_.visibleAt(ip);
    if (!cell) {
      cell = ds ? ds->cellForItemAtIndexPath(this, ip) : nullptr;
      // A null cell from the data source is replaced, so every wanted row gets a cell.
      if (!cell) cell = new CollectionViewCell();
      if (cell->parentWidget() != contentView()) cell->setParent(contentView());
      // show also takes the cell out of the pool if the data source returned a pooled cell.
      cells_.show(ip, cell);
    }
    // Kept cells are framed again too, since computeLayout may have moved them.
    cell->setFrame(frames_[ip.section][ip.row]);
    cell->layoutIfNeeded();
    cell->show();
  }
  inLayout_ = false;
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  if (!loaded_) {
    if (dataSource()) reloadData();
    return;
  }
  computeLayout();
  layoutVisibleCells();
}

void CollectionView::selectItem(const IndexPath& ip) {
  // Single selection: every visible cell is cleared before the tapped one is selected.
  for (CollectionViewCell* cell : cells_.visible()) cell->setSelected(false);
  if (CollectionViewCell* cell = cells_.visibleAt(ip)) cell->setSelected(true);
}

void CollectionView::tapItem(const IndexPath& ip) {
  // Out-of-range index paths get an empty rect and are ignored, as is an item of zero size.
  if (frameForItem(ip).isNull()) return;
  selectItem(ip);
  if (CollectionViewDelegate* dg = delegate()) dg->didSelectItemAtIndexPath(this, ip);
}

void CollectionView::cellWasTapped(CollectionViewCell* cell) {
  // A cell not currently visible has no index path, so its tap is ignored.
  if (auto ip = indexPathForCell(cell)) tapItem(*ip);
}

}  // namespace ui
