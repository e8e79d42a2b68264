/*
 * Applies a page's answer to the table: it ends the refresh controls and reloads or appends rows,
 * either directly or through a shared Gradual that hands rows over in steps. It then sets the
 * footer from the page's size and hides it when there are no rows.
 */
#include "ui/lists/PagedList.h"

#include <QMetaObject>

#include <algorithm>

#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"

namespace ui {

void PagedList::setTableView(TableView* table, int section) {
  table_ = table;
  section_ = section;
  // Keeps the gradual state's copy of the table and section in step, since queued steps read only
  // that copy.
  if (gradual_) {
    gradual_->table = table;
    gradual_->section = section;
  }
  if (table_) updateFooter(table_->numberOfRowsInSection(section_));
}

void PagedList::setGradual(std::function<void(qsizetype row)> prepareRow, int rowsPerStep) {
  gradual_ = std::make_shared<Gradual>();
  gradual_->table = table_;
  gradual_->section = section_;
  gradual_->rowsPerStep = std::max(1, rowsPerStep);
  gradual_->prepareRow = std::move(prepareRow);
}

void PagedList::Gradual::showRows(qsizetype count) {
  for (; count > 0 && shown < target; --count) {
    // Each row is prepared before the table learns of it, so the data source already finds what
    // the row shows.
    if (prepareRow) prepareRow(shown);
    ++shown;
    if (table) table->appendRows(section, 1);
  }
}

void PagedList::Gradual::showRowsOnScreen() {
  if (!table) return;
  const qreal bottom = table->contentOffset().y() + table->height();
  while (shown < target) {
    // With nothing shown there is no last row to measure, so one row is always added.
    const qreal rowsBottom = shown == 0 ? 0 : table->rectForRow({section, static_cast<int>(shown - 1)}).bottom();
    if (rowsBottom >= bottom) break;
    showRows(1);
  }
}

void PagedList::Gradual::queueStep(const std::shared_ptr<Gradual>& self) {
  // stepQueued keeps at most one step waiting; the lambda holds only a weak pointer, so a step run
  // after the list is gone does nothing.
  if (self->stepQueued || self->shown >= self->target || !self->table) return;
  self->stepQueued = true;
  // One step per pass of the event loop: the call is queued on the table and
  // dropped with it; it does nothing once the list is gone.
  QMetaObject::invokeMethod(
      self->table.data(),
      [weak = std::weak_ptr<Gradual>(self)] {
        const std::shared_ptr<Gradual> g = weak.lock();
        if (!g) return;
        g->stepQueued = false;
        g->showRows(g->rowsPerStep);
        queueStep(g);
      },
      Qt::QueuedConnection);
}

void PagedList::showGradually(bool replaced, qsizetype total) {
  Gradual& g = *gradual_;
  g.target = total;
  // Shown rows beyond the new total are not removed one by one; the table starts again from zero
  // rows.
  if (replaced || g.shown > total) {
    g.shown = 0;
    if (table_) table_->reloadData();
  }
  g.showRowsOnScreen();
  Gradual::queueStep(gradual_);
}

void PagedList::show(bool replaced, qsizetype first, qsizetype total, qsizetype received) {
  endRefreshing();
  shownAll_ = total;
  if (gradual_) {
    showGradually(replaced, total);
  } else if (table_) {
    if (replaced)
      table_->reloadData();
    else
      table_->appendRows(section_, static_cast<int>(total - first));
  }
  if (!table_) return;
  if (RefreshFooter* footer = table_->refreshFooter()) {
    // With pageSize 10, an answer of 7 records (or a refused one, counted as 0) marks the last
    // page; the footer's endRefreshing above has already put it back to Idle.
    if (received < pageSize_)
      footer->endRefreshingWithNoMoreData();
    else
      footer->resetNoMoreData();
  }
  updateFooter(total);
}

void PagedList::pageFailed() {
  endRefreshing();
  // When showing gradually, target is the screen's record count, which the table may not have yet.
  if (table_) updateFooter(gradual_ ? gradual_->target : table_->numberOfRowsInSection(section_));
}

void PagedList::restart(qsizetype rowCount) {
  loadedPage_ = 0;
  shownAll_ = rowCount;
  if (gradual_) {
    // The rows kept stay shown; none beyond them is still to come.
    gradual_->target = rowCount;
    gradual_->shown = std::min(gradual_->shown, rowCount);
  }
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
