/*
 * Tests pull-to-refresh headers and load-more footers on a TableView by driving them with scripted
 * drags and content offsets instead of real input. The fixture builds a 375x400 table of kRows
 * 44-point rows from uilist::FakeTable. Each attach helper installs a control whose action only
 * counts its calls, so tests check state, insets, offsets and how many times the action ran.
 * Animated insets and offsets move only when the manual clock is advanced, so a check after
 * clock.advance sees a settled value. Drags always run as beginDragging, one or more dragTo calls,
 * then endDragging.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ListFixtures.h"
#include "base/Clock.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/TableView.h"

using State = ui::RefreshControl::State;
using ui::RefreshFooter;
using ui::RefreshHeader;
using ui::TableView;

namespace {

constexpr int kRows = 30;  // 30 x 44 = 1320 points of content in a 400-point view

class RefreshTest : public ::testing::Test {
 protected:
  // The row count is set before attach and reloadData, so the first layout already holds 30 rows,
  // 1320 points tall.
  void SetUp() override {
    fake.rows = {kRows};
    table = std::make_unique<TableView>();
    table->resize(375, 400);
    fake.attach(table.get());
    table->show();
    table->reloadData();
  }
  // Hides both labels so only state, geometry and frames matter, and records every stateChanged
  // value into headerStates in emission order.
  RefreshHeader* attachHeader() {
    // The action is tied to receiver; a later test shows that the action stops running once its
    // receiver object is destroyed.
    auto* header = RefreshHeader::withAction(&receiver, [this] { ++headerActions; });
    header->setLastUpdatedTimeLabelHidden(true);
    header->setStateLabelHidden(true);
    table->setRefreshHeader(header);
    QObject::connect(header, &ui::RefreshControl::stateChanged, [this](State s) { headerStates.push_back(s); });
    return header;
  }
  RefreshFooter* attachFooter() {
    auto* footer = RefreshFooter::withAction(&receiver, [this] { ++footerActions; });
    table->setRefreshFooter(footer);
    return footer;
  }
  // Negative y pulls the content down past its top and positive y pushes it up; the offset is set
  // directly, with no velocity.
  void pullTo(qreal y) { table->dragTo({0, y}); }

  // Animations in these tests move only when clock.advance is called, so waits are exact and need
  // no real time.
  base::ScopedManualClock clock;
  uilist::FakeTable fake;
  std::unique_ptr<TableView> table;
  QObject receiver;
  int headerActions = 0;
  int footerActions = 0;
  std::vector<State> headerStates;
};

// The pull threshold lies between 50 and 55 points. -30 stays Idle and -55 turns Pulling. Going
// back to -40 returns to Idle, so the state follows the current offset, not the deepest one.
TEST_F(RefreshTest, PullPastThresholdThenReleaseRefreshesUntilEnded) {
  RefreshHeader* header = attachHeader();
  table->beginDragging();
  pullTo(-30);
  EXPECT_EQ(header->state(), State::Idle);
  pullTo(-55);
  EXPECT_EQ(header->state(), State::Pulling);
  pullTo(-40);  // back above the threshold before letting go
  EXPECT_EQ(header->state(), State::Idle);
  pullTo(-90);
  EXPECT_EQ(header->state(), State::Pulling);
  EXPECT_EQ(headerActions, 0);
  // Releasing while Pulling switches to Refreshing and runs the action once. The top inset grows
  // by the header height, so the header stays in view after the bounce.
  table->endDragging();
  EXPECT_EQ(header->state(), State::Refreshing);
  EXPECT_TRUE(header->isRefreshing());
  EXPECT_EQ(headerActions, 1);
  EXPECT_EQ(table->contentInset().top(), RefreshHeader::kHeight);
  // 0.3 s outlasts the settle animation; afterwards the offset rests at -54, the header's height.
  clock.advance(0.3);
  // The header stays in view, right above the content.
  EXPECT_EQ(table->contentOffset().y(), -RefreshHeader::kHeight);
  EXPECT_EQ(header->geometry(), QRect(0, 0, 375, 54));

  // Pulling again while refreshing starts nothing new.
  table->beginDragging();
  pullTo(-120);
  table->endDragging();
  EXPECT_EQ(headerActions, 1);

  // Ending drops the inset at once, but the offset returns to 0 only after the animation, which is
  // why the clock is advanced a second time.
  header->endRefreshing();
  EXPECT_EQ(header->state(), State::Idle);
  EXPECT_EQ(table->contentInset().top(), 0);
  clock.advance(0.3);
  EXPECT_EQ(table->contentOffset().y(), 0);
  // The first Pulling and Idle come from the -55 and -40 steps. The pull made during refreshing
  // adds no transition.
  EXPECT_EQ(headerStates, (std::vector<State>{State::Pulling, State::Idle, State::Pulling, State::Refreshing, State::Idle}));
  EXPECT_TRUE(header->lastUpdatedTime().isValid());
}

// A release at -50, short of the threshold, never leaves Idle, and the view simply bounces back to
// 0.
TEST_F(RefreshTest, ReleaseShortOfTheThresholdOnlyBouncesBack) {
  RefreshHeader* header = attachHeader();
  table->beginDragging();
  pullTo(-50);
  table->endDragging();
  clock.advance(0.3);
  EXPECT_EQ(header->state(), State::Idle);
  EXPECT_EQ(headerActions, 0);
  EXPECT_EQ(table->contentOffset().y(), 0);
}

// With a 64-point top inset the resting offset is -64, so the same 50-versus-60 points of pull
// decide. During refreshing the inset is 64 + 54, and ending restores exactly 64.
TEST_F(RefreshTest, ThresholdCountsFromTheContentInset) {
  table->setContentInset({0, 64, 0, 0});
  table->setContentOffset({0, -64});
  RefreshHeader* header = attachHeader();
  table->beginDragging();
  pullTo(-64 - 50);
  EXPECT_EQ(header->state(), State::Idle);
  pullTo(-64 - 60);
  EXPECT_EQ(header->state(), State::Pulling);
  table->endDragging();
  EXPECT_EQ(table->contentInset().top(), 64 + 54);
  header->endRefreshing();
  EXPECT_EQ(table->contentInset().top(), 64);
}

// The header gets its own receiver so that the receiver can be destroyed mid-test. beginRefreshing
// from code runs the action and scrolls the header into view at -54. After the receiver is gone
// the header still enters Refreshing, but the action is not run.
TEST_F(RefreshTest, BeginRefreshingInCodeShowsHeaderAndActionIsDroppedWithItsReceiver) {
  auto receiverObject = std::make_unique<QObject>();
  int calls = 0;
  auto* header = RefreshHeader::withAction(receiverObject.get(), [&] { ++calls; });
  table->setRefreshHeader(header);
  header->beginRefreshing();
  EXPECT_EQ(calls, 1);
  clock.advance(0.3);
  EXPECT_EQ(table->contentOffset().y(), -54);
  header->endRefreshing();
  receiverObject.reset();
  header->beginRefreshing();
  EXPECT_TRUE(header->isRefreshing());
  EXPECT_EQ(calls, 1);
}

TEST_F(RefreshTest, FramesFollowThePullAndAnimateWhileRefreshing) {
  RefreshHeader* header = attachHeader();
  QList<ui::Image> idle, busy;
  for (QColor c : {Qt::red, Qt::green}) idle.append(uilist::squareImage(c));
  for (QColor c : {Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta}) busy.append(uilist::squareImage(c));
  // Each state gets its own frame list. Refreshing also gets a 0.4 s cycle, so each of its four
  // frames lasts 0.1 s.
  header->setImages(idle, State::Idle);
  header->setImages(busy, State::Pulling);
  header->setImages(busy, State::Refreshing, 0.4);
  table->beginDragging();
  // In Idle the frame is picked by how far the pull has gone: -10 of the 54-point header is under
  // half, so it shows frame 0 of 2.
  pullTo(-10);
  EXPECT_EQ(header->currentImage().cacheKey(), idle[0].cacheKey());
  pullTo(-40);  // more than half pulled: the second idle frame
  EXPECT_EQ(header->currentImage().cacheKey(), idle[1].cacheKey());
  pullTo(-70);
  table->endDragging();
  ASSERT_TRUE(header->isRefreshing());
  std::vector<qint64> seen;
  // Sampling every 0.1 s walks through the four busy frames, and the fifth sample, at 0.4 s, wraps
  // back to frame 0.
  for (int i = 0; i < 5; ++i) {
    seen.push_back(header->currentImage().cacheKey());
    clock.advance(0.1);
  }
  EXPECT_EQ(seen, (std::vector<qint64>{busy[0].cacheKey(), busy[1].cacheKey(), busy[2].cacheKey(), busy[3].cacheKey(),
                                       busy[0].cacheKey()}));
}

// A footer starts with a non-empty state text, and hiding the state label makes stateText empty
// instead of keeping the last text.
TEST_F(RefreshTest, StateLabelTextsAndHiding) {
  RefreshFooter* footer = attachFooter();
  EXPECT_FALSE(footer->stateText().isEmpty());
  footer->endRefreshingWithNoMoreData();
  EXPECT_EQ(footer->stateText(), QStringLiteral("没有更多数据了"));
  footer->setStateLabelHidden(true);
  EXPECT_TRUE(footer->stateText().isEmpty());
}

TEST_F(RefreshTest, FooterLoadsMoreWhenScrolledToTheBottomUntilNoMoreData) {
  RefreshFooter* footer = attachFooter();
  // Attaching adds the footer's 44-point height to the bottom inset and places the footer right
  // below the last row, at 30 * 44 = 1320.
  EXPECT_EQ(table->contentInset().bottom(), RefreshFooter::kHeight);
  EXPECT_EQ(footer->geometry(), QRect(0, kRows * 44, 375, 44));
  table->setContentOffset({0, 500});
  EXPECT_EQ(footerActions, 0);
  // bottom is 1320 + 44 - 400 = 964. Stopping 20 points short leaves the footer partly hidden and
  // does not load.
  const qreal bottom = table->maxContentOffset().y();
  table->setContentOffset({0, bottom - 20});  // footer only partly in view
  EXPECT_EQ(footerActions, 0);
  table->setContentOffset({0, bottom});
  EXPECT_EQ(footer->state(), State::Refreshing);
  EXPECT_EQ(footerActions, 1);
  // Moving away and back while still Refreshing does not start a second load.
  table->setContentOffset({0, bottom - 1});
  table->setContentOffset({0, bottom});
  EXPECT_EQ(footerActions, 1);  // one load at a time

  // The page arrived: more rows, the footer moves down and is ready again.
  footer->endRefreshing();
  // After 10 more rows the footer sits at 40 * 44 = 1760, and reaching the new bottom, 1404, loads
  // once more.
  fake.rows = {kRows + 10};
  table->reloadData();
  EXPECT_EQ(footer->geometry().top(), (kRows + 10) * 44);
  EXPECT_EQ(footer->state(), State::Idle);
  table->setContentOffset({0, table->maxContentOffset().y()});
  EXPECT_EQ(footerActions, 2);

  // NoMoreData blocks loading even when the end is reached again. resetNoMoreData returns to Idle,
  // and the next arrival at the end loads.
  footer->endRefreshingWithNoMoreData();
  table->setContentOffset({0, 0});
  table->setContentOffset({0, table->maxContentOffset().y()});
  EXPECT_EQ(footer->state(), State::NoMoreData);
  EXPECT_EQ(footerActions, 2);
  footer->resetNoMoreData();
  EXPECT_EQ(footer->state(), State::Idle);
  table->setContentOffset({0, 0});
  table->setContentOffset({0, table->maxContentOffset().y()});
  EXPECT_EQ(footerActions, 3);
}

// An empty list never loads on scroll. With 2 rows, 88 points fit in the 400-point view, so only a
// drag that pushes the content up, here to 30, runs the action.
TEST_F(RefreshTest, FooterOfEmptyOrShortListWaitsForAPullUp) {
  fake.rows = {0};
  table->reloadData();
  RefreshFooter* footer = attachFooter();
  table->setContentOffset({0, 10});
  EXPECT_EQ(footerActions, 0);  // nothing to continue

  fake.rows = {2};  // short content: the footer is in view without scrolling
  table->reloadData();
  table->setContentOffset({0, 0});
  EXPECT_EQ(footerActions, 0);
  table->beginDragging();
  table->dragTo({0, 30});
  EXPECT_EQ(footerActions, 1);
  EXPECT_TRUE(footer->isRefreshing());
  table->endDragging();
}

}  // namespace
