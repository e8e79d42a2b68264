#include "ui/lists/PagedList.h"

#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"

namespace ui {

void PagedList::setTableView(TableView* table, int section) {
  table_ = table;
  section_ = section;
  if (table_) updateFooter(table_->numberOfRowsInSection(section_));
}

void PagedList::show(bool replaced, qsizetype first, qsizetype total, qsizetype received) {
  endRefreshing();
  if (!table_) return;
  if (replaced)
    table_->reloadData();
  else
    table_->appendRows(section_, static_cast<int>(total - first));
  if (RefreshFooter* footer = table_->refreshFooter()) {
    if (received < pageSize_)
      footer->endRefreshingWithNoMoreData();
    else
      footer->resetNoMoreData();
  }
  updateFooter(total);
}

void PagedList::pageFailed() {
  endRefreshing();
  if (table_) updateFooter(table_->numberOfRowsInSection(section_));
}

void PagedList::restart(qsizetype rowCount) {
  loadedPage_ = 0;
  updateFooter(rowCount);
}

void PagedList::endRefreshing() {
  if (!table_) return;
  if (RefreshHeader* header = table_->refreshHeader()) header->endRefreshing();
  if (RefreshFooter* footer = table_->refreshFooter()) footer->endRefreshing();
}

void PagedList::updateFooter(qsizetype total) {
  if (!table_) return;
  if (RefreshFooter* footer = table_->refreshFooter()) footer->setHidden(total == 0);
}

}  // namespace ui
