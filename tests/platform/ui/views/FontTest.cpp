// The app's fonts: every weight is drawn from the family's regular face
// (bold as that face emboldened), and weights that draw alike are one font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "ui/views/Font.h"
#include "ui/views/Style.h"

namespace {

QImage drawn(const QFont& font) {
  QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QPointF(4, 28), QStringLiteral("加油 Orvane 92# ¥7.35"));
  return image;
}

// How much black the text puts down: the sum of every pixel's darkness.
double ink(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += 255 - qGray(image.pixel(x, y));
  return sum;
}

// The upright face of the drawing family nearest to regular weight.
QString regularStyleOf(const QString& family) {
  QString best;
  int bestDistance = 1000;
  for (const QString& style : QFontDatabase::styles(family)) {
    if (QFontDatabase::italic(family, style)) continue;
    const int distance = std::abs(QFontDatabase::weight(family, style) - QFont::Normal);
    if (distance < bestDistance) {
      best = style;
      bestDistance = distance;
    }
  }
  return best;
}

struct WeightCase {
  const char* name;
  QFont (*make)(qreal);
  bool drawnBold;
};
const WeightCase kWeights[] = {
    {"regular", &ui::Font::system, false},
    {"medium", &ui::Font::mediumSystem, false},
    {"semibold", &ui::Font::semiboldSystem, true},
    {"bold", &ui::Font::boldSystem, true},
};
const qreal kSizes[] = {ui::type::kFine, ui::type::kCaption, ui::type::kBody, ui::type::kHeadline, ui::type::kTitle};

// Every weight comes from the one regular face, and the bold ones still look
// bold: clearly more ink than regular text of the same size.
TEST(FontTest, EveryWeightIsDrawnFromTheRegularFaceWithBoldStillHeavier) {
  const QString family = QFontInfo(ui::Font::system(15)).family();
  const QString regular = regularStyleOf(family);
  ASSERT_FALSE(regular.isEmpty()) << qPrintable(family);
  for (const qreal size : kSizes) {
    const double regularInk = ink(drawn(ui::Font::system(size)));
    for (const WeightCase& c : kWeights) {
      const QFont font = c.make(size);
      EXPECT_EQ(font.pixelSize(), int(size)) << c.name << " " << size;
      EXPECT_EQ(QFontInfo(font).styleName(), regular) << c.name << " " << size;
      const double weightInk = ink(drawn(font));
      if (c.drawnBold)
        EXPECT_GT(weightInk, 1.15 * regularInk) << c.name << " " << size;
      else
        EXPECT_EQ(weightInk, regularInk) << c.name << " " << size;
    }
  }
}

// Medium is the regular font itself and semibold the bold one: one font (one
// font engine) each instead of two.
TEST(FontTest, WeightsThatDrawAlikeAreOneFont) {
  for (const qreal size : kSizes) {
    EXPECT_EQ(ui::Font::mediumSystem(size), ui::Font::system(size)) << size;
    EXPECT_EQ(ui::Font::semiboldSystem(size), ui::Font::boldSystem(size)) << size;
    EXPECT_NE(ui::Font::boldSystem(size), ui::Font::system(size)) << size;
  }
}

// Views that make their own font from the application's default and ask for
// bold (table section titles, rows) get the same emboldened regular face.
TEST(FontTest, BoldAskedOfTheDefaultFontIsTheEmboldenedRegularFace) {
  ui::Font::installAsApplicationDefault();
  QFont font;
  font.setPixelSize(15);
  font.setBold(true);
  EXPECT_EQ(QFontInfo(font).styleName(), QFontInfo(ui::Font::system(15)).styleName());
  EXPECT_EQ(drawn(font), drawn(ui::Font::boldSystem(15)));
}

}  // namespace
