#pragma once
// The page rule of a list that a screen loads page by page into a table, in
// one place: which page a pull asks for, what a page's answer does to the
// rows and to the table, and the load-more footer's state.
//
// - Page 1 (a pull-down, a new appearance) replaces the rows and reloads the
//   table; a later page's records are appended to the rows and only they are
//   added to the table (TableView::appendRows), so a page costs the same at
//   any length of the list.
// - The page counter names only pages whose rows are shown: a page that
//   failed or was refused is asked for again by the next pull-up.
// - A page of fewer than pageSize() records (a refused one counts as none)
//   is the last: the footer says so until the next answer.
// - While there are no rows the load-more footer is hidden (there is nothing
//   to load more of; a pull-down starts again).
//
// The records stay in the screen's own list; the table's data source reads
// that list. Call setTableView() once the table has its refresh controls.
//
// Gradual showing (setGradual): a page's rows reach the table a few at a
// time, so that no pass of the event loop builds a whole page. The rows down
// to the bottom of the visible area are shown at once, in the pass of the
// answer; the others rowsPerStep at a time, one step per later pass. The
// data source then counts shownRows(), not its records, and `prepareRow(i)`
// (when given) runs just before row i is shown, to build what the row shows.
// The footer's state follows the page as soon as it arrives.
// Main thread only.

#include <QPointer>

#include <functional>
#include <memory>

#include "ui/lists/TableView.h"

namespace ui {

class PagedList {
 public:
  explicit PagedList(int pageSize = 10) : pageSize_(pageSize) {}

  void setTableView(TableView* table, int section = 0);
  TableView* tableView() const { return table_; }
  int pageSize() const { return pageSize_; }

  // Shows the rows of later answers gradually (see above).
  static constexpr int kRowsPerStep = 2;
  void setGradual(std::function<void(qsizetype row)> prepareRow = {}, int rowsPerStep = kRowsPerStep);
  // Rows the table has been given; all the records unless showing gradually.
  qsizetype shownRows() const { return gradual_ ? gradual_->shown : shownAll_; }
  // Rows still to be given to the table.
  qsizetype pendingRows() const { return gradual_ ? gradual_->target - gradual_->shown : 0; }

  // Pages whose rows are shown (0: none).
  int loadedPage() const { return loadedPage_; }
  // The page a pull asks for: the one after the shown ones for a pull-up
  // (more), else the first.
  int pageToLoad(bool more) const { return more ? loadedPage_ + 1 : 1; }

  // The answer to `page`: page 1 replaces `rows`; an accepted page's
  // `received` records are appended. `prepare(first)` runs before the table
  // is told, with the index of the first new row (0 after a replacement), so
  // that the screen can build what it shows for the new records only.
  // Returns that index.
  template <class List>
  qsizetype pageArrived(int page, List& rows, const List& received, bool accepted,
                        const std::function<void(qsizetype first)>& prepare = {}) {
    const bool replace = page <= 1;
    if (replace) {
      rows.clear();
      loadedPage_ = 0;
    }
    const qsizetype first = rows.size();
    if (accepted) {
      rows.append(received);
      loadedPage_ = page;
    }
    if (prepare) prepare(first);
    show(replace, first, rows.size(), accepted ? received.size() : 0);
    return first;
  }

  // The request for a page failed: the rows stay, the controls rest, the
  // next pull-up asks for the same page again.
  void pageFailed();
  // The rows are no longer those of the shown pages (emptied, or of another
  // filter): the next pull-up asks for page 1. `rowCount` is what is left.
  void restart(qsizetype rowCount);

 private:
  // The rows being handed to the table step by step; shared with the queued
  // steps, which end with the list.
  struct Gradual {
    QPointer<TableView> table;
    int section = 0;
    int rowsPerStep = kRowsPerStep;
    std::function<void(qsizetype)> prepareRow;
    qsizetype shown = 0;   // rows the table has
    qsizetype target = 0;  // records of the screen
    bool stepQueued = false;
    // Gives the table `count` more rows.
    void showRows(qsizetype count);
    // Rows until the last shown one reaches the bottom of the visible area.
    void showRowsOnScreen();
    static void queueStep(const std::shared_ptr<Gradual>& self);
  };

  void show(bool replaced, qsizetype first, qsizetype total, qsizetype received);
  void showGradually(bool replaced, qsizetype total);
  void endRefreshing();
  void updateFooter(qsizetype total);

  int pageSize_;
  int loadedPage_ = 0;
  int section_ = 0;
  qsizetype shownAll_ = 0;
  QPointer<TableView> table_;
  std::shared_ptr<Gradual> gradual_;
};

}  // namespace ui
