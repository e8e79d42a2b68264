// The paging carousel: automatic page turns on the clock, endless paging by
// drag with snapping, pause while dragged and off screen, a list replaced
// while it runs, tap indexes, titles, dots, and the empty and single lists.

#include <QPointer>

#include "ControlsFixture.h"
#include "ui/lists/ScrollView.h"
#include "widgets/Carousel.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/PageControl.h"

namespace {

// Tests a carousel built from three bundle images against a manual clock, checking page turns,
// drag snapping, pauses, list replacement, tap reports, titles, dots and the empty and one-item
// lists. SetUp parents the carousel to the fixture's host, then wires a recording delegate and a
// recording block, so each tap lands in two lists that tests compare. Tests move time with
// advance(), then read currentIndex, the page control and the scroll offset. showing() compares
// pixels, and dragTo() runs a whole hand drag and then waits long enough for the snap to finish.
// One parameterised body covers five drag cases.
constexpr qreal kWidth = 375;
constexpr qreal kHeight = 195;
// A page turn: the interval, then the 0.25 s slide.
constexpr double kTurn = 3.0 + 0.3;

// Item i is expected to show kNames[i]; showing(kNames[index]) in the tests depends on this order.
const QStringList kNames = {QStringLiteral("home_icon_book"), QStringLiteral("home_icon_sign"),
                            QStringLiteral("home_icon_comment")};

// Keeps every index reported through the delegate, in order, so a test can check the whole
// sequence of taps and not just the last one.
class RecordingCarouselDelegate : public ui::CarouselDelegate {
 public:
  void didSelectItemAtIndex(ui::Carousel*, int index) override { taps.append(index); }
  QList<int> taps;
};

class CarouselTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    carousel = ui::Carousel::withImageNames(QRectF(0, 0, kWidth, kHeight), kNames, host.get());
    // The empty-list test samples this exact colour at the carousel's centre, so the two must
    // match.
    carousel->setBackgroundColor(QColor(255, 226, 204));
    carousel->setDelegate(&delegate);
    // The block is recorded separately from the delegate, so a test can show that both channels
    // get the same index for each tap.
    carousel->clickItemOperationBlock = [this](int index) { blockTaps.append(index); };
    carousel->show();
  }

  // What the page on screen shows is the bundle image `name`.
  bool showing(const QString& name) const {
    // Compares pixel data, not image objects, so the check passes whenever the page shows an equal
    // image even if it was loaded separately.
    return carousel->currentPageView()->image().pixels() == ui::Image::named(name).pixels();
  }
  // A hand drag that leaves the content at `x` (the middle page rests at kWidth).
  void dragTo(qreal x) {
    // The content rests at kWidth, so x above kWidth drags toward the next item and x below it
    // toward the previous. For example, kWidth * 1.8 is 0.8 of a page forward.
    ui::ScrollView* scroll = carousel->scrollView();
    scroll->beginDragging();
    scroll->dragTo(QPointF(x, 0));
    scroll->endDragging();
    // 0.3 s covers the snap slide after release, so callers can read the settled index straight
    // away.
    advance(0.3);
  }

  RecordingCarouselDelegate delegate;
  QList<int> blockTaps;
  ui::Carousel* carousel = nullptr;
};

// Timeline: the first turn lands between 2.9 s and 3.3 s. Later turns come every 3 s, so each
// further advance(3.0) adds exactly one turn, and the third turn wraps from 2 back to 0.
TEST_F(CarouselTest, TurnsToTheNextPageEveryThreeSecondsAndWrapsAround) {
  EXPECT_EQ(carousel->autoScrollTimeInterval(), 3.0);
  EXPECT_TRUE(carousel->isAutoScrolling());
  EXPECT_TRUE(showing(kNames[0]));
  advance(2.9);
  EXPECT_EQ(carousel->currentIndex(), 0);
  advance(0.4);
  EXPECT_EQ(carousel->currentIndex(), 1);
  EXPECT_TRUE(showing(kNames[1]));
  EXPECT_EQ(carousel->pageControl()->currentPage(), 1);
  // After each turn the content is put back on the middle page; this is what lets paging go on in
  // either direction without reaching an edge.
  EXPECT_EQ(carousel->scrollView()->contentOffset(), QPointF(kWidth, 0)) << "content back on the middle page";
  advance(3.0);
  EXPECT_EQ(carousel->currentIndex(), 2);
  advance(3.0);
  EXPECT_EQ(carousel->currentIndex(), 0) << "after the last item the first comes again";
  EXPECT_TRUE(showing(kNames[0]));
}

struct DragCase {
  const char* name;
  qreal restX;       // where the finger leaves the content
  int startIndex;    // item on screen before the drag
  int expectedIndex;
};

class CarouselDragTest : public CarouselTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(CarouselDragTest, SnapsToTheNearestPageEndlessly) {
  const DragCase& c = GetParam();
  // Each kWidth * 1.8 drag is 0.8 of a page forward, past half, so it moves exactly one item; a
  // startIndex of 2 needs two drags.
  for (int i = 0; i < c.startIndex; ++i) dragTo(kWidth * 1.8);
  ASSERT_EQ(carousel->currentIndex(), c.startIndex);
  dragTo(c.restX);
  EXPECT_EQ(carousel->currentIndex(), c.expectedIndex);
  EXPECT_EQ(carousel->pageControl()->currentPage(), c.expectedIndex);
  EXPECT_TRUE(showing(kNames[c.expectedIndex]));
  EXPECT_EQ(carousel->scrollView()->contentOffset(), QPointF(kWidth, 0));
}

// Traced from the middle page: 1.6 is 0.6 forward, so 0 goes to 1; 1.3 is only 0.3, so it stays;
// 0.7 from item 1 is 0.3 back, so it stays; 0.3 is 0.7 back, so 0 wraps to 2; 1.9 is 0.9 forward,
// so 2 wraps to 0.
INSTANTIATE_TEST_SUITE_P(Drags, CarouselDragTest,
                         ::testing::Values(DragCase{"PastHalfForward", kWidth * 1.6, 0, 1},
                                           DragCase{"ShortForwardReturns", kWidth * 1.3, 0, 0},
                                           DragCase{"ShortBackwardReturns", kWidth * 0.7, 1, 1},
                                           DragCase{"BackwardFromFirstToLast", kWidth * 0.3, 0, 2},
                                           DragCase{"ForwardFromLastToFirst", kWidth * 1.9, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The drag starts 2 s into the first interval. If the timer kept that time, a turn would be due
// about 1 s after release.
TEST_F(CarouselTest, DoesNotTurnWhileDraggedAndWaitsAFullIntervalAfterwards) {
  advance(2.0);
  ui::ScrollView* scroll = carousel->scrollView();
  scroll->beginDragging();
  scroll->dragTo(QPointF(kWidth * 1.1, 0));
  EXPECT_FALSE(carousel->isAutoScrolling());
  advance(10.0);
  EXPECT_EQ(carousel->currentIndex(), 0);
  scroll->endDragging();
  advance(0.3);
  EXPECT_EQ(carousel->currentIndex(), 0);
  EXPECT_TRUE(carousel->isAutoScrolling());
  // Still item 0 at 2.8 s after release, which is past the moment a kept timer would have fired;
  // the wait begins again at release.
  advance(2.5);
  EXPECT_EQ(carousel->currentIndex(), 0) << "the interval starts again when the finger lets go";
  // 0.8 s more brings the time since release to 3.6 s, past one full interval and its slide.
  advance(kTurn - 2.5);
  EXPECT_EQ(carousel->currentIndex(), 1);
}

TEST_F(CarouselTest, StopsWhileOffScreenAndGoesOnWhenBack) {
  // Hiding the host, and not the carousel itself, checks that the carousel stops when any ancestor
  // takes it off screen.
  host->hide();
  EXPECT_FALSE(carousel->isAutoScrolling());
  advance(10.0);
  EXPECT_EQ(carousel->currentIndex(), 0);
  host->show();
  EXPECT_TRUE(carousel->isAutoScrolling());
  advance(kTurn);
  EXPECT_EQ(carousel->currentIndex(), 1);
}

TEST_F(CarouselTest, ListReplacedWhileRunningStartsAgainAtItsFirstItem) {
  // Two turns (kTurn, then 3.0) bring it to item 2, the last one, before the list is replaced.
  advance(kTurn);
  advance(3.0);
  ASSERT_EQ(carousel->currentIndex(), 2);
  const QStringList two = {QStringLiteral("home_icon_turntable"), QStringLiteral("home_addoil")};
  // Replacing the list resets the index to 0 and the dot count, and automatic turning keeps going
  // with the new list.
  carousel->setLocalizationImageNamesGroup(two);
  EXPECT_EQ(carousel->numberOfItems(), 2);
  EXPECT_EQ(carousel->currentIndex(), 0);
  EXPECT_EQ(carousel->pageControl()->numberOfPages(), 2);
  EXPECT_TRUE(showing(two[0]));
  EXPECT_TRUE(carousel->isAutoScrolling());
  advance(kTurn);
  EXPECT_EQ(carousel->currentIndex(), 1);
  advance(3.0);
  // A two-item list wraps too: 0, then 1, then back to 0.
  EXPECT_EQ(carousel->currentIndex(), 0);
  // A list of URLs replaces names the same way; unloadable ones keep the placeholder.
  const ui::Image placeholder = ui::Image::named(QStringLiteral("home_addoil"));
  carousel->setPlaceholderImage(placeholder);
  // Three entries that cannot be loaded: not a URL, empty, and a scheme that is not fetched. The
  // item count follows the list length, not whether the entries load.
  carousel->setImageURLStringsGroup({QStringLiteral("not a url"), QString(), QStringLiteral("ftp://x/y.png")});
  EXPECT_EQ(carousel->numberOfItems(), 3);
  EXPECT_EQ(carousel->imageURLStringsGroup().size(), 3);
  EXPECT_EQ(carousel->currentPageView()->image().pixels(), placeholder.pixels());
}

TEST_F(CarouselTest, TapReportsTheIndexOfTheItemOnScreen) {
  // Taps come at item 0, at item 2 after two turns, and at item 0 again, because a 0.7 forward
  // drag from item 2 wraps.
  ui::test::tap(carousel);
  advance(kTurn);
  advance(3.0);
  ui::test::tap(carousel);
  dragTo(kWidth * 1.7);
  ui::test::tap(carousel);
  EXPECT_EQ(delegate.taps, (QList<int>{0, 2, 0}));
  EXPECT_EQ(blockTaps, (QList<int>{0, 2, 0}));
}

TEST_F(CarouselTest, ShowsTitlesOnlyWhereGiven) {
  // Two titles for three items: a non-empty one, an empty one, and none at all for the third.
  carousel->setTitlesGroup({QStringLiteral("幸运转盘 天天有奖"), QString()});
  EXPECT_EQ(carousel->currentTitleLabel()->text(), QStringLiteral("幸运转盘 天天有奖"));
  EXPECT_TRUE(carousel->currentTitleLabel()->parentWidget()->isVisible());
  advance(kTurn);
  EXPECT_FALSE(carousel->currentTitleLabel()->parentWidget()->isVisible()) << "an empty title shows no band";
  advance(3.0);
  EXPECT_FALSE(carousel->currentTitleLabel()->parentWidget()->isVisible()) << "a missing title shows no band";
  carousel->setTitlesGroup({});
  // A 0.7 forward drag from item 2 wraps to item 0, whose title was removed when the titles were
  // cleared.
  dragTo(kWidth * 1.7);
  EXPECT_FALSE(carousel->currentTitleLabel()->parentWidget()->isVisible());
}

TEST_F(CarouselTest, DotsAreCentredWithTheirColours) {
  carousel->setCurrentPageDotColor(Qt::white);
  QColor half(Qt::white);
  half.setAlphaF(0.5);
  carousel->setPageDotColor(half);
  ui::PageControl* dots = carousel->pageControl();
  EXPECT_TRUE(dots->isVisible());
  EXPECT_EQ(dots->numberOfPages(), 3);
  // The middle of the first and last dots, mapped into carousel coordinates, must lie within 0.5
  // of the carousel's horizontal centre.
  const qreal middle = (dots->dotCenter(0).x() + dots->dotCenter(2).x()) / 2;
  EXPECT_NEAR(dots->mapTo(carousel, QPointF(middle, 0)).x(), kWidth / 2, 0.5);
  EXPECT_EQ(dots->currentPageIndicatorTintColor(), QColor(Qt::white));
  EXPECT_EQ(dots->pageIndicatorTintColor(), half);
  // Page 0 is current, so the pixel at the first dot's centre must be painted in the current-page
  // colour.
  const QImage shot = ui::test::grabImage(carousel);
  const QPointF current = dots->mapTo(carousel, dots->dotCenter(0));
  EXPECT_EQ(shot.pixelColor(current.toPoint()), QColor(Qt::white));
  ui::test::saveScreenshot(carousel, QStringLiteral("carousel"));
}

TEST_F(CarouselTest, EmptyListShowsTheBackgroundAndNeverTurnsOrReports) {
  carousel->setLocalizationImageNamesGroup({});
  EXPECT_EQ(carousel->numberOfItems(), 0);
  EXPECT_FALSE(carousel->isAutoScrolling());
  EXPECT_FALSE(carousel->pageControl()->isVisible());
  EXPECT_FALSE(carousel->scrollView()->isScrollEnabled());
  advance(10.0);
  // Asking an empty carousel to turn must change nothing; the index stays 0.
  carousel->scrollToNextPage();
  advance(1.0);
  ui::test::tap(carousel);
  EXPECT_TRUE(delegate.taps.isEmpty());
  EXPECT_EQ(carousel->currentIndex(), 0);
  // With no page to show, the carousel's centre shows the background colour set in SetUp.
  EXPECT_EQ(ui::test::grabImage(carousel).pixelColor(QPoint(kWidth / 2, kHeight / 2)), QColor(255, 226, 204));

  // Made empty from the start, too.
  QPointer<ui::Carousel> empty = new ui::Carousel(QRectF(0, 200, kWidth, kHeight), {}, host.get());
  empty->show();
  advance(10.0);
  // The second carousel is placed 200 points lower, so the tap goes through the host at that
  // carousel's centre.
  ui::test::tap(host.get(), QPointF(kWidth / 2, 200 + kHeight / 2));
  EXPECT_EQ(empty->currentIndex(), 0);
  EXPECT_FALSE(empty->isAutoScrolling());
}

TEST_F(CarouselTest, OneImageStandsStillWithoutDots) {
  carousel->setLocalizationImageNamesGroup({kNames[1]});
  EXPECT_FALSE(carousel->isAutoScrolling());
  EXPECT_FALSE(carousel->pageControl()->isVisible());
  EXPECT_FALSE(carousel->scrollView()->isScrollEnabled());
  advance(10.0);
  EXPECT_TRUE(showing(kNames[1]));
  ui::test::tap(carousel);
  // A single item still reports taps, always with index 0.
  EXPECT_EQ(delegate.taps, QList<int>{0});
}

TEST_F(CarouselTest, NoTimerIsLeftWhenTheCarouselGoes) {
  ASSERT_TRUE(carousel->isAutoScrolling());
  QPointer<ui::Carousel> guard(carousel);
  delete carousel;
  carousel = nullptr;
  // Deleting the carousel must leave no pending callback on the manual clock, so nothing can fire
  // into freed memory when time moves on.
  EXPECT_EQ(clock.clock().pendingCount(), 0u);
  advance(10.0);
  EXPECT_TRUE(delegate.taps.isEmpty());
}

}  // namespace
