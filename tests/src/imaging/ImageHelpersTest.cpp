#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>

#include "imaging/ImageHelpers.h"
#include "imaging/UIImageBlur.h"
#include "imaging/AvatarImage.h"
#include "ui/views/ImageDrawing.h"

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
  const QColor middle = out.pixels().pixelColor(20, 10);
  EXPECT_GT(middle.red(), 60);
  EXPECT_GT(middle.blue(), 60);
  // Edge extension: the blurred left border is still mostly red, not darkened by black.
  const QColor left = out.pixels().pixelColor(0, 10);
  EXPECT_GT(left.red(), 150);
  EXPECT_EQ(left.alpha(), 255);
}

// Three passes of a square box, worked out pixel by pixel with edge pixels
// extended: what the blur must give, channel for channel.
QImage referenceBlur(const QImage& source, int side) {
  QImage img = source.convertToFormat(QImage::Format_RGBA8888);
  const int w = img.width(), h = img.height(), r = side / 2;
  auto pass = [&](const QImage& in, bool horizontal) {
    QImage out(in.size(), QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int i = -r; i <= r; ++i) {
            const int sx = horizontal ? std::clamp(x + i, 0, w - 1) : x;
            const int sy = horizontal ? y : std::clamp(y + i, 0, h - 1);
            sum += in.constScanLine(sy)[sx * 4 + c];
          }
          out.scanLine(y)[x * 4 + c] = static_cast<uchar>((sum + side / 2) / side);
        }
    return out;
  };
  for (int k = 0; k < 3; ++k) img = pass(pass(img, true), false);
  return img;
}

TEST(UIImageBlurTest, MatchesABoxBlurWorkedOutPixelByPixel) {
  QImage noisy(23, 17, QImage::Format_RGBA8888);
  quint32 seed = 12345;
  for (int y = 0; y < noisy.height(); ++y)
    for (int x = 0; x < noisy.width() * 4; ++x) noisy.scanLine(y)[x] = static_cast<uchar>((seed = seed * 1103515245u + 12345u) >> 16);
  for (const double level : {0.1, 0.26}) {
    const QImage expected = referenceBlur(noisy, UIImageBlur::boxSide(level));
    const QImage out = UIImageBlur::blurredImage(ui::Image(noisy), level).pixels().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(out.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x)
        for (int c = 0; c < 3; ++c) differing += out.constScanLine(y)[x * 4 + c] != expected.constScanLine(y)[x * 4 + c];
    EXPECT_EQ(differing, 0) << "level " << level;
  }
}

TEST(UIImageBlurTest, AcceptsAnyPixelFormat) {
  for (QImage::Format f : {QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_RGB16, QImage::Format_RGB888}) {
    const QImage src = twoColour().convertToFormat(f);
    const ui::Image out = UIImageBlur::blurredImage(ui::Image(src), 0.5);
    ASSERT_FALSE(out.isNull()) << f;
    EXPECT_EQ(out.pixels().size(), src.size());
  }
}

TEST(ImageHelpersTest, UprightImageIsReturnedAsItIs) {
  const ui::Image up(twoColour());
  EXPECT_EQ(ImageHelpers::fixOrientation(up).cacheKey(), up.cacheKey());
}

TEST(ImageHelpersTest, FixOrientationTurnsEveryOrientationUpright) {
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
    const ui::Image fixed = ImageHelpers::fixOrientation(source);
    EXPECT_EQ(fixed.orientation(), O::Up);
    EXPECT_EQ(fixed.pixels().size(), c.size) << int(c.orientation);
    EXPECT_EQ(fixed.size(), source.size()) << int(c.orientation);
    EXPECT_EQ(fixed.pixels().pixelColor(c.white), QColor(Qt::white)) << int(c.orientation);
  }
}

TEST(ImageHelpersTest, BlurredLaterIsWorkedOutOncePerPicture) {
  const ui::Image source(twoColour());
  QObject receiver;
  ui::Image first;
  bool arrived = false;
  ImageHelpers::getBlurredImageLater(source, &receiver, [&](const ui::Image& blurred) {
    first = blurred;
    arrived = true;
  });
  QDeadlineTimer deadline(10000);
  while (!arrived && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(arrived);
  EXPECT_EQ(first.pixels(), ImageHelpers::getBlurredImage(source).pixels());
  // The same picture again: from what was kept, on the spot.
  ui::Image second;
  ImageHelpers::getBlurredImageLater(source, &receiver, [&](const ui::Image& blurred) { second = blurred; });
  ASSERT_FALSE(second.isNull()) << "handed over at once";
  EXPECT_EQ(second.cacheKey(), first.cacheKey());
  // A receiver that is gone gets nothing.
  bool late = false;
  {
    QObject gone;
    ImageHelpers::getBlurredImageLater(ui::Image(twoColour(QImage::Format_RGB32)), &gone, [&](const ui::Image&) { late = true; });
  }
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_FALSE(late);
}

// The background is kept at a quarter of the width and height, as wide in
// points as the picture; drawn into the header it looks as the same blur
// scaled back to full size would: soft, darkened, within a step of colour.
TEST(ImageHelpersTest, BlurredBackgroundIsKeptSmallAndDrawsAsAtFullSize) {
  QImage source(200, 80, QImage::Format_ARGB32);
  source.fill(Qt::red);
  QPainter(&source).fillRect(100, 0, 100, 80, Qt::blue);
  const ui::Image out = ImageHelpers::getBlurredImage(ui::Image(source, 2.0));
  ASSERT_FALSE(out.isNull());
  EXPECT_EQ(out.pixels().size(), QSize(50, 20));
  EXPECT_DOUBLE_EQ(out.size().width(), 100.0);

  QImage drawn(200, 80, QImage::Format_RGB32);
  drawn.fill(Qt::black);
  QPainter p(&drawn);
  ui::drawImage(p, out, QRectF(0, 0, 200, 80));
  p.end();
  const QImage full = out.pixels().scaled(200, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  int worst = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) {
      const QColor a = drawn.pixelColor(x, y), b = full.pixelColor(x, y);
      worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    }
  EXPECT_LE(worst, 12);
  // Darkened red and blue away from the seam, a blend across it.
  EXPECT_NEAR(drawn.pixelColor(10, 40).red(), 153, 12);
  EXPECT_LT(drawn.pixelColor(10, 40).blue(), 30);
  EXPECT_NEAR(drawn.pixelColor(190, 40).blue(), 153, 12);
  EXPECT_GT(drawn.pixelColor(100, 40).red(), 40);
  EXPECT_GT(drawn.pixelColor(100, 40).blue(), 40);
  EXPECT_TRUE(ImageHelpers::getBlurredImageByName("no_such_image").isNull());
}

// Avatar views showing the same picture share one disc; another picture, or
// the same pixels at another scale, gets its own.
TEST(AvatarImageTest, TheDiscOfOnePictureIsCutOnceAndShared) {
  const ui::Image picture(twoColour(), 2.0);
  const ui::Image first = AvatarImage::disc(picture);
  ASSERT_EQ(first.pixels().size(), QSize(20, 20));
  EXPECT_EQ(first.scale(), 2.0);
  EXPECT_EQ(first.pixels().pixelColor(0, 0).alpha(), 0);  // outside the circle
  EXPECT_EQ(first.pixels().pixelColor(5, 10), QColor(Qt::red));  // the middle square of the picture
  EXPECT_EQ(first.pixels().pixelColor(15, 10), QColor(Qt::blue));
  EXPECT_EQ(AvatarImage::disc(picture).cacheKey(), first.cacheKey());
  EXPECT_EQ(AvatarImage::disc(ui::Image(picture.pixels(), 2.0)).cacheKey(), first.cacheKey());
  const ui::Image other = AvatarImage::disc(ui::Image(twoColour(), 2.0));
  EXPECT_NE(other.cacheKey(), first.cacheKey());
  const ui::Image atOne = AvatarImage::disc(ui::Image(picture.pixels(), 1.0));
  EXPECT_EQ(atOne.scale(), 1.0);
}

}  // namespace
