/*
 * Tests PagedList, which merges pages of records into a row list, tells a table's data source how
 * many rows to report and sets the refresh footer's state. The fixture builds a self-sizing table
 * whose FakeTable reads records from rows, and arrive() feeds pages through pageArrived.
 * pageToLoad, pageFailed and restart are checked for which page comes next and when the footer
 * rests, reports no more data or hides. The gradual fixture adds setGradual, where rows beyond the
 * visible area are handed out a few per event-loop pass.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSet>

#include <memory>

#include "ListFixtures.h"
#include "base/Clock.h"
#include "ui/lists/PagedList.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/TableView.h"

using State = ui::RefreshControl::State;
using ui::IndexPath;
using ui::PagedList;
using ui::TableView;

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 400;
constexpr int kPageSize = 10;

// A list of numbered records shown in self-sizing rows whose height follows
// the record (44 or 60), so that a row measured against the wrong record shows.
class PagedListTest : public ::testing::Test {
 protected:
  // Runs again for each case of the hidden-footer test, so it clears rows and replaces both the
  // list and the table to start from nothing.
  void SetUp() override {
    rows.clear();
    pages = PagedList(kPageSize);
    fake.rows = {0};
    fake.fill = [this](ui::TableViewCell* cell, const IndexPath& ip) {
      asked.insert(ip.row);
      cell->textLabel()->setNumberOfLines(0);
      // QList::value gives 0 past the end. Records divisible by 3 get three lines, so their
      // self-sized rows are taller than the one-line rest.
      const int record = rows.value(ip.row);
      cell->textLabel()->setText(record % 3 == 0 ? QStringLiteral("%1\n二行\n三行").arg(record) : QString::number(record));
    };
    table = std::make_unique<TableView>();
    table->setRowHeight(TableView::kAutomaticDimension);
    table->resize(kWidth, kHeight);
    fake.attach(table.get());
    // Both controls act on receiver. Only the footer's action is counted, to tell whether a pull
    // at the end asked for more.
    table->setRefreshHeader(ui::RefreshHeader::withAction(&receiver, [] {}));
    table->setRefreshFooter(ui::RefreshFooter::withAction(&receiver, [this] { ++footerActions; }));
    table->show();
    table->reloadData();
    pages.setTableView(table.get());
  }
  // Records first..first+count-1.
  static QList<int> records(int first, int count) {
    QList<int> out;
    for (int i = first; i < first + count; ++i) out.append(i);
    return out;
  }
  void arrive(int page, const QList<int>& received, bool accepted = true) {
    // The callback's argument is ignored here: the fake reports all merged rows, so the table sees
    // the full count whenever it asks.
    pages.pageArrived(page, rows, received, accepted, [this](qsizetype) { fake.rows = {static_cast<int>(rows.size())}; });
  }
  ui::RefreshFooter* footer() const { return table->refreshFooter(); }

  base::ScopedManualClock clock;
  uilist::FakeTable fake;
  QObject receiver;
  std::unique_ptr<TableView> table;
  PagedList pages{kPageSize};
  QList<int> rows;
  QSet<int> asked;  // rows whose cell the table asked for
  int footerActions = 0;
};

TEST_F(PagedListTest, LaterPagesAddOnlyTheirRowsPlacedAsAFullReloadWould) {
  arrive(1, records(0, kPageSize));
  ui::TableViewCell* firstCell = table->cellForRowAtIndexPath({0, 0});
  ASSERT_NE(firstCell, nullptr);
  // Cleared after page 1, so asked holds only what pages 2 and 3 made the table read.
  asked.clear();
  arrive(2, records(kPageSize, kPageSize));
  arrive(3, records(2 * kPageSize, kPageSize));
  ASSERT_EQ(table->numberOfRowsInSection(0), 3 * kPageSize);
  for (int row : asked) EXPECT_GE(row, kPageSize) << "row " << row << " of an earlier page was read again";
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), firstCell) << "shown rows keep their cells";

  // The same rows loaded at once lie in the same places.
  uilist::FakeTable sameSource;
  sameSource.rows = {static_cast<int>(rows.size())};
  sameSource.fill = fake.fill;
  TableView reference;
  reference.setRowHeight(TableView::kAutomaticDimension);
  reference.resize(kWidth, kHeight);
  sameSource.attach(&reference);
  reference.reloadData();
  // A table given all 30 rows in one reload is the reference. Matching frames and content size
  // show that appended pages are measured and stacked as a full reload would place them.
  for (int r = 0; r < rows.size(); ++r) EXPECT_EQ(table->rectForRow({0, r}), reference.rectForRow({0, r})) << r;
  EXPECT_EQ(table->contentSize(), reference.contentSize());
  // Record 3 is a three-line row and record 1 a one-line row.
  EXPECT_GT(table->rectForRow({0, 3}).height(), table->rectForRow({0, 1}).height()) << "rows differ in height";

  // A new layout pass at the same width keeps every measure.
  asked.clear();
  // Only the height changes, so self-sized heights stay valid. Any row read in this pass must be
  // one whose cell is on screen, not one measured again.
  table->resize(kWidth, kHeight - 100);
  table->layoutIfNeeded();
  for (int row : asked) EXPECT_TRUE(table->cellForRowAtIndexPath({0, row})) << "row " << row << " measured again";
}

TEST_F(PagedListTest, AFailedOrRefusedPageIsAskedForAgainAndAShortPageIsTheLast) {
  // A pull-down (false) asks for page 1; a pull-up (true) asks for the page after the last one
  // shown.
  EXPECT_EQ(pages.pageToLoad(false), 1);
  EXPECT_EQ(pages.pageToLoad(true), 1) << "nothing shown yet: a pull-up asks for the first page";
  arrive(1, records(0, kPageSize));
  EXPECT_EQ(pages.pageToLoad(true), 2);
  EXPECT_EQ(footer()->state(), State::Idle);

  // The footer is set refreshing as a pull-up would, then the load fails: rows stay, the footer
  // returns to Idle and page 2 is still next.
  footer()->beginRefreshing();
  pages.pageFailed();
  EXPECT_EQ(footer()->state(), State::Idle) << "the footer rests and can be pulled again";
  EXPECT_EQ(pages.pageToLoad(true), 2);
  EXPECT_EQ(rows.size(), kPageSize);

  arrive(2, records(kPageSize, kPageSize), false);
  EXPECT_EQ(pages.pageToLoad(true), 2) << "a refused page is not counted as shown";
  EXPECT_EQ(rows.size(), kPageSize);
  EXPECT_EQ(footer()->state(), State::NoMoreData);

  // Four records are fewer than kPageSize = 10, which marks the end: rows grow to 14 and the
  // footer stays at NoMoreData.
  arrive(2, records(kPageSize, 4));
  EXPECT_EQ(pages.loadedPage(), 2);
  EXPECT_EQ(rows, records(0, kPageSize + 4));
  EXPECT_EQ(table->numberOfRowsInSection(0), kPageSize + 4);
  EXPECT_EQ(footer()->state(), State::NoMoreData) << "a page of four is the last";

  arrive(1, records(100, kPageSize));
  EXPECT_EQ(rows, records(100, kPageSize)) << "the first page replaces the rows";
  EXPECT_EQ(table->numberOfRowsInSection(0), kPageSize);
  EXPECT_EQ(footer()->state(), State::Idle);
  EXPECT_EQ(pages.pageToLoad(true), 2);
}

TEST_F(PagedListTest, TheLoadMoreFooterIsHiddenWhileThereAreNoRows) {
  struct Case {
    const char* what;
    bool fails;
    bool accepted;
    int count;
    bool hidden;
  } cases[] = {
      {"first page failed", true, false, 0, true},
      {"first page refused", false, false, 0, true},
      {"first page empty", false, true, 0, true},
      {"first page of three", false, true, 3, false},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh table and list, so the footer reflects only this case's first page.
    SetUp();
    if (c.fails)
      pages.pageFailed();
    else
      arrive(1, records(0, c.count), c.accepted);
    EXPECT_EQ(footer()->isHidden(), c.hidden) << c.what;
    // A pull at the (empty) end loads nothing while the footer is hidden.
    const int before = footerActions;
    // Scrolling 50 past the end would fire a shown footer's action; only the hidden cases check
    // that none fired.
    table->setContentOffset({0, table->maxContentOffset().y() + 50});
    if (c.hidden) { EXPECT_EQ(footerActions, before) << c.what; }
    table->setContentOffset({0, 0});
  }
  // Rows gone (another filter, a logout): hidden again.
  pages.restart(0);
  // With no rows left, the footer hides and the next pull asks for page 1 again.
  EXPECT_TRUE(footer()->isHidden());
  EXPECT_EQ(pages.pageToLoad(true), 1);
}

// --- gradual showing -------------------------------------------------------------

// The same list shown gradually: the fake data source counts the rows given
// to the table, as a screen's data source counts shownRows().
class GradualPagedListTest : public PagedListTest {
 protected:
  void SetUp() override {
    PagedListTest::SetUp();
    prepared.clear();
    // The callback checks that rows are prepared in order and once each: row equals shownRows()
    // before it is counted. It grows the fake's count by one, so the table can read exactly the
    // prepared rows.
    pages.setGradual([this](qsizetype row) {
      // Rows are prepared in order, each once, just before the table gets it.
      EXPECT_EQ(row, pages.shownRows());
      prepared.append(static_cast<int>(row));
      fake.rows = {static_cast<int>(row) + 1};
    });
  }
  void arriveGradually(int page, const QList<int>& received, bool accepted = true) {
    // Here the count comes from the list's argument rather than rows.size(), so the table reports
    // only the rows the list has given it so far.
    pages.pageArrived(page, rows, received, accepted, [this](qsizetype first) { fake.rows = {static_cast<int>(first)}; });
  }
  // One pass of the event loop for the table's queued steps.
  void onePass() { QCoreApplication::sendPostedEvents(table.get(), QEvent::MetaCall); }
  // The bottom of the last row the table has (0 without rows).
  qreal rowsBottom() const {
    const int shown = table->numberOfRowsInSection(0);
    return shown == 0 ? 0 : table->rectForRow({0, shown - 1}).bottom();
  }
  QList<int> prepared;
};

TEST_F(GradualPagedListTest, RowsOnScreenComeWithTheAnswerAndTheOthersAFewPerPass) {
  arriveGradually(1, records(0, 3 * kPageSize));
  // With 30 records and a 400-high table, the rows shown at once must reach the viewport's bottom.
  // The second-to-last of them must end above it, so exactly one row crosses the bottom edge and
  // none lies wholly below.
  const qsizetype atOnce = pages.shownRows();
  EXPECT_EQ(table->numberOfRowsInSection(0), atOnce);
  EXPECT_GE(rowsBottom(), kHeight) << "the visible area is filled in the pass of the answer";
  EXPECT_LT(table->rectForRow({0, static_cast<int>(atOnce) - 2}).bottom(), kHeight) << "and no row more";
  EXPECT_NE(table->cellForRowAtIndexPath({0, 0}), nullptr);
  EXPECT_EQ(pages.pendingRows(), 3 * kPageSize - atOnce);
  EXPECT_EQ(footer()->state(), State::Idle) << "the footer follows the page at once";

  qsizetype shown = atOnce;
  while (pages.pendingRows() > 0) {
    onePass();
    // Each pass adds kRowsPerStep rows, and the last pass only what remains, so shown never
    // exceeds 30.
    const qsizetype step = std::min<qsizetype>(PagedList::kRowsPerStep, 3 * kPageSize - shown);
    ASSERT_EQ(pages.shownRows(), shown + step) << "one step per pass";
    shown += step;
    ASSERT_EQ(table->numberOfRowsInSection(0), shown);
  }
  EXPECT_EQ(prepared, records(0, 3 * kPageSize));
  onePass();
  EXPECT_EQ(pages.shownRows(), 3 * kPageSize) << "nothing is left queued";

  // Placed as a table that had all the rows at once places them.
  uilist::FakeTable sameSource;
  sameSource.rows = {static_cast<int>(rows.size())};
  sameSource.fill = fake.fill;
  TableView reference;
  reference.setRowHeight(TableView::kAutomaticDimension);
  reference.resize(kWidth, kHeight);
  sameSource.attach(&reference);
  reference.reloadData();
  for (int r = 0; r < rows.size(); ++r) EXPECT_EQ(table->rectForRow({0, r}), reference.rectForRow({0, r})) << r;
  EXPECT_EQ(table->contentSize(), reference.contentSize());
}

TEST_F(GradualPagedListTest, ALaterPageAtTheEndOfTheListShowsItsFirstRowsAtOnce) {
  arriveGradually(1, records(0, kPageSize));
  while (pages.pendingRows() > 0) onePass();
  // Scrolled to the bottom, so the next page's first rows land inside the viewport.
  table->setContentOffset({0, table->maxContentOffset().y()});
  const qsizetype before = pages.shownRows();
  prepared.clear();
  arriveGradually(2, records(kPageSize, kPageSize));
  EXPECT_GT(pages.shownRows(), before) << "the rows coming into view are there with the answer";
  EXPECT_GE(rowsBottom(), table->contentOffset().y() + kHeight);
  while (pages.pendingRows() > 0) onePass();
  EXPECT_EQ(prepared, records(kPageSize, kPageSize)) << "the rows of the first page are not built again";
  EXPECT_EQ(table->numberOfRowsInSection(0), 2 * kPageSize);
}

TEST_F(GradualPagedListTest, ANewFirstPageOrARestartReplacesTheRowsStillToCome) {
  arriveGradually(1, records(0, 3 * kPageSize));
  onePass();
  ASSERT_GT(pages.pendingRows(), 0);

  // A pull-down answered while the first answer's rows are still coming.
  prepared.clear();
  // A four-record page 1 drops the earlier answer's queued rows. Preparation restarts at row 0,
  // and the short page sets NoMoreData.
  arriveGradually(1, records(100, 4));
  while (pages.pendingRows() > 0) onePass();
  EXPECT_EQ(pages.shownRows(), 4);
  EXPECT_EQ(table->numberOfRowsInSection(0), 4);
  EXPECT_EQ(prepared, records(0, 4)) << "the new rows are built from the first";
  EXPECT_EQ(footer()->state(), State::NoMoreData);

  arriveGradually(1, records(0, 3 * kPageSize));
  ASSERT_GT(pages.pendingRows(), 0);
  // The rows are dropped (a logout): nothing more is given to the table.
  rows.clear();
  // With rows cleared, restart(0) must drop the queued steps at once, before the next pass reaches
  // the table.
  pages.restart(0);
  fake.rows = {0};
  table->reloadData();
  EXPECT_EQ(pages.pendingRows(), 0);
  EXPECT_EQ(pages.shownRows(), 0);
  onePass();
  EXPECT_EQ(table->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(footer()->isHidden());
}

// A separate list with its own gradual callback. Destroying it while steps are queued must leave
// those steps doing nothing when they are delivered.
TEST_F(GradualPagedListTest, QueuedStepsEndWithTheList) {
  auto list = std::make_unique<PagedList>(kPageSize);
  int built = 0;
  list->setGradual([&](qsizetype row) {
    ++built;
    fake.rows = {static_cast<int>(row) + 1};
  });
  list->setTableView(table.get());
  list->pageArrived(1, rows, records(0, 3 * kPageSize), true, [this](qsizetype first) { fake.rows = {static_cast<int>(first)}; });
  ASSERT_GT(list->pendingRows(), 0);
  const int before = built;
  list.reset();
  onePass();
  EXPECT_EQ(built, before) << "a step queued by a list that is gone does nothing";
}

}  // namespace
