/*
 * Tests MyUtil's table helpers: hiding the separator lines below the last row, and the refresh
 * header and footer it builds. `ThreeRows` serves three subtitle cells for the tables.
 * `sameFrames` compares image lists pixel by pixel, and `separatorRowsBelow` counts separator-grey
 * rows in a grabbed picture. The refresh tests run under a manual clock, so actions fire only when
 * the test advances time. The final test checks that the actions stop once their receiver is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "UiTestHelpers.h"
#include "WidgetsGallery.h"
#include "base/Clock.h"
#include "common/MyUtil.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"

namespace {

using State = ui::RefreshControl::State;

class ThreeRows : public ui::TableViewDataSource {
 public:
  int numberOfRowsInSection(ui::TableView*, int) override { return 3; }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& ip) override {
    // Reuses a cell with the id "row" or makes a new one. Row r shows an amount of 10*(r+1), so
    // rows 0, 1 and 2 show 10, 20 and 30.
    ui::TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("row"));
    if (!cell) cell = new ui::TableViewCell(ui::TableViewCell::Style::Subtitle, QStringLiteral("row"));
    cell->textLabel()->setText(QStringLiteral("满100减%1元优惠券").arg(10 * (ip.row + 1)));
    cell->detailTextLabel()->setText(QStringLiteral("有效期至 2026-12-31"));
    return cell;
  }
};

bool sameFrames(const QList<ui::Image>& a, const QList<ui::Image>& b) {
  // Lists of different lengths differ. Otherwise each frame's pixels must match the frame at the
  // same index.
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i) {
    if (a[i].pixels() != b[i].pixels()) return false;
  }
  return true;
}

// Rows of the picture below `top` that hold a separator-grey pixel.
int separatorRowsBelow(const QImage& shot, int top) {
  const QColor line(200, 199, 204);
  int rows = 0;
  for (int y = top; y < shot.height(); ++y) {
    for (int x = 40; x < shot.width(); x += 10) {
      const QColor c = shot.pixelColor(x, y);
      // A row counts once if any sample taken every 10 px from x=40 is within 29 per channel of
      // the separator grey and is neither transparent nor white.
      if (std::abs(c.red() - line.red()) < 30 && std::abs(c.green() - line.green()) < 30 &&
          std::abs(c.blue() - line.blue()) < 30 && c.alpha() > 0 && c != QColor(Qt::white)) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

TEST(MyUtilTableTest, ExtraCellLineHiddenEndsTheSeparatorsBelowTheLastRow) {
  ui::View screen(QRectF(0, 0, 375, 500), nullptr);
  screen.setBackgroundColor(Qt::white);
  auto* table = new ui::TableView(QRectF(0, 0, 375, 500), ui::TableView::Style::Plain, &screen);
  table->setBackgroundColor(Qt::white);
  ThreeRows rows;
  table->setDataSource(&rows);
  table->reloadData();
  screen.show();
  // The scan begins two pixels below the last row, so only the empty area beneath it is counted.
  const int lastRowBottom = static_cast<int>(table->rectForRow({0, 2}).bottom()) + 2;
  // Before the helper runs, a plain table draws separators in its empty space, giving more than
  // three such rows.
  ASSERT_GT(separatorRowsBelow(ui::test::grabImage(table), lastRowBottom), 3) << "plain tables rule the empty space";

  MyUtil::setExtraCellLineHidden(table);
  ASSERT_NE(table->tableFooterView(), nullptr);
  auto* footer = qobject_cast<ui::View*>(table->tableFooterView());
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->backgroundColor().alpha(), 0) << "a clear footer";
  EXPECT_EQ(separatorRowsBelow(ui::test::grabImage(table), lastRowBottom), 0);
  // The content ends with the last row: nothing to scroll to below it.
  EXPECT_EQ(table->contentSize().height(), table->rectForRow({0, 2}).bottom());
}

TEST(MyUtilTableTest, ALongListScrollsToItsLastRowAndLoadMoreFooterNoFurther) {
  struct ManyRows : ui::TableViewDataSource {
    int numberOfRowsInSection(ui::TableView*, int) override { return 40; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* t, const ui::IndexPath& ip) override {
      return t->dequeueReusableCell(QStringLiteral("row"), ip);
    }
  } rows;
  ui::TableView table(QRectF(0, 0, 375, 500), ui::TableView::Style::Plain, nullptr);
  table.setDataSource(&rows);
  QObject receiver;
  table.setRefreshFooter(MyUtil::makeRefreshFooter(&receiver, [] {}));
  MyUtil::setExtraCellLineHidden(&table);
  table.reloadData();
  table.show();
  const qreal lastRowBottom = table.rectForRow({0, 39}).bottom();
  // Scrolled to the end, the view's bottom edge is the load-more footer's.
  EXPECT_EQ(table.maxContentOffset().y() + table.height(), lastRowBottom + ui::RefreshFooter::kHeight);
  table.setDataSource(nullptr);
}

TEST(MyUtilRefreshLookTest, HeaderShowsIdleFramesThenTheCarFramesAndHidesItsLabels) {
  QObject receiver;
  int actions = 0;
  // The header is not attached to a table, so the `unique_ptr` owns it.
  std::unique_ptr<ui::RefreshHeader> header(MyUtil::makeRefreshHeader(&receiver, [&] { ++actions; }));
  // Idle shows the idle frames. Pulling and Refreshing both show the car frames.
  EXPECT_TRUE(sameFrames(header->images(State::Idle), MyUtil::getIdleImages()));
  EXPECT_TRUE(sameFrames(header->images(State::Pulling), MyUtil::getRefreshingImages()));
  EXPECT_TRUE(sameFrames(header->images(State::Refreshing), MyUtil::getRefreshingImages()));
  EXPECT_TRUE(header->isLastUpdatedTimeLabelHidden());
  EXPECT_TRUE(header->isStateLabelHidden());
  EXPECT_TRUE(header->stateText().isEmpty());
}

TEST(MyUtilRefreshLookTest, FooterShowsTheIdleFramesInEveryWorkingState) {
  QObject receiver;
  std::unique_ptr<ui::RefreshFooter> footer(MyUtil::makeRefreshFooter(&receiver, [] {}));
  // Unlike the header, the footer keeps the idle frames in all three states.
  for (State s : {State::Idle, State::Pulling, State::Refreshing}) {
    EXPECT_TRUE(sameFrames(footer->images(s), MyUtil::getIdleImages())) << int(s);
  }
}

TEST(MyUtilRefreshLookTest, ActionsRunWhenRefreshingBeginsAndEndWithTheirReceiver) {
  base::ScopedManualClock clock;
  widgetstest::ScopedAnimationSpeed instant(0);
  ui::View screen(QRectF(0, 0, 375, 500), nullptr);
  auto* table = new ui::TableView(QRectF(0, 0, 375, 500), ui::TableView::Style::Plain, &screen);
  ThreeRows rows;
  table->setDataSource(&rows);
  auto receiver = std::make_unique<QObject>();
  int headerActions = 0, footerActions = 0;
  table->setRefreshHeader(MyUtil::makeRefreshHeader(receiver.get(), [&] { ++headerActions; }));
  table->setRefreshFooter(MyUtil::makeRefreshFooter(receiver.get(), [&] { ++footerActions; }));
  table->reloadData();
  screen.show();

  table->refreshHeader()->beginRefreshing();
  // The action runs after beginning to refresh, once the clock has advanced.
  clock.advance(0.5);
  EXPECT_EQ(headerActions, 1);
  EXPECT_TRUE(table->refreshHeader()->isRefreshing());
  table->refreshHeader()->endRefreshing();
  clock.advance(0.5);

  // The footer is ended first so that the begin that follows starts a fresh refresh.
  table->refreshFooter()->endRefreshing();
  table->refreshFooter()->beginRefreshing();
  clock.advance(0.5);
  // The baseline is taken after the clock has run, so every footer action made while the receiver
  // was alive is included.
  const int footerBefore = footerActions;
  EXPECT_GE(footerBefore, 1);

  // Once the receiver is destroyed, actions bound to it must no longer run, although the controls
  // can still begin refreshing.
  receiver.reset();
  table->refreshHeader()->beginRefreshing();
  table->refreshFooter()->endRefreshing();
  table->refreshFooter()->beginRefreshing();
  clock.advance(0.5);
  EXPECT_EQ(headerActions, 1) << "the receiver is gone";
  EXPECT_EQ(footerActions, footerBefore) << "the receiver is gone";
}

TEST(MyUtilRefreshLookTest, ScreenshotOfAListRefreshing) {
  base::ScopedManualClock clock;
  widgetstest::GalleryScreen gallery(QStringLiteral("我的优惠券"), Qt::white);
  auto* table = new ui::TableView(gallery.view()->bounds(), ui::TableView::Style::Plain, gallery.view());
  ThreeRows rows;
  table->setRowHeight(64);
  table->setDataSource(&rows);
  int refreshes = 0;
  // Here the table itself is the receiver, so the action lives as long as the table.
  table->setRefreshHeader(MyUtil::makeRefreshHeader(table, [&] { ++refreshes; }));
  MyUtil::setExtraCellLineHidden(table);
  table->reloadData();
  table->show();
  table->refreshHeader()->beginRefreshing();
  // After 0.35 s the action has run and the header is still refreshing with a car frame shown,
  // which is the state the screenshot captures.
  clock.advance(0.35);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(table->refreshHeader()->isRefreshing());
  EXPECT_FALSE(table->refreshHeader()->currentImage().isNull());
  gallery.save(QStringLiteral("widgets-refresh.png"));
  table->setDataSource(nullptr);
}

}  // namespace
