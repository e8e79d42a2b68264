#pragma once
// A screen whose root view is a table that fills it. Scenes of forms and
// settings fill it with static cells, section by section, and give section
// header and footer heights; screens with rows of their own override the data
// source operations instead. Row taps reach didSelectRowAtIndexPath().
//
// Ownership: the table belongs to the root view and the static cells to the
// table. Main thread only.

#include <QList>

#include <vector>

#include "ui/lists/TableView.h"
#include "ui/lists/TableViewDataSource.h"
#include "ui/lists/TableViewDelegate.h"
#include "ui/navigation/ViewController.h"

namespace ui {

class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
  Q_OBJECT
 public:
  explicit TableViewController(TableView::Style style = TableView::Style::Grouped, QObject* parent = nullptr);
  ~TableViewController() override;

  // The table (the view is loaded first when needed).
  TableView* tableView();

  // Appends a static cell to `section` (earlier sections are made empty as
  // needed) with its row height; the table owns the cell from now on.
  void addStaticCell(int section, TableViewCell* cell, qreal height = 44);
  TableViewCell* staticCell(const IndexPath& indexPath) const;
  int staticSectionCount() const { return static_cast<int>(sections_.size()); }

  // TableViewDataSource / TableViewDelegate, answering from the static cells.
  int numberOfSectionsInTableView(TableView* tableView) override;
  int numberOfRowsInSection(TableView* tableView, int section) override;
  TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
  qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

 protected:
  View* loadView() override;

 private:
  struct Row {
    TableViewCell* cell;
    qreal height;
  };
  TableView::Style style_;
  TableView* table_ = nullptr;
  std::vector<std::vector<Row>> sections_;
};

}  // namespace ui
