// The rating card cell: its form fixed when made, photo taps reported by
// index, other taps ignored, and the separator drawn in the card's pass.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

#include "Poll.h"
#include "UiTestHelpers.h"
#include "views/KyrStarEvaluationView.h"
#include "util/MyHelper.h"
#include "rating/TableViewCell.h"

namespace {

// Records the index of each photo tap in call order.
struct Taps : TableViewCellDelegate {
  QList<int> photos;
  void didClickedImageWithCellLayout(TableViewCell*, const std::shared_ptr<const CellLayout>&, int index) override {
    photos << index;
  }
};

// Builds a layout with the given number of pictures and an explicit form.
std::shared_ptr<const CellLayout> card(int pictures, CellLayout::Mode mode = CellLayout::Mode::Public) {
  auto s = std::make_shared<StatusModel>();
  s->type = "image";
  s->name = "李*";
  s->content = "送油很及时 #送油到家#";
  s->date = "06-03 12:34";
  for (int i = 0; i < pictures; ++i) s->imgs << QStringLiteral("pic-%1.jpg").arg(i);
  return CellLayout::initWithStatusModel(s, 0, {}, mode);
}

class TableViewCellTest : public ::testing::Test {
 protected:
  // Parents the cell to host. Sets its frame from the layout's cellHeight and its delegate before
  // the layout, then forces layout so tap targets exist.
  TableViewCell* make(CellLayout::Mode mode, std::shared_ptr<const CellLayout> layout) {
    auto* cell = new TableViewCell(ui::TableViewCell::Style::Default, TableViewCell::kReuseIdentifier, mode);
    cell->setParent(&host);
    cell->setFrame(QRectF(0, 0, 375, layout->cellHeight));
    cell->setDelegate(&taps);
    cell->setCellLayout(layout);
    cell->show();
    cell->layoutIfNeeded();
    return cell;
  }
  static bool waitDrawn(TableViewCell* cell) {
    return waitFor([cell] { return cell->asyncDisplayView()->isDrawn(); });
  }
  ui::View host;
  Taps taps;
};

// A cell made without a form reads the flag once, when it is constructed. Flipping the flag
// afterwards does not change it. A public cell gets two read-only five-point star rows at the
// asserted frames, with their labels.
TEST_F(TableViewCellTest, FormIsFixedWhenMade) {
  MyHelper::setCommentFlag("0");
  auto* own = new TableViewCell(ui::TableViewCell::Style::Default, TableViewCell::kReuseIdentifier);
  own->setParent(&host);
  MyHelper::setCommentFlag("1");
  EXPECT_EQ(own->starView1, nullptr) << "made while the flag was 0";
  EXPECT_EQ(own->mode(), CellLayout::Mode::Own);
  auto* pub = new TableViewCell(ui::TableViewCell::Style::Default, TableViewCell::kReuseIdentifier);
  pub->setParent(&host);
  ASSERT_NE(pub->starView3, nullptr);
  EXPECT_EQ(pub->starView1->frame(), QRectF(100, 25, 80, 40));
  EXPECT_EQ(pub->starView3->frame(), QRectF(220, 45, 80, 40));
  EXPECT_DOUBLE_EQ(pub->starView1->fullScore(), 5);
  EXPECT_FALSE(pub->starView1->isUserInteractionEnabled()) << "read-only";
  QStringList labels;
  for (ui::Label* l : pub->findChildren<ui::Label*>()) labels << l->text();
  EXPECT_TRUE(labels.contains("总体") && labels.contains("油品") && labels.contains("配送"));
}

TEST_F(TableViewCellTest, PhotoTapReportsItsIndexOnly) {
  const auto layout = card(3);
  TableViewCell* cell = make(CellLayout::Mode::Public, layout);
  EXPECT_EQ(cell->asyncDisplayView()->frame().topLeft(), QPointF(0, 0));
  EXPECT_EQ(cell->asyncDisplayView()->width(), 375);
  EXPECT_NEAR(cell->asyncDisplayView()->height(), layout->cellHeight, 1);
  // Taps each picture 1 point inside its top-left corner, out of order. Each tap must report
  // exactly its own index.
  for (int i : {2, 0, 1}) {
    const QRectF r = CellLayout::rectFromString(layout->imagePostionArray[i]);
    ui::test::tap(cell->asyncDisplayView(), r.topLeft() + QPointF(1, 1));
  }
  EXPECT_EQ(taps.photos, (QList<int>{2, 0, 1}));
  // The avatar, the name link, the text and the date send nothing.
  taps.photos.clear();
  const auto& texts = layout->textItems();
  // Taps the avatar centre (35, 45) inside the (10, 20, 50, 50) frame and the name link's first
  // character. Then it taps 5 points into the content and the date. texts[0] is the name because
  // the card is not folded.
  for (QPointF p : {QPointF(35, 45), texts[0]->rectsForRange(0, 1).value(0).center(),
                    QPointF(80, texts[1]->top() + 5), QPointF(80, texts[2]->top() + 5)})
    ui::test::tap(cell->asyncDisplayView(), p);
  EXPECT_TRUE(taps.photos.isEmpty());
}

TEST_F(TableViewCellTest, CardWithoutPhotosNeverReportsOne) {
  const auto layout = card(0, CellLayout::Mode::Own);
  TableViewCell* cell = make(CellLayout::Mode::Own, layout);
  // Sweeps down the own card every 10 points at x 60; none of these taps may report a photo.
  for (qreal y = 5; y < layout->cellHeight; y += 10) ui::test::tap(cell->asyncDisplayView(), QPointF(60, y));
  EXPECT_TRUE(taps.photos.isEmpty());
}

TEST_F(TableViewCellTest, SeparatorIsDrawnAtTheBottomInTheCardsPass) {
  const auto layout = card(1);
  TableViewCell* cell = make(CellLayout::Mode::Public, layout);
  ASSERT_TRUE(waitDrawn(cell));
  const QImage drawn = cell->asyncDisplayView()->contents();
  const int bottom = drawn.height() - 1;
  // The bottom row is a grey hairline, and 4 rows above it near the right edge stays transparent.
  const QColor line(drawn.pixel(drawn.width() / 2, bottom));
  EXPECT_LT(line.red(), 250) << "a grey hairline along the bottom edge";
  EXPECT_EQ(qAlpha(drawn.pixel(drawn.width() - 3, bottom - 4)), 0) << "nothing just above it";
  // A pass that is cancelled draws no separator.
  const auto extra = cell->extraDrawing(cell->asyncDisplayView(), layout, QSizeF(375, layout->cellHeight));
  QImage image(375, int(layout->cellHeight), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  // A cancel check that returns true must leave the image transparent, so no separator is drawn.
  extra(p, QSizeF(image.size()), [] { return true; });
  p.end();
  EXPECT_EQ(qAlpha(image.pixel(187, image.height() - 1)), 0);
}

}  // namespace
