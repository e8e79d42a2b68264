/*
 * Checks CollectionViewFlowLayout's placement arithmetic on its own, then a CollectionView driven
 * by Grid, which acts as both data source and delegate. The layout tests call layout() with a
 * width, item counts per section and an optional per-item size function. They read back frames
 * indexed [section][row] and the returned content height. The view test shows a 375 by 300 view
 * and checks visible cells, cell reuse across a scroll, tap reporting and a reload that shrinks
 * the count.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ListFixtures.h"
#include "ui/lists/CollectionView.h"

using ui::CollectionView;
using ui::CollectionViewCell;
using ui::CollectionViewFlowLayout;
using ui::IndexPath;

namespace {

TEST(CollectionViewFlowLayoutTest, PlacesItemsInLines) {
  struct Case {
    const char* name;
    qreal width;
    QSizeF item;
    QMarginsF inset;
    qreal line, inter;
    std::vector<int> counts;
    std::vector<std::pair<IndexPath, QRectF>> expect;
    qreal height;
  };
  // In the spread case the usable width is 330 - 20 = 310, and three 100-wide items with 5 spacing
  // fill it exactly (x 10, 115, 220). The second line's two items go to the left inset and the
  // right edge (220 + 100 = 320). Lines sit at y 10 and 10 + 50 + 5 = 65. QMarginsF takes left,
  // top, right, bottom, so the empty case's height is 8 + 12.
  const Case cases[] = {
      {"quarter-width grid", 375, {93.75, 113}, {}, 0, 0, {4, 4},
       {{{0, 0}, {0, 0, 93.75, 113}}, {{0, 3}, {281.25, 0, 93.75, 113}}, {{1, 0}, {0, 113, 93.75, 113}}}, 226},
      {"spare width spread between items", 330, {100, 50}, {10, 10, 10, 10}, 5, 5, {5},
       {{{0, 0}, {10, 10, 100, 50}}, {{0, 1}, {115, 10, 100, 50}}, {{0, 2}, {220, 10, 100, 50}},
        {{0, 3}, {10, 65, 100, 50}}, {{0, 4}, {220, 65, 100, 50}}}, 125},
      {"lone item in the only line is centred", 300, {100, 40}, {}, 0, 10, {1}, {{{0, 0}, {100, 0, 100, 40}}}, 40},
      {"empty section keeps its insets", 300, {100, 40}, {0, 8, 0, 12}, 0, 0, {0}, {}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CollectionViewFlowLayout layout;
    layout.setItemSize(c.item);
    layout.setSectionInset(c.inset);
    layout.setMinimumLineSpacing(c.line);
    layout.setMinimumInteritemSpacing(c.inter);
    std::vector<std::vector<QRectF>> frames;
    // With an empty size function, every item takes the layout's itemSize.
    EXPECT_DOUBLE_EQ(layout.layout(c.width, c.counts, {}, frames), c.height);
    for (const auto& [ip, rect] : c.expect) EXPECT_EQ(frames[ip.section][ip.row], rect) << ip.section << "." << ip.row;
  }
}

TEST(CollectionViewFlowLayoutTest, PerItemSizesShareALineCentredOnItsHeight) {
  CollectionViewFlowLayout layout;
  layout.setMinimumInteritemSpacing(0);
  layout.setMinimumLineSpacing(0);
  std::vector<std::vector<QRectF>> frames;
  // Row 0 is 60 high, so rows 0 and 1 share a 60-high line and row 1 sits at y (60 - 20) / 2 = 20.
  // Row 2 starts the next line at y 60 and, unlike the lone item of an only line, stays at x 0.
  const qreal h = layout.layout(200, {3}, [](const IndexPath& ip) { return QSizeF(100, ip.row == 0 ? 60 : 20); }, frames);
  EXPECT_EQ(frames[0][0], QRectF(0, 0, 100, 60));
  EXPECT_EQ(frames[0][1], QRectF(100, 20, 100, 20));
  EXPECT_EQ(frames[0][2], QRectF(0, 60, 100, 20));
  EXPECT_EQ(h, 80);
}

// The factory stamps tag -1 and cellForItem overwrites it with the item number, so a tag that
// disagrees with indexPathForCell reveals a cell not configured for its index.
class Grid : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
 public:
  int items = 40;
  int made = 0;
  std::vector<IndexPath> selected;
  void attach(CollectionView* view) {
    view->registerCellClass("icon", [this] {
      ++made;
      auto* cell = new CollectionViewCell("icon");
      cell->setTag(-1);
      return cell;
    });
    view->setDataSource(this);
    view->setDelegate(this);
  }
  int numberOfItemsInSection(CollectionView*, int) override { return items; }
  CollectionViewCell* cellForItemAtIndexPath(CollectionView* view, const IndexPath& ip) override {
    CollectionViewCell* cell = view->dequeueReusableCell("icon", ip);
    cell->setTag(ip.item());
    return cell;
  }
  void didSelectItemAtIndexPath(CollectionView*, const IndexPath& ip) override { selected.push_back(ip); }
  QSizeF sizeForItemAtIndexPath(CollectionView*, const IndexPath&) override { return {375 / 4.0, 113}; }
};

TEST(CollectionViewTest, ShowsVisibleItemsAtTheirFramesReusesCellsAndReportsTaps) {
  Grid grid;
  CollectionViewFlowLayout layout;
  layout.setMinimumInteritemSpacing(0);
  layout.setMinimumLineSpacing(0);
  CollectionView view(QRectF(0, 0, 375, 300), layout, nullptr);
  grid.attach(&view);
  view.show();
  view.reloadData();
  // 40 items at four per line give 10 lines of 113.
  EXPECT_EQ(view.contentSize().height(), 10 * 113);
  EXPECT_EQ(view.visibleCells().size(), 12);  // three lines of four
  for (CollectionViewCell* cell : view.visibleCells()) {
    const IndexPath ip = *view.indexPathForCell(cell);
    EXPECT_EQ(cell->tag(), ip.item());
    const QRectF f = view.frameForItem(ip);
    EXPECT_NEAR(cell->frame().x(), f.x(), 0.5);
    EXPECT_NEAR(cell->frame().y(), f.y(), 0.5);
    EXPECT_NEAR(cell->frame().right(), f.right(), 0.5);  // each edge rounds on its own
  }
  view.setContentOffset({0, 800});
  for (CollectionViewCell* cell : view.visibleCells()) EXPECT_EQ(cell->tag(), view.indexPathForCell(cell)->item());
  EXPECT_LE(grid.made, 16);

  CollectionViewCell* target = view.cellForItemAtIndexPath(IndexPath::forItem(30, 0));
  ASSERT_NE(target, nullptr);
  uilist::click(target, QPoint(20, 20));
  ASSERT_EQ(grid.selected.size(), 1u);
  EXPECT_EQ(grid.selected[0], IndexPath::forItem(30, 0));
  EXPECT_TRUE(target->isSelected());

  grid.items = 2;
  view.reloadData();
  EXPECT_EQ(view.numberOfItemsInSection(0), 2);
  view.setContentOffset({0, 0});
  EXPECT_EQ(view.visibleCells().size(), 2);
}

}  // namespace
