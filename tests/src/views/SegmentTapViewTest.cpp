/*
 * Exercises the segmented tab strip: the titles become equal-width buttons tagged index+1, with a
 * 2-point line under the selected one. A tap selects its button, slides the line there over 0.2
 * seconds of the manual clock and reports the zero-based index to the delegate, even when the same
 * item is tapped again. selectIndex selects by tag without telling anyone. Tests also cover
 * restyling setters, delegates that implement nothing or are destroyed, an empty title list that
 * builds no buttons or line, and a gallery screenshot.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "WidgetsGallery.h"
#include "base/Clock.h"
#include "views/SegmentTapView.h"
#include "UiTestHelpers.h"
#include "ui/views/Font.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Label.h"

namespace {

const QStringList kOrderTabs = {QStringLiteral("进行中"), QStringLiteral("待评价"), QStringLiteral("已完成")};

class RecordingSegmentDelegate : public SegmentTapViewDelegate {
 public:
  void selectedIndex(int index) override { indices.append(index); }
  QList<int> indices;
};

// Implements nothing: the strip must still work.
class SilentSegmentDelegate : public SegmentTapViewDelegate {};

class SegmentTapViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The strip is 40.5 points high, so the line's y is fractional.
    strip = new SegmentTapView(QRectF(0, 64, 320, 40.5), kOrderTabs, 15, &screen);
    screen.resize(320, 200);
    screen.show();
    strip->setDelegate(&delegate);
  }
  // Button frames are relative to the strip, so the tap goes to the strip at the button's centre.
  void tapItem(int index) {
    ui::Button* b = strip->buttonsArray().at(index);
    ui::test::tap(strip, b->frame().center());
  }
  // Turns the selection into 1/0 flags so the whole state compares in one assertion.
  QList<int> selection() const {
    QList<int> out;
    for (ui::Button* b : strip->buttonsArray()) out.append(b->isSelected() ? 1 : 0);
    return out;
  }

  // Declared first, the clock is destroyed after the screen and the strip's animations.
  base::ScopedManualClock clock;
  ui::View screen;
  SegmentTapView* strip = nullptr;
  RecordingSegmentDelegate delegate;
};

TEST_F(SegmentTapViewTest, ItemsShareTheWidthInSinglePrecisionAndCarryTagIndexPlusOne) {
  // itemWidth is single precision: 320/3 is cast to float and compared exactly, so a double result
  // would not match.
  EXPECT_EQ(strip->itemWidth(), static_cast<float>(320.0 / 3));
  ASSERT_EQ(strip->buttonsArray().size(), 3);
  for (int i = 0; i < 3; ++i) {
    ui::Button* b = strip->buttonsArray()[i];
    // Tags start at 1, so no button has tag 0; selectIndex(0) later relies on this.
    EXPECT_EQ(b->tag(), i + 1);
    EXPECT_EQ(b->title(), kOrderTabs[i]);
    EXPECT_EQ(b->titleColor(ui::Button::Normal), QColor(107, 112, 118));
    EXPECT_EQ(b->titleColor(ui::Button::Selected), QColor(244, 101, 33));
    EXPECT_NEAR(b->frame().x(), i * strip->itemWidth(), 0.5);
    // Each edge rounds on its own, so the items meet without a gap.
    EXPECT_NEAR(b->frame().right(), (i + 1) * strip->itemWidth(), 0.5);
    EXPECT_EQ(b->frame().height(), strip->frame().height());
  }
  EXPECT_EQ(strip->backgroundColor(), QColor(Qt::white));
}

TEST_F(SegmentTapViewTest, StartsOnTheFirstItemWithoutTellingTheDelegate) {
  EXPECT_EQ(selection(), (QList<int>{1, 0, 0}));
  ui::View* line = strip->lineImageView();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->backgroundColor(), QColor(244, 101, 33));
  EXPECT_NEAR(line->frame().x(), 0, 0.5);
  EXPECT_NEAR(line->frame().width(), strip->itemWidth(), 0.5);
  // The line is 2 high and sits on the bottom edge: 40.5 − 2 = 38.5.
  EXPECT_NEAR(line->frame().y(), strip->frame().height() - 2, 0.5);
  EXPECT_EQ(line->frame().height(), 2);
  EXPECT_TRUE(delegate.indices.isEmpty());
}

TEST_F(SegmentTapViewTest, ATapSelectsTheItemSlidesTheLineInPointTwoSecondsAndReportsTheIndex) {
  tapItem(2);
  EXPECT_EQ(selection(), (QList<int>{0, 0, 1}));
  EXPECT_EQ(delegate.indices, (QList<int>{2}));
  EXPECT_EQ(strip->buttonsArray()[2]->currentTitleColor(), QColor(244, 101, 33));
  EXPECT_EQ(strip->buttonsArray()[0]->currentTitleColor(), QColor(107, 112, 118));

  ui::View* line = strip->lineImageView();
  // Half-way through, the line's x lies between 0 and about 212.3 (two item widths minus 1).
  clock.advance(0.1);
  EXPECT_GT(line->frame().x(), 0);
  EXPECT_LT(line->frame().x(), 2 * strip->itemWidth() - 1) << "still sliding half-way through";
  clock.advance(0.1);
  EXPECT_NEAR(line->frame().x(), 2 * strip->itemWidth(), 0.5);

  // Tapping the selected item reports again but moves nothing.
  tapItem(2);  // the selected item again: reported again, nothing moves
  EXPECT_EQ(delegate.indices, (QList<int>{2, 2}));
  EXPECT_EQ(selection(), (QList<int>{0, 0, 1}));
  clock.advance(0.2);
  EXPECT_NEAR(line->frame().x(), 2 * strip->itemWidth(), 0.5);
}

TEST_F(SegmentTapViewTest, SelectIndexTakesATagAndTellsNobody) {
  // Tag 2 is buttons index 1; the delegate list stays empty.
  strip->selectIndex(2);  // tag 2 = second item
  clock.advance(0.2);
  EXPECT_EQ(selection(), (QList<int>{0, 1, 0}));
  EXPECT_NEAR(strip->lineImageView()->frame().x(), strip->itemWidth(), 0.5);
  EXPECT_TRUE(delegate.indices.isEmpty());

  // A tag that matches no button deselects all, and selectedItemIndex returns -1, while the line
  // keeps its position.
  strip->selectIndex(0);  // no item has tag 0
  clock.advance(0.2);
  EXPECT_EQ(selection(), (QList<int>{0, 0, 0}));
  EXPECT_EQ(strip->selectedItemIndex(), -1);
  EXPECT_NEAR(strip->lineImageView()->frame().x(), strip->itemWidth(), 0.5) << "the line stays where it was";
}

TEST_F(SegmentTapViewTest, ADelegateWithoutTheOperationOrNoDelegateStillMovesTheSelection) {
  SilentSegmentDelegate silent;
  strip->setDelegate(&silent);
  tapItem(1);
  clock.advance(0.2);
  EXPECT_EQ(selection(), (QList<int>{0, 1, 0}));
  {
    RecordingSegmentDelegate gone;
    strip->setDelegate(&gone);
  }
  // Tapping reselects item 0 without calling the destroyed delegate. The fixture's delegate was
  // replaced earlier, so its list stays empty.
  tapItem(0);  // the delegate is gone: nothing is called
  EXPECT_EQ(selection(), (QList<int>{1, 0, 0}));
  EXPECT_TRUE(delegate.indices.isEmpty());
}

TEST_F(SegmentTapViewTest, ColourAndFontSettersRestyleExistingItems) {
  // The setters restyle the buttons and line that already exist, not only ones built later.
  strip->setTextNomalColor(QColor(1, 2, 3));
  strip->setTextSelectedColor(QColor(4, 5, 6));
  strip->setLineColor(QColor(7, 8, 9));
  strip->setTitleFont(17);
  for (ui::Button* b : strip->buttonsArray()) {
    EXPECT_EQ(b->titleColor(ui::Button::Normal), QColor(1, 2, 3));
    EXPECT_EQ(b->titleColor(ui::Button::Selected), QColor(4, 5, 6));
    EXPECT_EQ(ui::Font::pointSize(b->titleFont()), 17);
  }
  EXPECT_EQ(strip->lineImageView()->backgroundColor(), QColor(7, 8, 9));
  EXPECT_EQ(strip->titleFont(), 17);
}

TEST(SegmentTapViewEmptyTest, NoTitlesDrawNothingAndDivideByNothing) {
  ui::View screen;
  screen.resize(320, 100);
  // With no titles the item width is 0 rather than a division by zero, and selectIndex and
  // setLineColor must cope with the missing line.
  auto* strip = new SegmentTapView(QRectF(0, 0, 320, 40.5), {}, 15, &screen);
  EXPECT_TRUE(strip->buttonsArray().isEmpty());
  EXPECT_EQ(strip->lineImageView(), nullptr);
  EXPECT_EQ(strip->itemWidth(), 0.f);
  strip->selectIndex(1);
  strip->setLineColor(Qt::red);
  EXPECT_EQ(strip->selectedItemIndex(), -1);
  // Only the white background is drawn.
  const QImage shot = ui::test::grabImage(strip);
  // The bottom row, where a line would sit, is sampled every 7 pixels.
  for (int x = 0; x < shot.width(); x += 7) EXPECT_EQ(shot.pixelColor(x, shot.height() - 1), QColor(Qt::white)) << x;
}

TEST(SegmentTapViewGalleryTest, Screenshot) {
  base::ScopedManualClock clock;
  widgetstest::GalleryScreen gallery(QStringLiteral("我的订单"));
  auto* orders = new SegmentTapView(QRectF(0, 0, 375, 40.5), kOrderTabs, 15, gallery.view());
  auto* coupons = new SegmentTapView(QRectF(0, 60, 375, 40.5),
                                     {QStringLiteral("未使用"), QStringLiteral("已使用"), QStringLiteral("已过期")}, 15,
                                     gallery.view());
  orders->show();
  coupons->show();
  // Taps the second coupon tab. After 0.3 seconds the 0.2-second slide is over, so the screenshot
  // shows the line at rest.
  ui::test::tap(coupons, coupons->buttonsArray()[1]->frame().center());
  clock.advance(0.3);
  EXPECT_EQ(coupons->selectedItemIndex(), 1);
  gallery.save(QStringLiteral("widgets-segment.png"));
}

}  // namespace
