// The app's fonts: a weight the family has no face of its own for is asked
// for as the weight of the face that draws it, so fonts that draw alike are
// one font (one font engine), and text looks exactly as it did.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "ui/views/Font.h"
#include "ui/views/Style.h"

namespace {

// The font as asked for before weights were matched to faces: the app's
// family and rendering at `pixelSize` and `weight`.
QFont askedFor(int pixelSize, QFont::Weight weight) {
  QFont font;
  font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return font;
}

QImage drawn(const QFont& font) {
  QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QPointF(4, 28), QStringLiteral("加油 Orvane 92# ¥7.35"));
  return image;
}

// Whether the family that draws the app's text has a face of exactly `weight`.
bool hasFaceOfWeight(int weight) {
  const QString family = QFontInfo(askedFor(15, QFont::Normal)).family();
  for (const QString& style : QFontDatabase::styles(family))
    if (!QFontDatabase::italic(family, style) && QFontDatabase::weight(family, style) == weight) return true;
  return false;
}

struct WeightCase {
  const char* name;
  QFont (*make)(qreal);
  QFont::Weight weight;
};
const WeightCase kWeights[] = {
    {"regular", &ui::Font::system, QFont::Normal},
    {"medium", &ui::Font::mediumSystem, QFont::Medium},
    {"semibold", &ui::Font::semiboldSystem, QFont::DemiBold},
    {"bold", &ui::Font::boldSystem, QFont::Bold},
};
const qreal kSizes[] = {ui::type::kFine, ui::type::kCaption, ui::type::kBody, ui::type::kHeadline, ui::type::kTitle};

TEST(FontTest, TextLooksAsTheAskedForWeightDrawsIt) {
  for (const WeightCase& c : kWeights) {
    for (const qreal size : kSizes) {
      const QFont font = c.make(size);
      EXPECT_EQ(font.pixelSize(), int(size)) << c.name << " " << size;
      EXPECT_EQ(drawn(font), drawn(askedFor(int(size), c.weight))) << c.name << " " << size;
    }
  }
}

// Medium without a medium face is the regular font itself, semibold without a
// semibold face the bold one: one font engine each instead of two.
TEST(FontTest, WeightsWithoutAFaceShareTheFontOfTheFaceThatDrawsThem) {
  const struct {
    const WeightCase& weight;
    const WeightCase& drawnAs;
  } shares[] = {{kWeights[1], kWeights[0]}, {kWeights[2], kWeights[3]}};
  for (const auto& s : shares) {
    const bool ownFace = hasFaceOfWeight(s.weight.weight);
    // The face drawing it must be the nearer one for the fonts to be shared.
    const bool nearer = hasFaceOfWeight(s.drawnAs.weight) &&
                        !hasFaceOfWeight(2 * s.weight.weight - s.drawnAs.weight);
    for (const qreal size : kSizes) {
      const QFont font = s.weight.make(size);
      if (ownFace) {
        EXPECT_EQ(font.weight(), s.weight.weight) << s.weight.name;
      } else if (nearer) {
        EXPECT_EQ(font, s.drawnAs.make(size)) << s.weight.name << " " << size;
        EXPECT_EQ(font.weight(), s.drawnAs.weight) << s.weight.name;
      }
    }
  }
}

}  // namespace
