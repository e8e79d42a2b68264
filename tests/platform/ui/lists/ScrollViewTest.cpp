/*
 * Tests ScrollView: how contentOffset moves the content view and is reported, the scroll range
 * with insets, clock-driven animated offsets, scrollRectToVisible, bouncing, paging and the
 * QScroller drag path. The fixture makes a 300x400 view over 1000 points of content. It records
 * every contentOffsetChanged value and every drag begin and end, so tests can check both the end
 * state and what was reported. Scripted drags and animations run on the manual clock. QScroller
 * input runs on real time and needs letScrollerTick to pump the event loop.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScroller>
#include <QThread>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "ui/lists/ScrollView.h"

using ui::ScrollView;

namespace {

// QScroller applies drag movement on its own animation timer (real time):
// runs the event loop until `done` holds or `ms` have passed.
bool letScrollerTick(const std::function<bool()>& done = {}, int ms = 60) {
  QElapsedTimer timer;
  timer.start();
  // Each pass processes events for at most 5 ms, and the loop sleeps 2 ms between passes so it
  // does not spin. Without done it simply runs for ms and reports success.
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (done && done()) return true;
    QThread::msleep(2);
  }
  // The final check catches a condition that became true during the last pass.
  return done ? done() : true;
}

class ScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = std::make_unique<ScrollView>();
    view->resize(300, 400);
    view->setContentSize({300, 1000});
    view->show();
    // Each lambda appends in emission order; didEndDragging's flag tells whether deceleration
    // follows the release.
    QObject::connect(view.get(), &ScrollView::contentOffsetChanged, [this](const QPointF& o) { offsets.push_back(o); });
    QObject::connect(view.get(), &ScrollView::willBeginDragging, [this] { events.push_back("begin"); });
    QObject::connect(view.get(), &ScrollView::didEndDragging, [this](bool decel) {
      events.push_back(decel ? "end+decelerate" : "end");
    });
  }

  base::ScopedManualClock clock;
  std::unique_ptr<ScrollView> view;
  std::vector<QPointF> offsets;
  std::vector<std::string> events;
};

// The child at content y 500 appears at 50 in the view once the offset is 450, and repeating the
// same offset emits no second change.
TEST_F(ScrollViewTest, OffsetMovesTheContentViewAndIsReported) {
  auto* child = new ui::View(QRectF(0, 500, 300, 50), view->contentView());
  view->setContentOffset({0, 450});
  EXPECT_EQ(child->mapTo(view.get(), QPoint(0, 0)), QPoint(0, 50));
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_EQ(offsets[0], QPointF(0, 450));
  // Setting the same offset again reports nothing.
  view->setContentOffset({0, 450});
  EXPECT_EQ(offsets.size(), 1u);
}

TEST_F(ScrollViewTest, RangeIncludesInsets) {
  // The top inset lets the offset reach -64, and the bottom inset extends the end to 1000 + 49 -
  // 400 = 649. With only 100 points of content the maximum falls back to the minimum, -64.
  view->setContentInset({0, 64, 0, 49});
  EXPECT_EQ(view->minContentOffset(), QPointF(0, -64));
  EXPECT_EQ(view->maxContentOffset(), QPointF(0, 1000 + 49 - 400));
  view->setContentSize({300, 100});  // shorter than the view: no scrolling range
  EXPECT_EQ(view->maxContentOffset(), QPointF(0, -64));
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesOnTheClockAfterAQuarterSecond) {
  // The target is not applied at once. At 0.1 s the offset lies strictly between start and target,
  // and by 0.3 s, past the quarter second, it is exactly 300.
  view->setContentOffset({0, 300}, true);
  EXPECT_EQ(view->contentOffset(), QPointF(0, 0));
  clock.advance(0.1);
  const qreal mid = view->contentOffset().y();
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 300);
  clock.advance(0.2);
  EXPECT_EQ(view->contentOffset(), QPointF(0, 300));
  // Offsets only grow on the way there.
  for (size_t i = 1; i < offsets.size(); ++i) EXPECT_GE(offsets[i].y(), offsets[i - 1].y());
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeastAmount) {
  struct Case { qreal start; QRectF rect; qreal expected; };
  const Case cases[] = {
      {0, {0, 100, 10, 50}, 0},        // already visible
      {0, {0, 500, 10, 50}, 150},      // below: bottom edge at the bottom
      {400, {0, 100, 10, 50}, 100},    // above: top edge at the top
      {0, {0, 990, 10, 100}, 600},     // past the end: clamped
  };
  // Each case starts from its own offset with animation off. A rect from 500 to 550 in a 400-point
  // view puts its bottom edge at 550, giving offset 150. A rect from 990 to 1090 would need 690,
  // but the end is 1000 - 400 = 600.
  for (const Case& c : cases) {
    view->setContentOffset({0, c.start});
    view->scrollRectToVisible(c.rect, false);
    EXPECT_EQ(view->contentOffset().y(), c.expected);
  }
}

TEST_F(ScrollViewTest, DragPastTheEdgeBouncesBackOnlyWhenBouncing) {
  // With bounces on, a drag may reach -80. Release reports a plain end with no deceleration, and
  // the offset returns to 0 within 0.3 s.
  view->beginDragging();
  view->dragTo({0, -80});
  EXPECT_EQ(view->contentOffset().y(), -80);
  view->endDragging();
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
  clock.advance(0.3);
  EXPECT_EQ(view->contentOffset().y(), 0);

  // Without bounces the drag is clamped to the range 0 to 600.
  view->setBounces(false);
  view->beginDragging();
  view->dragTo({0, -80});
  EXPECT_EQ(view->contentOffset().y(), 0);
  view->dragTo({0, 2000});
  EXPECT_EQ(view->contentOffset().y(), 600);
  view->endDragging();

  // Content that fits bounces only with alwaysBounceVertical.
  view->setBounces(true);
  // 200 points of content fit the 400-point view, so a drag stays at 0 until alwaysBounceVertical
  // is turned on.
  view->setContentSize({300, 200});
  view->setContentOffset({0, 0});
  view->beginDragging();
  view->dragTo({0, -50});
  EXPECT_EQ(view->contentOffset().y(), 0);
  view->setAlwaysBounceVertical(true);
  view->dragTo({0, -50});
  EXPECT_EQ(view->contentOffset().y(), -50);
  view->endDragging();
}

TEST_F(ScrollViewTest, MouseDragThroughQScrollerScrollsAndReportsDragging) {
  QScroller* scroller = QScroller::scroller(view.get());
  qint64 t = 0;
  // Ten moves 20 ms apart, 20 points each, drag 200 points up. The view starts dragging, and the
  // offset passes 100 once QScroller's timer has run.
  scroller->handleInput(QScroller::InputPress, QPointF(150, 300), t);
  for (int i = 1; i <= 10; ++i) {
    t += 20;
    scroller->handleInput(QScroller::InputMove, QPointF(150, 300 - i * 20), t);
  }
  EXPECT_TRUE(letScrollerTick([&] { return view->contentOffset().y() > 100; }, 3000));
  EXPECT_TRUE(view->isDragging());
  EXPECT_GT(view->contentOffset().y(), 100);
  EXPECT_EQ(events.front(), "begin");
  t += 200;  // hold still before letting go: no flick
  scroller->handleInput(QScroller::InputMove, QPointF(150, 100), t);
  // After release the view reports that dragging ended. Either end event is accepted, since a
  // small remaining velocity may still produce deceleration.
  scroller->handleInput(QScroller::InputRelease, QPointF(150, 100), t);
  EXPECT_FALSE(view->isDragging());
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[1].substr(0, 3), "end");
  // Stops the scroller so no motion carries on past the test.
  scroller->stop();
}

// Pages are 300 points wide. 20 moves of 10 points drag 200 points, two thirds of a page, and the
// 300 ms pause removes the flick velocity, so the view settles at 300 rather than 0.
TEST_F(ScrollViewTest, PagingDragComesToRestOnTheNearestPage) {
  ScrollView carousel;
  carousel.resize(300, 150);
  carousel.setContentSize({300 * 5, 150});
  carousel.setPagingEnabled(true);
  carousel.show();
  QScroller* scroller = QScroller::scroller(&carousel);
  // Drag two thirds of a page, hold still, let go: the nearest page boundary wins.
  qint64 t = 0;
  scroller->handleInput(QScroller::InputPress, QPointF(280, 75), t);
  for (int i = 1; i <= 20; ++i) {
    t += 16;
    scroller->handleInput(QScroller::InputMove, QPointF(280 - i * 10, 75), t);
  }
  ASSERT_TRUE(letScrollerTick([&] { return carousel.contentOffset().x() > 150; }, 3000));
  t += 300;
  scroller->handleInput(QScroller::InputMove, QPointF(80, 75), t);
  scroller->handleInput(QScroller::InputRelease, QPointF(80, 75), t);
  // Settling runs on QScroller's own timer, so the test waits up to 5 s for the scroller to become
  // Inactive.
  ASSERT_TRUE(letScrollerTick([&] { return scroller->state() == QScroller::Inactive; }, 5000));
  EXPECT_NEAR(carousel.contentOffset().x(), 300, 0.5);
}

TEST_F(ScrollViewTest, DisabledScrollingIgnoresTheGesture) {
  // With scrolling disabled, the 200-point move changes nothing and no drag begins.
  view->setScrollEnabled(false);
  QScroller* scroller = QScroller::scroller(view.get());
  scroller->handleInput(QScroller::InputPress, QPointF(150, 300), 0);
  scroller->handleInput(QScroller::InputMove, QPointF(150, 100), 50);
  letScrollerTick();
  EXPECT_EQ(view->contentOffset().y(), 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(ScrollViewTest, EnclosingScrollViewFindsTheNearestAncestor) {
  // The search starts above the given widget: leaf finds view, and view itself, having no scroll
  // view above it, gives nullptr.
  auto* inner = new ui::View(view->contentView());
  auto* leaf = new ui::View(inner);
  EXPECT_EQ(ScrollView::enclosingScrollView(leaf), view.get());
  EXPECT_EQ(ScrollView::enclosingScrollView(view.get()), nullptr);
}

}  // namespace
