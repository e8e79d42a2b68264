#pragma once
// A vertically scrolling list of rows in sections, plain or grouped, filled
// by a TableViewDataSource and styled by a TableViewDelegate. Only the cells
// of visible rows exist; a cell that scrolls away goes to the reuse pool of
// its reuse identifier (cells without one, such as the static cells of a
// scene, are only hidden and kept). Row heights are fixed, per row, or
// self-sizing (kAutomaticDimension: the cell's sizeThatFits at the table's
// width, measured once per row and kept until the row is reloaded or the
// table's width changes). Rows appended to the end of a section are measured
// and placed alone, so a list that grows page by page costs the same per page
// at any length. In plain tables the header of the section at
// the top stays pinned there while its rows scroll. Main thread only.

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

#include "ui/lists/IndexPath.h"
#include "ui/lists/CellReusePool.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/WeakInterfacePtr.h"
#include "ui/lists/TableViewCell.h"
#include "ui/lists/TableViewDataSource.h"
#include "ui/lists/TableViewDelegate.h"

namespace ui {

class TableView : public ScrollView {
  Q_OBJECT
 public:
  enum class Style { Plain, Grouped };
  enum class SeparatorStyle { None, SingleLine };
  enum class ScrollPosition { None, Top, Middle, Bottom };
  static constexpr qreal kAutomaticDimension = -1;
  using CellFactory = std::function<TableViewCell*()>;

  explicit TableView(Style style = Style::Plain, QWidget* parent = nullptr);
  TableView(const QRectF& frame, Style style, QWidget* parent);
  ~TableView() override;

  Style style() const { return style_; }

  void setDataSource(TableViewDataSource* dataSource);
  void setDelegate(TableViewDelegate* delegate);
  TableViewDataSource* dataSource() const;
  TableViewDelegate* delegate() const;

  // Heights used when the delegate does not say (44; automatic section
  // heights: 0 in plain tables and 15 in grouped ones, more with a title).
  void setRowHeight(qreal height);
  qreal rowHeight() const { return rowHeight_; }
  void setSectionHeaderHeight(qreal height);
  qreal sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionFooterHeight(qreal height);
  qreal sectionFooterHeight() const { return sectionFooterHeight_; }
  // Accepted for compatibility; self-sizing rows are measured exactly.
  void setEstimatedRowHeight(qreal height) { estimatedRowHeight_ = height; }

  void setSeparatorStyle(SeparatorStyle style);
  SeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorColor(const QColor& color);
  QColor separatorColor() const { return separatorColor_; }
  // Left inset of the separators between rows (15).
  void setSeparatorInset(qreal left);
  qreal separatorInset() const { return separatorInset_; }

  // Views above the first and below the last section, at the table's width
  // and their own height; owned by the table. A footer view (even an empty
  // one) stops the separator lines that plain tables draw below the last row.
  void setTableHeaderView(QWidget* view);
  void setTableFooterView(QWidget* view);
  QWidget* tableHeaderView() const { return tableHeader_; }
  QWidget* tableFooterView() const { return tableFooter_; }

  // Re-reads everything from the data source and delegate.
  void reloadData();
  // Re-reads those rows (measured again when self-sizing) and every height the
  // delegate gives.
  void reloadRows(const QList<IndexPath>& indexPaths);
  // The data source has `count` more rows at the end of `section`: only those
  // are read and measured; the rows above keep their cells and heights. When
  // the data source does not have exactly that many more rows, or the table
  // has not loaded yet, everything is reloaded.
  void appendRows(int section, int count);

  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  int numberOfRowsInSection(int section) const;
  QRectF rectForRow(const IndexPath& indexPath) const;
  QRectF rectForHeaderInSection(int section) const;
  QRectF rectForFooterInSection(int section) const;
  QRectF rectForSection(int section) const;
  std::optional<IndexPath> indexPathForRowAtPoint(const QPointF& contentPoint) const;

  // Visible cells only; null for a row that is not on screen.
  TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
  QList<TableViewCell*> visibleCells() const;
  QList<IndexPath> indexPathsForVisibleRows() const;
  QWidget* headerViewForSection(int section) const { return headerViews_.value(section); }
  QWidget* footerViewForSection(int section) const { return footerViews_.value(section); }

  // Prototype cells: `factory` makes a new cell for `identifier` when the pool is empty.
  void registerCellClass(const QString& identifier, CellFactory factory);
  // A pooled cell (prepared for reuse), a new one from the registered
  // factory, or null when neither exists.
  TableViewCell* dequeueReusableCell(const QString& identifier);
  // Always a cell: an unregistered identifier gets a default-style cell.
  TableViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);

  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsSelection() const { return allowsSelection_; }
  // Programmatic selection tells the delegate nothing.
  void selectRow(const IndexPath& indexPath, bool animated, ScrollPosition position = ScrollPosition::None);
  void deselectRow(const IndexPath& indexPath, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

  void scrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated);

  // Swipe actions: reveal the row's actions as a left swipe does, run one
  // as a tap on it does (the row closes first), close any revealed row.
  bool showActionsForRow(const IndexPath& indexPath);
  bool triggerAction(const IndexPath& indexPath, int actionIndex);
  void hideRowActions();

  // A tap on a row, as a click on its cell does (selects it, tells the delegate).
  void tapRow(const IndexPath& indexPath);

  // Called by cells.
  void cellWasTapped(TableViewCell* cell);
  QList<TableViewRowAction> rowActionsForCell(TableViewCell* cell);
  void cellDidShowActions(TableViewCell* cell);

  // Number of cells waiting in the reuse pools (for tests and diagnostics).
  int pooledCellCount() const;

  void drawContentBackground(QPainter& painter, const QRectF& dirty) override;

 protected:
  void contentOffsetDidChange() override;
  void layoutSubviews() override;

 private:
  struct Section {
    qreal top = 0;
    qreal headerHeight = 0;
    qreal footerHeight = 0;
    std::vector<qreal> rowTops;  // content y of each row
    std::vector<qreal> rowHeights;
    std::vector<qreal> measured;  // self-sizing rows: the kept measure; others: -1
    qreal rowsTop() const { return top + headerHeight; }
    qreal bottom() const;
  };
  // Re-reads the sections; with `keepMeasures`, self-sizing rows of a section
  // whose row count did not change keep their measure at an unchanged width.
  void computeLayout(bool keepMeasures);
  qreal rowHeightAt(const IndexPath& indexPath, const Section* old, bool keepMeasures, qreal* measure);
  // Measures the row and puts it at `top` after the section's last row;
  // returns the top of the row that would follow.
  qreal appendRowTo(Section& sec, const IndexPath& indexPath, const Section* old, bool keepMeasures, qreal top);
  qreal measureRow(const IndexPath& indexPath, qreal requested);
  void placeSectionViews(int fromSection);
  void rebuildSectionViews();
  void layoutVisibleCells();
  void layoutTableViews();
  void pinSectionHeaders();
  TableViewCell* makeCell(const IndexPath& indexPath);
  void configureSeparator(TableViewCell* cell, const IndexPath& indexPath);
  void placeRowView(TableViewCell* cell, const IndexPath& indexPath);
  qreal rowsBottom() const;

  Style style_;
  WeakInterfacePtr<TableViewDataSource> dataSource_;
  WeakInterfacePtr<TableViewDelegate> delegate_;
  qreal rowHeight_ = 44;
  qreal sectionHeaderHeight_ = kAutomaticDimension;
  qreal sectionFooterHeight_ = kAutomaticDimension;
  qreal estimatedRowHeight_ = 0;
  SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
  QColor separatorColor_;
  qreal separatorInset_ = 15;
  QPointer<QWidget> tableHeader_;
  QPointer<QWidget> tableFooter_;
  std::vector<Section> sections_;
  qreal sectionsTop_ = 0;
  qreal measuredWidth_ = -1;
  CellReusePool<TableViewCell> cells_;
  // Section views come from the delegate, which may delete them.
  QHash<int, QPointer<QWidget>> headerViews_;
  QHash<int, QPointer<QWidget>> footerViews_;
  std::optional<IndexPath> selected_;
  bool allowsSelection_ = true;
  bool loaded_ = false;
  bool inLayout_ = false;
};

}  // namespace ui
