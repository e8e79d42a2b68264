#pragma once
// The cells of a list view: those on screen by index path, and those off
// screen kept by reuse identifier for the next row that asks for one. Shared
// by the table and collection views. Cells without an identifier are never
// pooled (static cells stay as they are). Main thread only; the cells are
// children of the list view's content, which owns them.

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

#include "ui/lists/IndexPath.h"

namespace ui {

template <class Cell>
class CellReusePool {
 public:
  using Factory = std::function<Cell*()>;

  void registerFactory(const QString& identifier, Factory factory) { factories_.insert(identifier, std::move(factory)); }
  // A new cell from the factory registered for `identifier`, or null.
  Cell* make(const QString& identifier) const {
    auto f = factories_.constFind(identifier);
    return f != factories_.constEnd() && f.value() ? f.value()() : nullptr;
  }

  // A pooled cell of `identifier`, prepared for reuse, or null.
  Cell* dequeue(const QString& identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->isEmpty()) return nullptr;
    Cell* cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
  }
  // Hides `cell` and keeps it for reuse (unless it has no identifier).
  void enqueue(Cell* cell) {
    cell->hide();
    if (cell->reuseIdentifier().isEmpty()) return;
    QList<Cell*>& list = pool_[cell->reuseIdentifier()];
    if (!list.contains(cell)) list.append(cell);
  }
  int pooledCount() const {
    int n = 0;
    for (const auto& list : pool_) n += static_cast<int>(list.size());
    return n;
  }

  // Puts `cell` on screen at `ip`; a cell handed back while pooled leaves the pool.
  void show(const IndexPath& ip, Cell* cell) {
    if (!cell->reuseIdentifier().isEmpty()) pool_[cell->reuseIdentifier()].removeAll(cell);
    visible_.insert(ip, cell);
    visibleIndex_.insert(cell, ip);
  }
  // Takes the cell at `ip` off screen into the pool.
  void recycle(const IndexPath& ip) {
    if (Cell* cell = visible_.take(ip)) {
      visibleIndex_.remove(cell);
      enqueue(cell);
    }
  }
  // Cells whose rows are not `wanted` go back first, so new rows reuse them.
  void recycleAllExcept(const QList<IndexPath>& wanted) {
    for (auto it = visible_.begin(); it != visible_.end();) {
      if (!wanted.contains(it.key())) {
        visibleIndex_.remove(it.value());
        enqueue(it.value());
        it = visible_.erase(it);
      } else {
        ++it;
      }
    }
  }
  void recycleAll() { recycleAllExcept({}); }

  const QHash<IndexPath, Cell*>& visible() const { return visible_; }
  Cell* visibleAt(const IndexPath& ip) const { return visible_.value(ip); }
  bool isVisible(const Cell* cell) const { return visibleIndex_.contains(cell); }
  std::optional<IndexPath> indexPathFor(const Cell* cell) const {
    auto it = visibleIndex_.constFind(cell);
    if (it == visibleIndex_.constEnd()) return std::nullopt;
    return it.value();
  }
  QList<IndexPath> visibleIndexPaths() const {
    QList<IndexPath> out = visible_.keys();
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  QHash<IndexPath, Cell*> visible_;
  QHash<const Cell*, IndexPath> visibleIndex_;
  QHash<QString, QList<Cell*>> pool_;
  QHash<QString, Factory> factories_;
};

}  // namespace ui
