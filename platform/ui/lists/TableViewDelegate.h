#pragma once
// Looks and reactions of a TableView: heights, section header and footer
// views, selection and swipe actions. Every operation is optional.
// Not owned by the table; same lifetime rule as TableViewDataSource.

#include <QList>
#include <QWidget>

#include "ui/lists/IndexPath.h"
#include "ui/lists/TableViewRowAction.h"

namespace ui {

class TableView;
class TableViewCell;

class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;
  // Default: the table's rowHeight (TableView::kAutomaticDimension: self-sizing).
  virtual qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath);
  // Default: the table's sectionHeaderHeight / sectionFooterHeight.
  virtual qreal heightForHeaderInSection(TableView* tableView, int section);
  virtual qreal heightForFooterInSection(TableView* tableView, int section);
  // A view for the section's header or footer, or null; the table takes ownership.
  virtual QWidget* viewForHeaderInSection(TableView* tableView, int section) { return nullptr; }
  virtual QWidget* viewForFooterInSection(TableView* tableView, int section) { return nullptr; }
  virtual void willDisplayCell(TableView* tableView, TableViewCell* cell, const IndexPath& indexPath) {}
  virtual void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {}
  virtual void didDeselectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {}
  // The buttons a left swipe on the row reveals, first one leftmost; none: no swipe.
  virtual QList<TableViewRowAction> editActionsForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    return {};
  }
};

}  // namespace ui
