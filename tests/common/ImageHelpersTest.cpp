/*
 * Checks the blur helper and the orientation and background helpers on one small red and blue
 * image whose white corner pixel makes every turn and mirror traceable. The blur tests pin the
 * mapping from level to box side, an unchanged copy at level 0, mixing across the colour border
 * and same-size output for other pixel formats. The MyUtil tests check that an upright image comes
 * back as the same image, that every other orientation is redrawn upright, and that the blurred
 * background keeps its size.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "common/MyUtil.h"
#include "common/UIImageBlur.h"

namespace {

// 40 x 20: left half red, right half blue, one white pixel at (0, 0).
QImage twoColour(QImage::Format format = QImage::Format_ARGB32) {
  QImage img(40, 20, format);
  img.fill(Qt::red);
  QPainter p(&img);
  p.fillRect(20, 0, 20, 20, Qt::blue);
  p.end();
  img.setPixelColor(0, 0, Qt::white);
  return img;
}

TEST(UIImageBlurTest, BoxSideFromLevel) {
  struct Case {
    double level;
    int side;
  } cases[] = {{0.5, 21}, {0.0, 1}, {1.0, 41}, {1.5, 21}, {-0.1, 21}, {0.1, 5}, {0.26, 11}};
  for (const auto& c : cases) EXPECT_EQ(UIImageBlur::boxSide(c.level), c.side) << c.level;
}

TEST(UIImageBlurTest, LevelZeroIsAnUnblurredCopyOfTheSameSize) {
  const ui::Image source(twoColour());
  const ui::Image out = UIImageBlur::blurredImage(source, 0.0);
  ASSERT_EQ(out.pixels().size(), source.pixels().size());
  EXPECT_EQ(out.pixels().pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(out.pixels().pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(out.pixels().pixelColor(30, 5), QColor(Qt::blue));
}

TEST(UIImageBlurTest, BlurMixesAcrossTheEdgeAndKeepsFarAreasWithExtendedEdges) {
  const ui::Image out = UIImageBlur::blurredImage(ui::Image(twoColour()), 0.5);
  // Column 20 is the first blue column; at level 0.5 the side is 21, wide enough to draw in both
  // red and blue.
  const QColor middle = out.pixels().pixelColor(20, 10);
  EXPECT_GT(middle.red(), 60);
  EXPECT_GT(middle.blue(), 60);
  // Edge extension: the blurred left border is still mostly red, not darkened by black.
  const QColor left = out.pixels().pixelColor(0, 10);
  EXPECT_GT(left.red(), 150);
  EXPECT_EQ(left.alpha(), 255);
}

TEST(UIImageBlurTest, AcceptsAnyPixelFormat) {
  for (QImage::Format f : {QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_RGB16, QImage::Format_RGB888}) {
    const QImage src = twoColour().convertToFormat(f);
    const ui::Image out = UIImageBlur::blurredImage(ui::Image(src), 0.5);
    ASSERT_FALSE(out.isNull()) << f;
    EXPECT_EQ(out.pixels().size(), src.size());
  }
}

TEST(MyUtilImageTest, UprightImageIsReturnedAsItIs) {
  const ui::Image up(twoColour());
  // An equal cacheKey means the very same image data is returned, not a redrawn copy.
  EXPECT_EQ(MyUtil::fixOrientation(up).cacheKey(), up.cacheKey());
}

TEST(MyUtilImageTest, FixOrientationTurnsEveryOrientationUpright) {
  using O = ui::Image::Orientation;
  // Where the white corner pixel of the stored pixels ends up once upright.
  struct Case {
    O orientation;
    QSize size;
    QPoint white;
  } cases[] = {
      {O::Down, {40, 20}, {39, 19}},         {O::Left, {20, 40}, {0, 39}},   {O::Right, {20, 40}, {19, 0}},
      {O::UpMirrored, {40, 20}, {39, 0}},    {O::DownMirrored, {40, 20}, {0, 19}},
      {O::LeftMirrored, {20, 40}, {19, 39}}, {O::RightMirrored, {20, 40}, {0, 0}},
  };
  for (const auto& c : cases) {
    const ui::Image source(twoColour(), 1.0, c.orientation);
    const ui::Image fixed = MyUtil::fixOrientation(source);
    EXPECT_EQ(fixed.orientation(), O::Up);
    EXPECT_EQ(fixed.pixels().size(), c.size) << int(c.orientation);
    // The logical size stays the source's while the stored pixels take the turned dimensions.
    EXPECT_EQ(fixed.size(), source.size()) << int(c.orientation);
    EXPECT_EQ(fixed.pixels().pixelColor(c.white), QColor(Qt::white)) << int(c.orientation);
  }
}

TEST(MyUtilImageTest, BlurredBackgroundKeepsTheSize) {
  const ui::Image out = MyUtil::getBlurredImage(ui::Image(twoColour()));
  ASSERT_FALSE(out.isNull());
  EXPECT_EQ(out.pixels().size(), QSize(40, 20));
  // An unknown image name gives a null image rather than a failure.
  EXPECT_TRUE(MyUtil::getBlurredImageByName("no_such_image").isNull());
}

}  // namespace
