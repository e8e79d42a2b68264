// The drop-down filter menu, the navigation-bar colour helper and the
// content-offset observation of scroll views.

#include <QPointer>

#include "UiTestHelpers.h"
#include "WidgetsFixture.h"
#include "ui/lists/ScrollView.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Button.h"
#include "widgets/DropDownMenu.h"
#include "widgets/NavigationBarColor.h"

namespace widgets_test {
namespace {

// Tests the drop-down filter bar, the colour helpers of the navigation bar, and content-offset
// observers on a scroll view. Menu acts as both data source and delegate: two columns of row
// titles, plus the (column, row) pairs the menu reports, kept in order. DropDownMenuTest places
// the bar at y 64 with height 41 and taps through tapAt, which hits the root view at a widget's
// centre and then settles pending events. The colour and observer tests use the plain fixture
// window.
class Menu : public widgets::DropDownMenuDataSource, public widgets::DropDownMenuDelegate {
 public:
  // Row 0 of each column is what its header shows before anything is chosen.
  QList<QStringList> columns{{"全部", "甲", "乙", "丙"}, {"默认", "升序", "降序"}};
  QList<QPair<int, int>> chosen;
  int numberOfColumnsInMenu(widgets::DropDownMenu*) override { return static_cast<int>(columns.size()); }
  int numberOfRowsInColumn(widgets::DropDownMenu*, int c) override { return static_cast<int>(columns[c].size()); }
  QString titleForRow(widgets::DropDownMenu*, int c, int r) override { return columns[c][r]; }
  // Only the choices the menu reports are recorded, so closing without a choice leaves the list
  // empty.
  void didSelectRow(widgets::DropDownMenu*, int c, int r) override { chosen.append({c, r}); }
};

class DropDownMenuTest : public WidgetsFixture {
 protected:
  void SetUp() override {
    WidgetsFixture::SetUp();
    // With the bar at y 64 and height 41, the dropped list and its backdrop begin at 105.
    menu = new widgets::DropDownMenu(QPointF(0, 64), 41, root->view());
    menu->setDataSource(&source);
    menu->setDelegate(&source);
    menu->show();
    settle();
  }
  void tapAt(QWidget* widget) {
    // Tapping the root view at the mapped point lets the tap reach whatever is on top at that
    // spot, such as the backdrop, just as a finger would.
    ui::test::tap(root->view(), widget->mapTo(root->view(), QRectF(widget->rect()).center()));
    settle();
  }
  Menu source;
  widgets::DropDownMenu* menu = nullptr;
};

TEST_F(DropDownMenuTest, BarSpansTheWidthWithOneHeaderPerColumnShowingItsFirstRow) {
  EXPECT_EQ(menu->frame(), QRectF(0, 64, root->view()->width(), 41));
  ASSERT_EQ(menu->numberOfColumns(), 2);
  EXPECT_EQ(menu->headerTitle(0), "全部");
  EXPECT_EQ(menu->headerTitle(1), "默认");
  // With two columns, the second header begins at about half the width, within 1 point.
  EXPECT_NEAR(menu->headerButton(1)->frame().left(), root->view()->width() / 2, 1);
  EXPECT_FALSE(menu->isOpen());
}

TEST_F(DropDownMenuTest, TapOnHeaderDropsItsRowsOverDimmedBackdropAndRowChoiceUpdatesHeader) {
  tapAt(menu->headerButton(1));
  ASSERT_EQ(menu->openColumn(), 1);
  ASSERT_NE(menu->backdrop(), nullptr);
  EXPECT_EQ(menu->backdrop()->frame().top(), 105);
  EXPECT_EQ(menu->backdrop()->frame().bottom(), root->view()->height());
  // An alpha above 0.2 is taken as a visibly dimmed backdrop.
  EXPECT_GT(menu->backdrop()->backgroundColor().alphaF(), 0.2);
  QStringList titles;
  for (ui::Button* row : menu->rowButtons()) titles << row->title();
  EXPECT_EQ(titles, QStringList({"默认", "升序", "降序"}));

  // Row 2 of column 1 should come back as the pair (1, 2), and the header should take that row's
  // title.
  tapAt(menu->rowButtons()[2]);
  EXPECT_FALSE(menu->isOpen());
  EXPECT_EQ(menu->headerTitle(1), "降序");
  EXPECT_EQ(menu->selectedRow(1), 2);
  ASSERT_EQ(source.chosen.size(), 1);
  EXPECT_EQ(source.chosen[0], qMakePair(1, 2));
  EXPECT_EQ(menu->headerTitle(0), "全部") << "other columns keep their titles";
}

TEST_F(DropDownMenuTest, TapOutsideOrOnOpenHeaderClosesWithoutChoice) {
  tapAt(menu->headerButton(0));
  ASSERT_TRUE(menu->isOpen());
  ASSERT_EQ(menu->rowButtons().size(), 4);
  // The QPointer goes null once the backdrop is deleted; settle() delivers deferred deletes, so
  // the check after it is reliable.
  QPointer<ui::View> backdrop = menu->backdrop();
  // Below the list, on the dimmed part.
  ui::test::tap(root->view(), QPointF(100, root->view()->height() - 40));
  settle();
  EXPECT_FALSE(menu->isOpen());
  EXPECT_TRUE(backdrop.isNull()) << "the backdrop goes with the list";

  tapAt(menu->headerButton(0));
  ASSERT_TRUE(menu->isOpen());
  // A second tap on the header that is already open closes the list.
  tapAt(menu->headerButton(0));
  EXPECT_FALSE(menu->isOpen());
  // Another header switches lists.
  tapAt(menu->headerButton(0));
  tapAt(menu->headerButton(1));
  EXPECT_EQ(menu->openColumn(), 1);
  EXPECT_EQ(menu->rowButtons().size(), 3);
  // None of the header taps above picked a row, so the delegate heard nothing and column 0 keeps
  // its first title.
  EXPECT_TRUE(source.chosen.isEmpty());
  EXPECT_EQ(menu->headerTitle(0), "全部");
}

TEST_F(DropDownMenuTest, GoneDelegateIsNotCalled) {
  auto* other = new Menu;
  menu->setDelegate(other);
  tapAt(menu->headerButton(0));
  // The delegate is deleted while its list is open; the row tap that follows must still update the
  // header without calling it.
  delete other;
  tapAt(menu->rowButtons()[1]);
  EXPECT_EQ(menu->headerTitle(0), "甲");
}

// --- navigation bar colour --------------------------------------------------------

TEST_F(WidgetsFixture, NavigationBarColourTakesAlphaAndResetsToOwnLook) {
  auto* nav = new ui::NavigationController(new ui::ViewController);
  window->setRootViewController(nav);
  settle();
  ui::NavigationBar* bar = nav->navigationBar();
  // The bar's own colour is captured first so that reset() can be checked against it.
  const QColor own = bar->barTintColor();
  struct Case {
    qreal alpha;
    qreal expected;
  };
  // Alpha is clamped into 0 to 1: 1.7 gives 1 and -0.2 gives 0.
  for (const Case& c : {Case{0, 0}, Case{0.5, 0.5}, Case{1, 1}, Case{1.7, 1}, Case{-0.2, 0}}) {
    widgets::NavigationBarColor::setBackgroundColor(bar, QColor(244, 101, 33), c.alpha);
    EXPECT_NEAR(widgets::NavigationBarColor::backgroundAlpha(bar), c.expected, 0.01) << c.alpha;
    // Only rgb is compared, so the alpha set through the helper does not affect the check.
    EXPECT_EQ(bar->barTintColor().rgb(), QColor(244, 101, 33).rgb());
  }
  widgets::NavigationBarColor::reset(bar);
  EXPECT_EQ(bar->barTintColor(), own);

  widgets::NavigationBarColor::setShadowImageHidden(bar, true);
  EXPECT_TRUE(widgets::NavigationBarColor::isShadowImageHidden(bar));
  widgets::NavigationBarColor::setShadowImageHidden(bar, false);
  EXPECT_FALSE(widgets::NavigationBarColor::isShadowImageHidden(bar));
}

TEST_F(WidgetsFixture, ContentUnderBarStartsAtTopEdge) {
  auto* under = new ui::ViewController;
  // Marked before it is pushed, so the flag has to be taken into account at push time.
  widgets::NavigationBarColor::setContentUnderBar(under, true);
  auto* nav = new ui::NavigationController(new ui::ViewController);
  window->setRootViewController(nav);
  settle();
  // An unmarked screen begins below the 64-point bar; the marked one at 389 begins at 0, under the
  // bar, which stays visible.
  EXPECT_EQ(nav->rootViewController()->view()->frame().top(), 64);
  nav->pushViewController(under, false);
  settle();
  EXPECT_EQ(under->view()->frame().top(), 0);
  EXPECT_TRUE(nav->navigationBar()->isVisible());
}

// --- content-offset observation ------------------------------------------------------

TEST_F(WidgetsFixture, OffsetObserversHearEveryChangeUntilEitherSideGoes) {
  auto* scroll = new ui::ScrollView(root->view());
  scroll->setFrame(QRectF(0, 0, 300, 300));
  scroll->setContentSize(QSizeF(300, 2000));
  QList<qreal> first, second;
  auto* a = new QObject;
  // a is on the heap so it can be deleted in the middle of the test; b lives on the stack until
  // the end of the test.
  QObject b;
  scroll->addContentOffsetObserver(a, [&](const QPointF& o) { first << o.y(); });
  scroll->addContentOffsetObserver(&b, [&](const QPointF& o) { second << o.y(); });
  scroll->setContentOffset(QPointF(0, 40));
  EXPECT_EQ(first, QList<qreal>({40}));
  EXPECT_EQ(second, QList<qreal>({40}));

  delete a;  // the observer goes: it is never called again
  EXPECT_FALSE(scroll->hasContentOffsetObserver(a));
  scroll->setContentOffset(QPointF(0, -60));
  EXPECT_EQ(first, QList<qreal>({40}));
  // Only b's handler ran for -60, which shows the deleted observer was dropped.
  EXPECT_EQ(second, QList<qreal>({40, -60}));

  // Observing again replaces the handler, not adds one.
  scroll->addContentOffsetObserver(&b, [&](const QPointF& o) { second << o.y() + 1000; });
  scroll->setContentOffset(QPointF(0, 10));
  // The replacing handler adds 1000, so 10 arrives as 1010 and only once.
  EXPECT_EQ(second, QList<qreal>({40, -60, 1010}));

  scroll->removeContentOffsetObserver(&b);
  scroll->setContentOffset(QPointF(0, 20));
  EXPECT_EQ(second.size(), 3);

  // The scroll view goes first: the observer lives on, and is not called.
  scroll->addContentOffsetObserver(&b, [&](const QPointF& o) { second << o.y(); });
  // The scroll view is deleted while b is still registered; b lives on, and no further call
  // reaches its handler.
  delete scroll;
  EXPECT_EQ(second.size(), 3);
}

}  // namespace
}  // namespace widgets_test
