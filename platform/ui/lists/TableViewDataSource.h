#pragma once
// What a TableView shows: sections, rows and the cell of each row.
// Not owned by the table; it must outlive the table or be unset first
// (a data source that is a QObject is dropped automatically when destroyed).

#include <QString>

#include "ui/lists/IndexPath.h"

namespace ui {

class TableView;
class TableViewCell;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView* tableView) { return 1; }
  virtual int numberOfRowsInSection(TableView* tableView, int section) = 0;
  // The cell for the row, usually from tableView->dequeueReusableCell(...).
  // The table takes ownership of the cell.
  virtual TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) = 0;
  virtual QString titleForHeaderInSection(TableView* tableView, int section) { return {}; }
  virtual QString titleForFooterInSection(TableView* tableView, int section) { return {}; }
};

}  // namespace ui
