// Decoding at the size a picture is drawn, and the pixel ceiling.
#include <gtest/gtest.h>

#include "Pictures.h"
#include "image/ImageDecoder.h"

using image::decodedSize;
using image::decodeImage;
using image_test::jpegDeclaring;
using image_test::jpegOf;

namespace {

// Each expected size covers the frame while keeping the picture's proportions, then is capped at
// the picture's own size. 640 × 480 into 177 × 177 takes the larger factor, 177 / 480 = 0.36875,
// giving 236 × 177, and into 300 × 100 takes 300 / 640, giving 300 × 225. For 4000 × 100 into 200
// × 200, covering would need a factor of 2, so the picture keeps its own size.
TEST(ImageDecoderTest, DecodedSizeCoversTheFrameWithoutEnlarging) {
  const struct {
    const char* name;
    QSize declared, fit, expected;
  } cases[] = {
      {"landscape into a square thumbnail", {640, 480}, {177, 177}, {236, 177}},
      {"portrait into a square thumbnail", {480, 640}, {177, 177}, {177, 236}},
      {"into a wide frame", {640, 480}, {300, 100}, {300, 225}},
      {"exact fit", {640, 480}, {320, 240}, {320, 240}},
      {"frame larger than the picture", {640, 480}, {750, 1334}, {640, 480}},
      {"one side already short enough", {4000, 100}, {200, 200}, {4000, 100}},
      {"no frame: own size", {640, 480}, {}, {640, 480}},
      {"unknown size", {}, {100, 100}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decodedSize(c.declared, c.fit), c.expected);
  }
}

TEST(ImageDecoderTest, DecodesAPhotoAtTheSizeAskedKeepingItsSizeInPoints) {
  const QByteArray photo = jpegOf(QColor(20, 120, 220), 640, 480);
  const ui::Image small = decodeImage(photo, QSize(100, 100));
  ASSERT_FALSE(small.isNull());
  // Covering 100 × 100 takes the factor 100 / 480, and 640 × 100 / 480 = 133.3 comes out as 134
  // columns.
  EXPECT_EQ(small.pixels().size(), QSize(134, 100));
  // Laid out as the full picture was, to within one decoded pixel.
  const qreal pixel = 1 / small.scale();
  EXPECT_NEAR(small.scale(), 134.0 / 640, 1e-9);
  EXPECT_NEAR(small.size().width(), 640, 1e-6);
  // In points the height is 100 × 640 / 134 ≈ 477.6, which is within one decoded pixel (640 / 134
  // ≈ 4.8 points) of 480. (67, 50) is the centre of 134 × 100, and the tolerance of 6 allows for
  // JPEG loss.
  EXPECT_NEAR(small.size().height(), 480, pixel);
  const QColor centre = small.pixels().pixelColor(67, 50);
  EXPECT_NEAR(centre.red(), 20, 6);
  EXPECT_NEAR(centre.green(), 120, 6);
  EXPECT_NEAR(centre.blue(), 220, 6);

  const ui::Image full = decodeImage(photo, QSize());
  ASSERT_FALSE(full.isNull());
  EXPECT_EQ(full.pixels().size(), QSize(640, 480));
  EXPECT_EQ(full.scale(), 1.0);
}

TEST(ImageDecoderTest, ALargePhotoWithinTheCeilingIsDecodedSmall) {
  // A 12-megapixel phone photo shown as a thumbnail.
  const QByteArray photo = jpegOf(QColor(240, 200, 10), 4032, 3024);
  const ui::Image thumb = decodeImage(photo, QSize(176, 176));
  ASSERT_FALSE(thumb.isNull());
  // 3024 is the shorter side, so 176 / 3024 sets the factor, and 4032 shrinks to 234.7, which
  // comes out as 235.
  EXPECT_EQ(thumb.pixels().size(), QSize(235, 176));
}

// The ceiling counts pixels, not sides: 16 × 65000 (1,040,000 pixels) and 4000 × 4000 (16,000,000)
// pass, while 4096 × 4096 (16,777,216) is refused.
TEST(ImageDecoderTest, RefusesAPictureDeclaringMorePixelsThanTheCeiling) {
  const struct {
    const char* name;
    int width, height;
    bool refused;
  } cases[] = {
      {"4096 x 4096", 4096, 4096, true},
      {"20000 x 20000", 20000, 20000, true},
      {"16 x 65000", 16, 65000, false},
      {"4000 x 4000, at the ceiling", 4000, 4000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = jpegDeclaring(c.width, c.height);
    ASSERT_LT(bytes.size(), 1024) << "a tiny file";
    // Refusal holds with a 200 × 200 frame too, so it depends on the size the file declares, not
    // on the smaller size it would be decoded at.
    for (const QSize& fit : {QSize(), QSize(200, 200)}) {
      const ui::Image image = decodeImage(bytes, fit);
      EXPECT_EQ(image.isNull(), c.refused) << "fit " << fit.width();
      if (!image.isNull()) {
        EXPECT_EQ(image.pixels().size(), decodedSize(QSize(c.width, c.height), fit));
      }
    }
  }
}

TEST(ImageDecoderTest, NotAPictureIsNull) {
  EXPECT_TRUE(decodeImage(QByteArray("not a picture"), QSize(10, 10)).isNull());
  EXPECT_TRUE(decodeImage(QByteArray(), QSize()).isNull());
}

}  // namespace
