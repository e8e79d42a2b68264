/*
 * Tests TableView layout, cell reuse, selection, swipe actions, section and table headers and
 * footers, separators, reload and scrolling against uilist::FakeTable. The fake's callbacks set
 * row counts, heights, titles and cell contents, and it records selections and cell requests.
 * makeTable builds a 375x667 table, attaches the fake, shows it and reloads, so each test starts
 * with laid-out visible cells. Expected positions are worked out by hand from the fake's heights
 * and checked through rectForRow, cell frames and pixel grabs, while rowsInView gives an
 * independent answer to which rows are on screen. The last test sends mouse events through the
 * native window so that QScroller's drag recognition takes part.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QWindow>

#include <memory>

#include "ListFixtures.h"
#include "base/Clock.h"
#include "ui/views/Label.h"
#include "ui/lists/TableView.h"

using ui::IndexPath;
using ui::TableView;
using ui::TableViewCell;
using uilist::FakeTable;

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 667;

class TableViewTest : public ::testing::Test {
 protected:
  // The fake's fields must be set before this call, because reloadData reads them right away.
  std::unique_ptr<TableView> makeTable(TableView::Style style = TableView::Style::Plain) {
    auto table = std::make_unique<TableView>(style);
    table->resize(kWidth, kHeight);
    fake.attach(table.get());
    table->show();
    table->reloadData();
    return table;
  }
  // Rows whose rectangles meet the visible band, in order.
  static QList<IndexPath> rowsInView(const TableView& t) {
    QList<IndexPath> out;
    // The band covers the view's height starting at the current offset, in content coordinates,
    // and a row that touches it even partly counts.
    const QRectF band(0, t.contentOffset().y(), t.width(), t.height());
    for (int s = 0; s < t.numberOfSections(); ++s)
      for (int r = 0; r < t.numberOfRowsInSection(s); ++r)
        if (t.rectForRow({s, r}).intersects(band)) out.append({s, r});
    return out;
  }

  base::ScopedManualClock clock;
  FakeTable fake;
};

// Section 0 has a 15-point header, so its rows start at 15 and 65 and end at 115. Footer 5 and the
// next header 20 put section 1's rows at 140, 190 (80 high) and 270. The last footer ends the
// content at 400.
TEST_F(TableViewTest, LaysOutSectionsHeadersRowsAndFootersInOrder) {
  fake.rows = {2, 3, 1};
  fake.rowHeight = [](const IndexPath& ip) { return ip == IndexPath{1, 1} ? 80.0 : 50.0; };
  fake.headerHeight = [](int s) { return s == 0 ? 15.0 : 20.0; };
  fake.footerHeight = [](int) { return 5.0; };
  auto table = makeTable(TableView::Style::Grouped);

  struct Case { IndexPath ip; qreal y; qreal h; };
  const Case cases[] = {
      {{0, 0}, 15, 50},  {{0, 1}, 65, 50},                     // section 0: header 15
      {{1, 0}, 140, 50}, {{1, 1}, 190, 80}, {{1, 2}, 270, 50},  // after footer 5 + header 20
      {{2, 0}, 345, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.ip.section).arg(c.ip.row).toStdString());
    EXPECT_EQ(table->rectForRow(c.ip), QRectF(0, c.y, kWidth, c.h));
    TableViewCell* cell = table->cellForRowAtIndexPath(c.ip);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame(), QRectF(0, c.y, kWidth, c.h));
    EXPECT_EQ(table->indexPathForCell(cell), c.ip);
  }
  EXPECT_EQ(table->rectForHeaderInSection(1), QRectF(0, 120, kWidth, 20));
  EXPECT_EQ(table->rectForFooterInSection(2), QRectF(0, 395, kWidth, 5));
  EXPECT_EQ(table->contentSize().height(), 400);
  // y 200 falls in row 1.1 (190 to 270); y 125 falls in section 1's header (120 to 140), which is
  // not a row.
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 200}), (IndexPath{1, 1}));
  EXPECT_FALSE(table->indexPathForRowAtPoint({10, 125}).has_value());  // a section header
}

// Rows of a fractional height meet pixel to pixel: a row that reached a
// pixel into the next would cover the line at the bottom of the one before.
TEST_F(TableViewTest, FractionalRowsMeetWithoutGapOrOverlap) {
  fake.rows = {8};
  fake.rowHeight = [](const IndexPath& ip) { return ip.row % 2 ? 44.25 : 43.5; };
  fake.headerHeight = [](int) { return 10.5; };
  auto table = makeTable(TableView::Style::Grouped);
  // Each cell's pixel top must equal the previous cell's pixel bottom. For example, 10.5 + 43.5 =
  // 54 gives row 0 the pixels 11 to 54, so row 1 starts at 54.
  int bottom = 11;  // below the header's 10.5 points
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(r);
    TableViewCell* cell = table->cellForRowAtIndexPath({0, r});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->geometry().top(), bottom);
    // The pixel height may differ from the fractional rect by less than one pixel.
    EXPECT_NEAR(cell->geometry().height(), table->rectForRow({0, r}).height(), 1.0);
    bottom = cell->geometry().top() + cell->geometry().height();
  }
}

// Each edge of a frame rounds on its own, halves up; a hairline keeps a pixel.
TEST(PixelRectTest, RoundsEachEdge) {
  struct Case { QRectF frame; QRect pixels; } cases[] = {
      {{0, 0, 10, 10}, {0, 0, 10, 10}},
      {{0, 44.5, 375, 44.5}, {0, 45, 375, 44}},      // top 44.5 -> 45, bottom 89 -> 89
      {{0, 0.4, 10, 44.2}, {0, 0, 10, 45}},          // bottom 44.6 -> 45
      {{-0.5, -0.5, 1, 1}, {0, 0, 1, 1}},            // halves up on both sides of zero
      {{10.5, 0, 0, 0}, {11, 0, 0, 0}},              // empty stays empty
      {{190.5, 10, 0.5, 20}, {191, 10, 1, 20}},      // a hairline keeps a pixel
      {{0, 43.6, 375, 0.3}, {0, 44, 375, 1}},
  };
  // On failure, each case prints its frame's origin.
  for (const Case& c : cases) EXPECT_EQ(ui::pixelRect(c.frame), c.pixels) << c.frame.x() << "," << c.frame.y();
}

// Untitled headers are 0 points high in Plain and 15 in Grouped; a title makes them 22 and 38.
// Only a titled section gets a header view, and that view holds a label inset 15 points.
TEST_F(TableViewTest, AutomaticSectionHeightsFollowStyleAndTitles) {
  fake.rows = {1, 1};
  fake.headerTitle = [](int s) { return s == 1 ? QStringLiteral("标题") : QString(); };
  struct Case { TableView::Style style; qreal untitled; qreal titled; };
  for (const Case& c : {Case{TableView::Style::Plain, 0, 22}, Case{TableView::Style::Grouped, 15, 38}}) {
    auto table = makeTable(c.style);
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), c.untitled);
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), c.titled);
    ASSERT_NE(table->headerViewForSection(1), nullptr);
    EXPECT_EQ(table->headerViewForSection(0), nullptr);
    auto* title = table->headerViewForSection(1)->findChild<ui::Label*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "标题");
    EXPECT_EQ(title->frame().left(), 15);  // inset like the rows' text
  }
}

TEST_F(TableViewTest, ThousandRowsKeepOnlyVisibleCellsAndReusedCellsShowOnlyTheirRow) {
  fake.rows = {1000};
  fake.cellStyle = TableViewCell::Style::Subtitle;
  const ui::Image red = uilist::squareImage(Qt::red), blue = uilist::squareImage(Qt::blue);
  // Every third row has no image and no detail: a reused cell must not keep them.
  fake.fill = [&](TableViewCell* cell, const IndexPath& ip) {
    cell->textLabel()->setText(QStringLiteral("row %1").arg(ip.row));
    if (ip.row % 3 == 0) return;
    cell->imageView()->setImage(ip.row % 3 == 1 ? red : blue);
    cell->detailTextLabel()->setText(QStringLiteral("detail %1").arg(ip.row));
  };
  auto table = makeTable();
  // 667 / 44 gives 15 whole rows, plus 2 for partly shown rows at the top and bottom: 17.
  const int maxVisible = kHeight / 44 + 2;

  // The offsets cover the top, small and fractional moves, far jumps, the last screenful at 44000
  // - 667 = 43333, and a return to the top. Each step checks that the visible rows match
  // rowsInView and that every cell shows only its own row's content.
  for (qreal y : {0.0, 10.0, 700.0, 701.5, 20000.0, 43333.0, 44000.0 - kHeight, 5000.0, 0.0}) {
    SCOPED_TRACE(y);
    table->setContentOffset({0, y});
    const QList<IndexPath> expected = rowsInView(*table);
    EXPECT_EQ(table->indexPathsForVisibleRows(), expected);
    for (TableViewCell* cell : table->visibleCells()) {
      const int row = table->indexPathForCell(cell)->row;
      EXPECT_TRUE(cell->isVisible());
      EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("row %1").arg(row));
      // Rows where row % 3 is 0 expect a null image, which is compared as key 0.
      const qint64 expectedImage = row % 3 == 0 ? 0 : (row % 3 == 1 ? red : blue).cacheKey();
      EXPECT_EQ(cell->imageView()->image().isNull() ? 0 : cell->imageView()->image().cacheKey(), expectedImage);
      EXPECT_EQ(cell->detailTextLabel()->text(), row % 3 == 0 ? QString() : QStringLiteral("detail %1").arg(row));
      EXPECT_EQ(cell->frame(), table->rectForRow({0, row}));
    }
  }
  // Cells were made only for one screenful; all others came from the pool.
  EXPECT_LE(fake.cellsMade, maxVisible + 1);
  // Pooled cells stay as direct children of the content view but hidden. So the number of children
  // equals the cells made, and the hidden ones equal the pool.
  const auto all = table->contentView()->findChildren<TableViewCell*>(QString(), Qt::FindDirectChildrenOnly);
  EXPECT_EQ(all.size(), fake.cellsMade);
  int shown = 0;
  for (TableViewCell* c : all) shown += c->isVisible() ? 1 : 0;
  EXPECT_EQ(shown, table->visibleCells().size());
  EXPECT_EQ(table->pooledCellCount(), fake.cellsMade - table->visibleCells().size());
}

// Reloading to 0 rows moves the only cell into the pool. Dequeuing returns the same pointer with
// text, image, accessory and selection cleared, and the pool becomes empty.
TEST_F(TableViewTest, PrepareForReuseClearsLabelsImageAccessoryAndSelection) {
  TableView table;
  table.registerCellClass(uilist::kCellId, [] { return new TableViewCell(TableViewCell::Style::Value1, uilist::kCellId); });
  fake.rows = {1};
  fake.fill = [](TableViewCell* cell, const IndexPath&) {
    cell->textLabel()->setText("old");
    cell->detailTextLabel()->setText("old detail");
    cell->imageView()->setImage(uilist::squareImage(Qt::green));
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
  };
  table.resize(kWidth, kHeight);
  table.setDataSource(&fake);
  table.reloadData();
  TableViewCell* cell = table.cellForRowAtIndexPath({0, 0});
  ASSERT_NE(cell, nullptr);
  table.selectRow({0, 0}, false);
  EXPECT_TRUE(cell->isSelected());
  fake.rows = {0};
  table.reloadData();
  EXPECT_EQ(table.pooledCellCount(), 1);
  TableViewCell* again = table.dequeueReusableCell(uilist::kCellId);
  ASSERT_EQ(again, cell);
  EXPECT_TRUE(again->textLabel()->text().isEmpty());
  EXPECT_TRUE(again->detailTextLabel()->text().isEmpty());
  EXPECT_TRUE(again->imageView()->image().isNull());
  EXPECT_EQ(again->accessoryType(), TableViewCell::AccessoryType::None);
  EXPECT_FALSE(again->isSelected());
  EXPECT_EQ(table.pooledCellCount(), 0);
}

TEST_F(TableViewTest, ReuseKeepsTheAccessoryOfTheRegisteredPrototype) {
  TableView table;
  // The prototype shows a disclosure indicator, as a scene lays it out.
  table.registerCellClass(uilist::kCellId, [] {
    auto* cell = new TableViewCell(TableViewCell::Style::Default, uilist::kCellId);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
  });
  fake.rows = {2};
  // One row puts a checkmark in its place.
  fake.fill = [](TableViewCell* cell, const IndexPath& ip) {
    if (ip.row == 1) cell->setAccessoryType(TableViewCell::AccessoryType::Checkmark);
  };
  table.resize(kWidth, kHeight);
  table.setDataSource(&fake);
  table.reloadData();
  ASSERT_NE(table.cellForRowAtIndexPath({0, 1}), nullptr);
  EXPECT_EQ(table.cellForRowAtIndexPath({0, 1})->accessoryType(), TableViewCell::AccessoryType::Checkmark);
  // Every row again from the pool, as after a reload: each shows the prototype's look.
  fake.fill = nullptr;
  table.reloadData();
  for (int row : {0, 1}) {
    TableViewCell* cell = table.cellForRowAtIndexPath({0, row});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator) << row;
  }
}

// Without an index path an unknown identifier gives nullptr; with one, the table makes a default
// cell that carries that identifier.
TEST_F(TableViewTest, DequeueWithoutRegistrationGivesNullOrADefaultCell) {
  TableView table;
  EXPECT_EQ(table.dequeueReusableCell("nothing"), nullptr);
  TableViewCell* cell = table.dequeueReusableCell("nothing", {0, 0});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), "nothing");
}

// Measures 100 points high at any width, so rows sized from it are all 100.
class SizedCell : public TableViewCell {
 public:
  SizedCell() : TableViewCell(Style::Default, uilist::kCellId) {}
  QSizeF sizeThatFits(const QSizeF& size) const override { return {size.width(), 100}; }
};

// Automatic heights come from each filled cell measured at the table width; 224 serves only as the
// estimate.
TEST_F(TableViewTest, SelfSizingRowsTakeTheirContentHeightAtTheTableWidth) {
  fake.rows = {3};
  fake.cellStyle = TableViewCell::Style::Subtitle;
  const QString longText = QString("很长的地址文字").repeated(12);
  fake.fill = [&](TableViewCell* cell, const IndexPath& ip) {
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setText(ip.row == 1 ? longText : QStringLiteral("短"));
    cell->detailTextLabel()->setText(ip.row == 2 ? QStringLiteral("电话 13800000000") : QString());
  };
  auto table = std::make_unique<TableView>();
  table->setRowHeight(TableView::kAutomaticDimension);
  table->setEstimatedRowHeight(224);
  table->resize(kWidth, kHeight);
  fake.attach(table.get());
  table->reloadData();
  const qreal shortRow = table->rectForRow({0, 0}).height();
  const qreal longRow = table->rectForRow({0, 1}).height();
  const qreal twoLines = table->rectForRow({0, 2}).height();
  // A one-line row is held at the 44-point minimum, and row 2 starts right after rows 0 and 1
  // added together.
  EXPECT_EQ(shortRow, 44);  // never below the minimum
  EXPECT_GT(longRow, 3 * 17);
  EXPECT_GT(twoLines, shortRow);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->height(), longRow);
  EXPECT_EQ(table->rectForRow({0, 2}).top(), shortRow + longRow);

  // Narrower table: the long text wraps onto more lines.
  table->resize(200, kHeight);
  table->layoutIfNeeded();
  EXPECT_GT(table->rectForRow({0, 1}).height(), longRow);

  // A custom cell's own measure decides.
  auto custom = std::make_unique<TableView>();
  custom->resize(kWidth, kHeight);
  custom->setRowHeight(TableView::kAutomaticDimension);
  fake.attach(custom.get());
  custom->registerCellClass(uilist::kCellId, [] { return new SizedCell; });
  fake.fill = [](TableViewCell*, const IndexPath&) {};
  custom->reloadData();
  // Row 0 is 100 high, so row 1 starts at 100 and is also 100 high.
  EXPECT_EQ(custom->rectForRow({0, 1}), QRectF(0, 100, kWidth, 100));
}

// A click selects the row, reports it to the fake's delegate list and makes it
// indexPathForSelectedRow.
TEST_F(TableViewTest, ClickSelectsAndTellsDelegateThenAnimatedDeselectFades) {
  fake.rows = {5};
  auto table = makeTable();
  TableViewCell* cell = table->cellForRowAtIndexPath({0, 2});
  ASSERT_NE(cell, nullptr);
  uilist::click(cell, QPoint(100, 20));
  ASSERT_EQ(fake.selected.size(), 1u);
  EXPECT_EQ(fake.selected[0], (IndexPath{0, 2}));
  EXPECT_TRUE(cell->isSelected());
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));

  // Selecting another row leaves only that one selected.
  uilist::click(table->cellForRowAtIndexPath({0, 4}), QPoint(100, 20));
  EXPECT_FALSE(cell->isSelected());
  ASSERT_EQ(fake.selected.size(), 2u);

  // Animated deselection clears the state at once, but the background fades on the clock. At 0.1 s
  // the pixel at 5,5 still has red below 255; by 0.4 s it is white.
  table->deselectRow({0, 4}, true);
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 4})->isSelected());
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
  const QImage during = (clock.advance(0.1), table->cellForRowAtIndexPath({0, 4})->grab().toImage());
  clock.advance(0.3);
  const QImage after = table->cellForRowAtIndexPath({0, 4})->grab().toImage();
  // Mid-fade the row is still greyish; at the end it is white again.
  const QColor mid = during.pixelColor(5, 5), end = after.pixelColor(5, 5);
  EXPECT_LT(mid.red(), 255);
  EXPECT_EQ(end, QColor(Qt::white));

  // With selection turned off, a click neither selects nor reports.
  table->setAllowsSelection(false);
  uilist::click(cell, QPoint(100, 20));
  EXPECT_EQ(fake.selected.size(), 2u);
}

// A 30-point move between press and release makes this a drag, not a tap, so nothing is selected.
TEST_F(TableViewTest, DragOnRowIsNoTap) {
  fake.rows = {5};
  auto table = makeTable();
  TableViewCell* cell = table->cellForRowAtIndexPath({0, 1});
  uilist::press(cell, QPoint(100, 10));
  uilist::move(cell, QPoint(100, 40));
  uilist::release(cell, QPoint(100, 40));
  EXPECT_TRUE(fake.selected.empty());
}

TEST_F(TableViewTest, SwipeActionsRevealAndRunTheirHandler) {
  fake.rows = {4};
  std::vector<std::pair<QString, IndexPath>> ran;
  // Row 3 returns no actions, so nothing can be revealed for it. Other rows get two actions
  // sharing one handler that records the title and row.
  fake.actions = [&](const IndexPath& ip) -> QList<ui::TableViewRowAction> {
    if (ip.row == 3) return {};
    auto handler = [&](const ui::TableViewRowAction& a, const IndexPath& at) { ran.push_back({a.title(), at}); };
    ui::TableViewRowAction edit(ui::TableViewRowAction::Style::Default, "修改", handler);
    edit.setBackgroundColor(Qt::lightGray);
    return {ui::TableViewRowAction(ui::TableViewRowAction::Style::Default, "删除", handler), edit};
  };
  auto table = makeTable();
  EXPECT_FALSE(table->showActionsForRow({0, 3}));

  ASSERT_TRUE(table->showActionsForRow({0, 1}));
  TableViewCell* cell = table->cellForRowAtIndexPath({0, 1});
  EXPECT_TRUE(cell->actionsShown());
  // Buttons are laid out from the right: the last action touches the right edge and the first sits
  // to its left. The delete action has no color set and shows rgb(255, 59, 48), while edit keeps
  // its light grey.
  const QRectF del = cell->actionButtonRect(0), edit = cell->actionButtonRect(1);
  EXPECT_EQ(edit.right(), kWidth);      // the last action at the right edge
  EXPECT_EQ(del.right(), edit.left());  // the first one left of it
  EXPECT_EQ(cell->shownActions()[0].backgroundColor(), ui::rgb(255, 59, 48));
  EXPECT_EQ(cell->shownActions()[1].backgroundColor(), QColor(Qt::lightGray));

  // Revealing another row closes the first.
  ASSERT_TRUE(table->showActionsForRow({0, 2}));
  EXPECT_FALSE(cell->actionsShown());

  // A click on the revealed "修改" button runs it for that row and closes the row.
  TableViewCell* second = table->cellForRowAtIndexPath({0, 2});
  // The click goes to the child widget under the edit button's center, in that child's own
  // coordinates.
  const QPoint onEdit = second->actionButtonRect(1).center().toPoint();
  QWidget* strip = second->childAt(onEdit);
  ASSERT_NE(strip, nullptr);
  uilist::click(strip, strip->mapFrom(second, onEdit));
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].first, "修改");
  EXPECT_EQ(ran[0].second, (IndexPath{0, 2}));
  EXPECT_FALSE(second->actionsShown());

  // triggerAction runs an action by index without revealing it. Index 2 is past the two actions
  // and returns false. None of these actions selects a row.
  EXPECT_TRUE(table->triggerAction({0, 0}, 0));
  EXPECT_EQ(ran.back().first, "删除");
  EXPECT_FALSE(table->triggerAction({0, 0}, 2));
  EXPECT_TRUE(fake.selected.empty());
}

TEST_F(TableViewTest, HorizontalMouseDragRevealsActionsAndShortDragSnapsBack) {
  fake.rows = {2};
  fake.actions = [](const IndexPath&) {
    return QList<ui::TableViewRowAction>{ui::TableViewRowAction(ui::TableViewRowAction::Style::Default, "删除", {})};
  };
  auto table = makeTable();
  TableViewCell* cell = table->cellForRowAtIndexPath({0, 0});
  // Presses at x 300 and moves left in 10-point steps to 300 - dx before releasing.
  auto drag = [&](int dx) {
    uilist::press(cell, QPoint(300, 20));
    for (int x = 300; x >= 300 - dx; x -= 10) uilist::move(cell, QPoint(x, 21));
    uilist::release(cell, QPoint(300 - dx, 21));
  };
  // A 20-point swipe snaps back closed. 150 points leaves the actions shown and selects nothing.
  drag(20);
  EXPECT_FALSE(cell->actionsShown());
  drag(150);
  EXPECT_TRUE(cell->actionsShown());
  EXPECT_TRUE(fake.selected.empty());
  // Scrolling the table closes it again.
  table->beginDragging();
  EXPECT_FALSE(cell->actionsShown());
}

TEST_F(TableViewTest, TableHeaderFooterAndSectionHeaderViewsArePlacedAndOwned) {
  fake.rows = {2, 2};
  QList<QPointer<QWidget>> made;
  fake.headerHeight = [](int) { return 30.0; };
  fake.headerView = [&](int s) {
    auto* v = new ui::View;
    v->setTag(100 + s);
    made.append(v);
    return v;
  };
  auto table = makeTable();
  auto* header = new ui::View(QRectF(0, 0, 10, 120), nullptr);
  auto* footer = new ui::View(QRectF(0, 0, 10, 40), nullptr);
  table->setTableHeaderView(header);
  table->setTableFooterView(footer);
  // The table header keeps its 120-point height but is stretched to the table width. Each section
  // takes 30 + 2 * 44 = 118, so section 1's header sits at 238, the footer at 120 + 236 = 356, and
  // the content is 396 high.
  EXPECT_EQ(header->frame(), QRectF(0, 0, kWidth, 120));
  EXPECT_EQ(table->rectForHeaderInSection(0), QRectF(0, 120, kWidth, 30));
  EXPECT_EQ(table->rectForRow({0, 0}).top(), 150);
  EXPECT_EQ(footer->frame(), QRectF(0, 120 + 2 * (30 + 88), kWidth, 40));
  EXPECT_EQ(table->contentSize().height(), 120 + 2 * (30 + 88) + 40);
  ASSERT_NE(table->headerViewForSection(1), nullptr);
  EXPECT_EQ(table->headerViewForSection(1)->geometry(), QRect(0, 238, kWidth, 30));
  EXPECT_EQ(table->headerViewForSection(1)->parentWidget(), table->contentView());

  // A reload asks again; the views it no longer uses are deleted.
  const int before = made.size();
  table->reloadData();
  // Replaced header views are deleted with a deferred delete, so posted DeferredDelete events run
  // before the check. After that the first view's QPointer is null and the newly made views exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(made.size(), before + 2);
  EXPECT_TRUE(made[0].isNull());
  EXPECT_FALSE(made.back().isNull());
}

TEST_F(TableViewTest, PlainSectionHeadersStayPinnedWhileTheirRowsScroll) {
  fake.rows = {10, 10};  // each section: a 30-point header and 440 points of rows
  fake.headerHeight = [](int) { return 30.0; };
  fake.headerView = [](int) { return new ui::View; };
  struct Case { TableView::Style style; qreal offset; int header0; int header1; };
  // Each section is 470 points. In Plain, section 0's header pins to the offset until section 1's
  // header at 470 pushes it up to 470 - 30 = 440. At 600, section 1's header pins at 600. Grouped
  // headers stay at 0 and 470.
  const Case cases[] = {
      {TableView::Style::Plain, 0, 0, 470},
      {TableView::Style::Plain, 100, 100, 470},
      {TableView::Style::Plain, 450, 440, 470},  // pushed up by the next section's header
      {TableView::Style::Plain, 600, 440, 600},
      {TableView::Style::Grouped, 100, 0, 470},  // grouped headers scroll with their rows
  };
  for (const Case& c : cases) {
    auto table = makeTable(c.style);
    table->setContentOffset({0, c.offset});
    EXPECT_EQ(table->headerViewForSection(0)->y(), c.header0) << c.offset;
    EXPECT_EQ(table->headerViewForSection(1)->y(), c.header1) << c.offset;
  }
}

TEST_F(TableViewTest, SeparatorsFollowStyleAndCanBeTurnedOff) {
  fake.rows = {3};
  struct Case { TableView::Style style; bool none; bool expectLine; qreal lastInset; };
  const Case cases[] = {
      {TableView::Style::Plain, false, true, 15},
      {TableView::Style::Grouped, false, true, 0},  // the section's last row: full width
      {TableView::Style::Plain, true, false, 0},
  };
  for (const Case& c : cases) {
    auto table = makeTable(c.style);
    if (c.none) table->setSeparatorStyle(TableView::SeparatorStyle::None);
    for (TableViewCell* cell : table->visibleCells()) EXPECT_EQ(cell->hasSeparator(), c.expectLine);
    // Pixels: the hairline at the bottom of row 0 (x beyond the inset).
    const QImage img = table->grab().toImage();
    const QRectF row0 = table->rectForRow({0, 0});
    // The pixel one above row 0's bottom, at x 100, lies right of the 15-point inset, so it is
    // non-white exactly when a line is drawn.
    const QColor under = img.pixelColor(100, static_cast<int>(row0.bottom()) - 1);
    EXPECT_EQ(under != QColor(Qt::white), c.expectLine) << under.name().toStdString();
  }
}

TEST_F(TableViewTest, EmptyFooterViewStopsTheLinesBelowTheLastRow) {
  fake.rows = {2};
  auto table = makeTable();
  // Rows end at 88, so 88 + 44 - 1 = 131 is where a third row's line would be. A plain table draws
  // that line below its data until an empty footer view is set.
  const int y = static_cast<int>(table->rectForRow({0, 1}).bottom()) + 44 - 1;  // where a third row's line would be
  EXPECT_NE(table->grab().toImage().pixelColor(100, y), QColor(Qt::white));
  auto* empty = new ui::View;
  empty->setBackgroundColor(Qt::transparent);
  table->setTableFooterView(empty);
  EXPECT_EQ(table->grab().toImage().pixelColor(100, y), QColor(Qt::white));
  // The last row keeps its own line.
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->hasSeparator());
}

// Only row 1 is requested again: cellRequests grows by one, row 3 keeps the same cell, and row 1
// shows the new text.
TEST_F(TableViewTest, ReloadRowsRefillsOnlyThoseRows) {
  fake.rows = {4};
  QString second = "before";
  fake.fill = [&](TableViewCell* cell, const IndexPath& ip) { cell->textLabel()->setText(ip.row == 1 ? second : "same"); };
  auto table = makeTable();
  TableViewCell* untouched = table->cellForRowAtIndexPath({0, 3});
  const int requests = fake.cellRequests;
  second = "after";
  table->reloadRows({{0, 1}});
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "after");
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), untouched);
  EXPECT_EQ(fake.cellRequests, requests + 1);
}

TEST_F(TableViewTest, ScrollToRowPutsItWhereAsked) {
  fake.rows = {100};
  auto table = makeTable();
  struct Case { TableView::ScrollPosition pos; int row; qreal offset; };
  // With 44-point rows, Top puts row 50 at 2200 and Middle centers it at 2200 + 22 - 333.5 =
  // 1888.5. Bottom aligns its bottom edge: 2244 - 667 = 1577. Top for row 99 would need 4356, but
  // the end is 4400 - 667 = 3733.
  const Case cases[] = {
      {TableView::ScrollPosition::Top, 50, 50 * 44},
      {TableView::ScrollPosition::Middle, 50, 50 * 44 + 22 - kHeight / 2.0},
      {TableView::ScrollPosition::Bottom, 50, 51 * 44 - kHeight},
      {TableView::ScrollPosition::Top, 99, 100 * 44 - kHeight},  // clamped at the end
      {TableView::ScrollPosition::Top, 0, 0},
  };
  for (const Case& c : cases) {
    table->scrollToRow({0, c.row}, c.pos, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), c.offset);
    EXPECT_NE(table->cellForRowAtIndexPath({0, c.row}), nullptr);
  }
  // The animated scroll starts from 0, where the last case left the table, and reaches 80 * 44 =
  // 3520 by 0.3 s.
  table->scrollToRow({0, 80}, TableView::ScrollPosition::Top, true);
  EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
  clock.advance(0.3);
  EXPECT_DOUBLE_EQ(table->contentOffset().y(), 80 * 44);
}

// A scene's static table: the same pre-built cells every time, no reuse identifier.
class StaticCells : public ui::TableViewDataSource {
 public:
  explicit StaticCells(int n) {
    for (int i = 0; i < n; ++i) {
      auto* cell = new TableViewCell;
      cell->textLabel()->setText(QStringLiteral("static %1").arg(i));
      cells.append(cell);
    }
  }
  int numberOfRowsInSection(TableView*, int) override { return static_cast<int>(cells.size()); }
  TableViewCell* cellForRowAtIndexPath(TableView*, const IndexPath& ip) override { return cells[ip.row]; }
  // QPointer lets the test see whether a cell scrolled away was deleted.
  QList<QPointer<TableViewCell>> cells;
};

TEST_F(TableViewTest, StaticCellsSurviveScrollingAwayAndComeBackUnchanged) {
  StaticCells source(30);
  TableView table;
  table.resize(kWidth, 200);
  table.setDataSource(&source);
  table.reloadData();
  EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), source.cells[0].data());
  // At offset 1000 in a 200-high table, row 0 is off screen and has no cell. Scrolling back
  // returns the same object with its text intact, and because the cell has no reuse identifier,
  // nothing is pooled.
  table.setContentOffset({0, 1000});
  EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), nullptr);
  table.setContentOffset({0, 0});
  ASSERT_FALSE(source.cells[0].isNull());
  EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), source.cells[0].data());
  EXPECT_EQ(source.cells[0]->textLabel()->text(), "static 0");
  EXPECT_EQ(table.pooledCellCount(), 0);
}

TEST_F(TableViewTest, DestroyedObjectDataSourceIsDropped) {
  struct ObjectSource : QObject, FakeTable {};
  auto source = std::make_unique<ObjectSource>();
  source->rows = {3};
  TableView table;
  table.resize(kWidth, kHeight);
  source->attach(&table);
  table.reloadData();
  EXPECT_EQ(table.numberOfRowsInSection(0), 3);
  // After the source is deleted, a reload leaves zero sections and no cells instead of calling
  // into it.
  source.reset();
  table.reloadData();  // must not call into the dead source
  EXPECT_EQ(table.numberOfSections(), 0);
  EXPECT_TRUE(table.visibleCells().isEmpty());
}

// A finger on the table's window: each event goes to the native window, so
// that QScroller's drag gesture sees it as it sees real input, a frame apart.
class WindowFinger {
 public:
  explicit WindowFinger(QWidget* widget) : widget_(widget) {}
  void down(QPointF at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
  void moveTo(QPointF at) { send(QEvent::MouseMove, at, Qt::LeftButton); }
  void up(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::NoButton); }

 private:
  // The point is mapped into the top-level window and sent to its QWindow. A move names no
  // triggering button but has LeftButton held; a release names LeftButton with nothing held. Each
  // event's timestamp steps 16 ms on from 1000.
  void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QWidget* top = widget_->window();
    const QPointF inWindow = widget_->mapTo(top, at);
    QMouseEvent event(type, inWindow, inWindow, top->mapToGlobal(inWindow),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(time_ += 16);
    QCoreApplication::sendEvent(top->windowHandle(), &event);
  }
  QWidget* widget_;
  quint64 time_ = 1000;
};

struct DragCase {
  const char* name;
  int rows;
  bool atEnd;   // the list scrolled to its end first
  qreal by;     // how far the finger moves, up (negative) or down
};

TEST_F(TableViewTest, ARowPressedAndDraggedIsNotHighlightedAfterTheRelease) {
  const DragCase cases[] = {
      {"list that fits, dragged up", 3, false, -120},
      {"list that fits, dragged down", 3, false, 120},
      {"long list at its top, dragged up", 30, false, -120},
      {"long list at its end, dragged up past it", 30, true, -120},
      {"long list at its end, dragged down", 30, true, 120},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The 3-row lists fit in the view and the 30-row lists are long. The atEnd cases press the
    // second-to-last row after scrolling to the end.
    fake.rows = {c.rows};
    auto table = makeTable();
    if (c.atEnd) table->setContentOffset(table->maxContentOffset());
    const IndexPath row{0, c.atEnd ? c.rows - 2 : 1};
    TableViewCell* cell = table->cellForRowAtIndexPath(row);
    ASSERT_NE(cell, nullptr);
    const QPointF start = cell->mapTo(table.get(), QRectF(cell->rect()).center());
    WindowFinger finger(table.get());
    finger.down(start);
    EXPECT_TRUE(cell->isHighlighted()) << "the pressed row shows it";
    // A quick finger: its first move already goes past the drag threshold,
    // so the drag may take every later event from the row.
    for (int step = 1; step <= 4; ++step) finger.moveTo(start + QPointF(0, c.by * step / 4));
    EXPECT_TRUE(table->isDragging()) << "the table takes the drag";
    finger.up(start + QPointF(0, c.by));
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_FALSE(cell->isSelected());
    EXPECT_TRUE(fake.selected.empty()) << "a drag is no tap";
    // Destroys the table before the next case builds a new one.
    table.reset();
  }
}

}  // namespace
