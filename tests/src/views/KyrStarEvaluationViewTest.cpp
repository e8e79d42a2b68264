/*
 * Checks the star rating row: grey stars in a back view and yellow stars in a clipped front view
 * drawn on top. The front view's width shows the score, filling score/fullScore of the row.
 * Without half stars the fill rounds up to whole stars. The stored score is clamped to
 * 0..fullScore, and a tappable row turns a tap's x position into a whole-star score and tells its
 * delegate. Tests also cover read-only rows, a destroyed delegate, a zero full score and a row
 * with no stars, and render a gallery of rows.
 */
#include <gtest/gtest.h>

#include "UiTestHelpers.h"
#include "WidgetsGallery.h"
#include "views/KyrStarEvaluationView.h"
#include "ui/views/Font.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"

namespace {

// A 150-wide row with 5 stars gives each star a 30-point square matching the row height.
constexpr double kRowWidth = 150;
constexpr double kRowHeight = 30;

class CountingStarDelegate : public DidChangedStarDelegate {
 public:
  void didChangeStar() override { ++changes; }
  int changes = 0;
};

class KyrStarEvaluationViewTest : public ::testing::Test {
 protected:
  // Setting fullScore before layoutIfNeeded makes the frames ready before any assertion; a new row
  // starts at score 1.0.
  KyrStarEvaluationView* makeRow(bool tappable, int stars = 5) {
    auto* row = new KyrStarEvaluationView(QRectF(0, 0, kRowWidth, kRowHeight), stars, tappable, &screen);
    row->setFullScore(5);
    row->layoutIfNeeded();
    return row;
  }
  // Lays out before reading, so the width reflects the most recent score.
  double filledWidth(KyrStarEvaluationView* row) {
    row->layoutIfNeeded();
    return row->frontView()->frame().width();
  }
  ui::View screen{QRectF(0, 0, 200, 100), nullptr};
};

TEST_F(KyrStarEvaluationViewTest, RowsHoldAspectFitStarsAndTheFilledRowLiesAbove) {
  KyrStarEvaluationView* row = makeRow(false);
  EXPECT_DOUBLE_EQ(row->actualScore(), 1.0);
  const QList<ui::ImageView*> empty = row->backgroundView()->findChildren<ui::ImageView*>();
  const QList<ui::ImageView*> filled = row->frontView()->findChildren<ui::ImageView*>();
  ASSERT_EQ(empty.size(), 5);
  ASSERT_EQ(filled.size(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(empty[i]->frame(), QRectF(i * 30, 0, 30, 30)) << i;
    EXPECT_EQ(empty[i]->contentMode(), ui::ImageView::ContentMode::ScaleAspectFit);
    EXPECT_FALSE(empty[i]->image().isNull());
    EXPECT_FALSE(filled[i]->image().isNull());
    // Comparing pixel data proves the front and back views use different star images.
    EXPECT_NE(empty[i]->image().pixels(), filled[i]->image().pixels()) << "grey and yellow stars differ";
  }
  EXPECT_TRUE(row->frontView()->clipsToBounds());
  const QObjectList kids = row->children();
  // The back view comes earlier among the children, so the front view is drawn over it.
  EXPECT_LT(kids.indexOf(row->backgroundView()), kids.indexOf(row->frontView()));
}

// The filled star count is the score rounded up, at least 1: 3.1 gives 4, 0 gives 1 and 4.01 gives
// 5. The stored score keeps the exact value after clamping: 7 becomes 5 and -2 becomes 0.
TEST_F(KyrStarEvaluationViewTest, ScoresRoundUpToWholeStarsAndClamp) {
  struct Case {
    double score;
    double filledStars;
    double stored;
  } cases[] = {
      {3.0, 3, 3.0}, {3.1, 4, 3.1}, {0, 1, 0},     {7, 5, 5},   {-2, 1, 0},
      {1.0, 1, 1.0}, {4.0, 4, 4.0}, {4.01, 5, 4.01}, {5, 5, 5}, {2.5, 3, 2.5},
  };
  KyrStarEvaluationView* row = makeRow(false);
  for (const Case& c : cases) {
    row->setActualScore(c.score);
    EXPECT_NEAR(filledWidth(row), c.filledStars * 30, 0.5) << c.score;
    EXPECT_DOUBLE_EQ(row->actualScore(), c.stored) << c.score;
  }
}

TEST_F(KyrStarEvaluationViewTest, ChangeToCompleteStarTable) {
  struct Case {
    double ratio, result;
  } cases[] = {{-1, 0.2}, {0, 0.2}, {0.2, 0.2}, {0.2001, 0.4}, {0.4, 0.4}, {0.41, 0.6},
               {0.6, 0.6}, {0.79, 0.8}, {0.8, 0.8}, {0.81, 1.0}, {1.0, 1.0}, {3, 1.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(KyrStarEvaluationView::changeToCompleteStar(c.ratio), c.result) << c.ratio;
}

// With half stars on, the fill is exact: 150 × 3.1 / 5 = 93 points instead of the 120 a whole-star
// row would show.
TEST_F(KyrStarEvaluationViewTest, HalfStarsShowExactFractions) {
  KyrStarEvaluationView* row = makeRow(false);
  row->setIsContrainsHalfStar(true);
  row->setActualScore(3.1);
  EXPECT_NEAR(filledWidth(row), kRowWidth * 3.1 / 5, 0.5);
}

TEST_F(KyrStarEvaluationViewTest, TapsSetWholeStarsAndTellTheDelegate) {
  KyrStarEvaluationView* row = makeRow(true);
  CountingStarDelegate delegate;
  row->setDelegate(&delegate);
  screen.show();
  struct Case {
    double x;
    double score;
  } cases[] = {{kRowWidth * 0.05, 1}, {kRowWidth * 0.41, 3}, {kRowWidth * 0.99, 5}, {kRowWidth * 0.5, 3}, {31, 2}};
  int n = 0;
  for (const Case& c : cases) {
    ui::test::tap(&screen, QPointF(c.x, kRowHeight / 2));
    ++n;
    EXPECT_DOUBLE_EQ(row->actualScore(), c.score) << c.x;
    EXPECT_EQ(delegate.changes, n) << c.x;
    EXPECT_NEAR(filledWidth(row), c.score * 30, 0.5) << c.x;
  }
}

TEST_F(KyrStarEvaluationViewTest, ReadOnlyRowsIgnoreTapsAndRowsWithoutDelegateStillChange) {
  KyrStarEvaluationView* readOnly = makeRow(false);
  screen.show();
  // A tap at 135 on the read-only row leaves its default of 1.0. The row is deleted so that the
  // next row gets the later taps.
  ui::test::tap(&screen, QPointF(kRowWidth * 0.9, 10));
  EXPECT_DOUBLE_EQ(readOnly->actualScore(), 1.0);
  delete readOnly;

  KyrStarEvaluationView* tappable = makeRow(true);
  {
    CountingStarDelegate gone;
    tappable->setDelegate(&gone);
  }
  ui::test::tap(&screen, QPointF(kRowWidth * 0.7, 10));
  EXPECT_DOUBLE_EQ(tappable->actualScore(), 4.0);
}

TEST_F(KyrStarEvaluationViewTest, FullScoreZeroOrNoStarsShowNothingFilled) {
  KyrStarEvaluationView* row = makeRow(true);
  // With full score 0, nothing is filled, neither after setActualScore(3) nor after a tap, and the
  // stored score becomes 0.
  row->setFullScore(0);
  row->setActualScore(3);
  EXPECT_EQ(filledWidth(row), 0);
  row->tapAt(100);
  EXPECT_EQ(filledWidth(row), 0);
  EXPECT_DOUBLE_EQ(row->actualScore(), 0);

  KyrStarEvaluationView* none = makeRow(true, 0);
  none->setActualScore(3);
  EXPECT_EQ(filledWidth(none), 0);
  EXPECT_TRUE(none->frontView()->findChildren<ui::ImageView*>().isEmpty());
  // Samples every fifth pixel along the middle of the zero-full-score row and requires that none
  // is yellowish.
  const QImage shot = ui::test::grabImage(row);
  for (int x = 2; x < shot.width(); x += 5) {
    const QColor c = shot.pixelColor(x, shot.height() / 2);
    EXPECT_FALSE(c.red() > 200 && c.green() > 150 && c.blue() < 100 && c.alpha() > 0) << "yellow at " << x;
  }
}

TEST(KyrStarEvaluationViewGalleryTest, Screenshot) {
  widgetstest::GalleryScreen gallery(QStringLiteral("评价"));
  auto* card = new ui::View(QRectF(0, 12, 375, 232), gallery.view());
  card->setBackgroundColor(Qt::white);
  struct Row {
    const char* title;
    double score;
  } rows[] = {{"送油速度", 5}, {"服务态度", 4}, {"油品质量", 3.1}, {"车辆整洁", 0}};
  double y = 16;
  for (const Row& r : rows) {
    auto* label = new ui::Label(QString::fromUtf8(r.title), QRectF(16, y, 90, 24), card);
    label->setFont(ui::Font::system(15));
    label->setTextColor(ui::Colors::text());
    auto* stars = new KyrStarEvaluationView(QRectF(120, y, 130, 24), 5, false, card);
    stars->setFullScore(5);
    stars->setActualScore(r.score);
    y += 40;
  }
  auto* separator = new ui::View(QRectF(16, y - 4, 359, 0.5), card);
  separator->setBackgroundColor(ui::Colors::separator());
  auto* prompt = new ui::Label(QStringLiteral("点击星星评分"), QRectF(16, y + 18, 120, 24), card);
  prompt->setFont(ui::Font::system(15));
  prompt->setTextColor(ui::Colors::secondaryText());
  auto* big = new KyrStarEvaluationView(QRectF(150, y + 10, 200, 40), 5, true, card);
  big->setFullScore(5);
  card->show();
  // On a 200-wide row, a tap at 140 is a ratio of 0.7, which rounds up to 4 stars.
  big->tapAt(200 * 0.7);
  EXPECT_DOUBLE_EQ(big->actualScore(), 4);
  card->layoutIfNeeded();
  for (auto* s : card->findChildren<KyrStarEvaluationView*>()) s->layoutIfNeeded();
  gallery.save(QStringLiteral("widgets-stars.png"));
}

}  // namespace
