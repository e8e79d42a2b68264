// Parts a list holds but others may delete — a section's header view from
// the delegate, a cell's accessory view, a refresh header or footer — can go
// first; the list keeps working and never reaches them again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <memory>

#include "ListFixtures.h"
#include "base/Clock.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/TableView.h"
#include "ui/views/View.h"

using ui::TableView;
using uilist::FakeTable;

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 667;

class DeletedPartsTest : public ::testing::Test {
 protected:
  std::unique_ptr<TableView> makeTable() {
    auto table = std::make_unique<TableView>(TableView::Style::Plain);
    table->resize(kWidth, kHeight);
    fake.attach(table.get());
    table->show();
    table->reloadData();
    return table;
  }

  base::ScopedManualClock clock;
  FakeTable fake;
};

TEST_F(DeletedPartsTest, SectionHeaderViewDeletedByItsDelegate) {
  fake.rows = {10, 10};
  fake.headerHeight = [](int) { return 30.0; };
  QList<QPointer<QWidget>> made;
  fake.headerView = [&](int) {
    auto* v = new ui::View;
    made.append(v);
    return v;
  };
  auto table = makeTable();
  QPointer<QWidget> first = table->headerViewForSection(0);
  QPointer<QWidget> second = table->headerViewForSection(1);
  ASSERT_TRUE(first && second);
  delete first.data();
  EXPECT_EQ(table->headerViewForSection(0), nullptr);
  EXPECT_EQ(table->headerViewForSection(1), second.data());
  // Scrolling pins the headers that are left; a reload replaces them all.
  table->setContentOffset({0, 100});
  EXPECT_EQ(second->y(), 470);
  const qsizetype before = made.size();
  table->reloadData();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_GT(made.size(), before);
  EXPECT_TRUE(second.isNull()) << "the header no longer used is deleted";
  ASSERT_NE(table->headerViewForSection(0), nullptr);
  EXPECT_TRUE(made.contains(table->headerViewForSection(0)));
}

TEST_F(DeletedPartsTest, AccessoryViewDeletedByItsOwner) {
  ui::TableViewCell cell;
  cell.resize(kWidth, 44);
  auto* accessory = new ui::View(QRectF(0, 0, 50, 30), nullptr);
  cell.setAccessoryView(accessory);
  cell.show();
  ASSERT_EQ(cell.accessoryView(), accessory);
  delete accessory;
  EXPECT_EQ(cell.accessoryView(), nullptr);
  cell.textLabel()->setText(QStringLiteral("row"));
  cell.resize(kWidth - 10, 44);  // lays the cell out again
  cell.layoutIfNeeded();
  // A new accessory takes the place; the one that is gone is not touched.
  auto* next = new ui::View(QRectF(0, 0, 40, 30), nullptr);
  cell.setAccessoryView(next);
  EXPECT_EQ(cell.accessoryView(), next);
}

TEST_F(DeletedPartsTest, RefreshHeaderAndFooterDeletedByTheirOwner) {
  fake.rows = {30};
  auto table = makeTable();
  auto* header = new ui::RefreshHeader;
  auto* footer = new ui::RefreshFooter;
  table->setRefreshHeader(header);
  table->setRefreshFooter(footer);
  delete header;
  delete footer;
  EXPECT_EQ(table->refreshHeader(), nullptr);
  EXPECT_EQ(table->refreshFooter(), nullptr);
  // Layout and scrolling tell the controls that are there: none.
  table->resize(kWidth, kHeight - 100);
  table->layoutIfNeeded();
  table->setContentOffset({0, 300});
  // New controls attach as if the old ones had never been.
  auto* again = new ui::RefreshHeader;
  table->setRefreshHeader(again);
  EXPECT_EQ(table->refreshHeader(), again);
  EXPECT_EQ(again->parentWidget(), table.get());
}

}  // namespace
