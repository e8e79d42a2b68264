#pragma once
// The layouts of a long list's rows, of which only those near the screen are
// held. A row's layout is built by a function of its index; its height is
// kept from the first build, so the list can be measured without its
// layouts. The list tells where the screen is with focus(row), the row it
// just showed: layouts of rows more than `margin` rows away are released, and
// a released row's layout is built again, as a new layout object, when it is
// asked for. A built layout is never changed (cells hold it and it may be
// drawing on the thread pool): a released one lives on exactly as long as
// something else still holds it.
//
// Main thread only.

#include <QtGlobal>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace textlayout {

template <class L>
class RowLayouts {
 public:
  using Build = std::function<std::shared_ptr<const L>(qsizetype row)>;
  using Height = std::function<qreal(const L& layout)>;

  RowLayouts(qsizetype margin, Build build, Height height)
      : margin_(margin), build_(std::move(build)), height_(std::move(height)) {}

  qsizetype size() const { return static_cast<qsizetype>(rows_.size()); }
  bool isEmpty() const { return rows_.empty(); }
  qsizetype margin() const { return margin_; }

  // Adds a row with its layout (built by the caller); it is held while the row
  // is near the focus. A null layout adds a row of height 0 with no layout.
  void append(std::shared_ptr<const L> layout) {
    const qsizetype row = size();
    rows_.push_back(Row{layout ? height_(*layout) : 0, nullptr, layout != nullptr});
    if (layout && isNear(row)) hold(row, std::move(layout));
  }
  // Keeps the first `count` rows (never adds any).
  void truncate(qsizetype count) {
    if (count >= size()) return;
    rows_.resize(static_cast<size_t>(std::max<qsizetype>(0, count)));
    held_.erase(held_.lower_bound(std::max<qsizetype>(0, count)), held_.end());
  }
  void clear() { truncate(0); }

  // The row's height (0 out of range), known without its layout.
  qreal height(qsizetype row) const { return inRange(row) ? rows_[row].height : 0; }

  // The row's layout: the one held, or one built now (held when the row is
  // near the focus). Null out of range or for a row without a layout.
  std::shared_ptr<const L> value(qsizetype row) {
    if (!inRange(row) || !rows_[row].hasLayout) return nullptr;
    if (rows_[row].layout) return rows_[row].layout;
    std::shared_ptr<const L> layout = build_(row);
    if (layout && isNear(row)) hold(row, layout);
    return layout;
  }
  std::shared_ptr<const L> operator[](qsizetype row) { return value(row); }

  // The screen is at `row`: the layouts of rows farther than the margin go.
  void focus(qsizetype row) {
    focus_ = row;
    for (auto it = held_.begin(); it != held_.end();) {
      if (isNear(*it)) {
        ++it;
        continue;
      }
      rows_[*it].layout.reset();
      it = held_.erase(it);
    }
  }
  qsizetype focusRow() const { return focus_; }

  bool isHeld(qsizetype row) const { return inRange(row) && rows_[row].layout != nullptr; }
  qsizetype heldCount() const { return static_cast<qsizetype>(held_.size()); }

 private:
  struct Row {
    qreal height = 0;
    std::shared_ptr<const L> layout;
    bool hasLayout = false;
  };

  bool inRange(qsizetype row) const { return row >= 0 && row < size(); }
  bool isNear(qsizetype row) const { return row >= focus_ - margin_ && row <= focus_ + margin_; }
  void hold(qsizetype row, std::shared_ptr<const L> layout) {
    rows_[row].layout = std::move(layout);
    held_.insert(row);
  }

  qsizetype margin_;
  Build build_;
  Height height_;
  std::vector<Row> rows_;
  std::set<qsizetype> held_;
  qsizetype focus_ = 0;
};

}  // namespace textlayout
