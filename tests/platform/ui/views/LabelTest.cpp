/*
 * Exercises ui::Label's measuring, wrapping, elision, painting and sizeToFit, then checks a
 * separate step that installs the label faces as the application default. Each label test builds a
 * label in a 15-point system font with makeLabel, reads back displayedLines or sizeThatFits, and
 * compares the result with QFontMetricsF of the same font. The expected numbers therefore come
 * from Qt's own metrics rather than fixed pixel values. The last test swaps the global application
 * font, installs the label faces, compares the faces QTextLayout picks for a widget font with
 * those of ui::Font, and then restores the old font.
 */
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "ControlsFixture.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"

namespace {

class LabelTest : public ControlsFixture {
 protected:
  ui::Label* makeLabel(const QString& text, int lines, qreal width) {
    auto* label = new ui::Label(text, QRectF(0, 0, width, 200), host.get());
    label->setFont(ui::Font::system(15));
    label->setNumberOfLines(lines);
    return label;
  }
  // Height of one line in the font that makeLabel sets. Tests expect a label of n lines to measure
  // ceil(n * lineHeight()) within 1; for example, two lines at a 20.5 line height give ceil(41.0)
  // = 41.
  qreal lineHeight() const { return QFontMetricsF(ui::Font::system(15)).height(); }
};

TEST_F(LabelTest, MeasuresOneLineAsWideAsItsText) {
  auto* label = makeLabel("确定退出登录？", 1, 300);
  // A width limit of 1000 leaves the text unconstrained, so the width is the text's natural
  // advance, which must lie between 40 and 300 for these seven characters.
  const QSizeF size = label->sizeThatFits(1000);
  EXPECT_GT(size.width(), 40);
  EXPECT_LT(size.width(), 300);
  // The measured height is rounded up to whole points, hence the ceil and the tolerance of 1.
  EXPECT_NEAR(size.height(), std::ceil(lineHeight()), 1);
  // Narrower than the text: the width is capped, still one line.
  const QSizeF narrow = label->sizeThatFits(30);
  EXPECT_LE(narrow.width(), 30);
  EXPECT_NEAR(narrow.height(), size.height(), 0.5);
}

TEST_F(LabelTest, EmptyTextMeasuresNothing) {
  auto* label = makeLabel("", 0, 100);
  // Empty text measures zero even with no line limit, rather than the height of one empty line.
  EXPECT_EQ(label->sizeThatFits(100), QSizeF(0, 0));
}

TEST_F(LabelTest, WrapsToAsManyLinesAsAllowed) {
  const QString latin = "the quick brown fox jumps over the lazy dog again and again";
  const QString chinese = "注册成功，您是第12位注册用户，您可以在我的优惠券中查看赠送的优惠券大礼包";
  // Most cases give a range rather than an exact count, because wrap points depend on the
  // installed font; exact counts are used only where the line limit or the hard breaks fix them.
  struct Case {
    QString text;
    int lines;
    qreal width;
    int minLines, maxLines;
  } cases[] = {
      {latin, 0, 100, 4, 12},   // unlimited: every word shown
      {latin, 2, 100, 2, 2},    // limited to two
      {chinese, 0, 80, 5, 20},  // Chinese wraps between any characters
      {chinese, 3, 80, 3, 3},
      {"a\nb\nc", 0, 200, 3, 3},  // hard breaks
      {"a\nb\nc", 1, 200, 1, 1},
  };
  for (const auto& c : cases) {
    auto* label = makeLabel(c.text, c.lines, c.width);
    const QStringList lines = label->displayedLines();
    EXPECT_GE(lines.size(), c.minLines) << c.text.toStdString() << " lines " << c.lines;
    EXPECT_LE(lines.size(), c.maxLines) << c.text.toStdString() << " lines " << c.lines;
    const QFontMetricsF metrics(label->font());
    // Every displayed line, including one that ends in an ellipsis, must fit the width, with half
    // a point of slack for rounding.
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), c.width + 0.5) << line.toStdString();
    // The measured height is the number of lines times the line height.
    EXPECT_NEAR(label->sizeThatFits(c.width).height(), std::ceil(lines.size() * lineHeight()), 1)
        << c.text.toStdString();
  }
}

TEST_F(LabelTest, UnlimitedLinesKeepEveryCharacter) {
  const QString text = "请在设备的设置-隐私-照片选项中，允许访问您的手机相册";
  auto* label = makeLabel(text, 0, 90);
  // Joining the lines gives back the original text, so with no limit wrapping neither drops nor
  // adds any character.
  EXPECT_EQ(label->displayedLines().join(""), text);
}

TEST_F(LabelTest, ElidesTheLastLineAtTheEnd) {
  const QString text = "特价进行中，其他优惠方式不可使用，请稍后再试";
  auto* one = makeLabel(text, 1, 100);
  ASSERT_EQ(one->displayedLines().size(), 1);
  // QChar(0x2026) is the horizontal ellipsis. At one line and 100 points this text overflows, so
  // its only line ends with it.
  EXPECT_TRUE(one->displayedLines()[0].endsWith(QChar(0x2026))) << one->displayedLines()[0].toStdString();
  // chopped(1) removes the ellipsis; what remains must be a prefix of the text, so elision cuts
  // only from the end.
  EXPECT_TRUE(text.startsWith(one->displayedLines()[0].chopped(1)));

  auto* two = makeLabel(text, 2, 100);
  const QStringList lines = two->displayedLines();
  ASSERT_EQ(lines.size(), 2);
  // Only the last allowed line is elided; the first of two lines is a plain wrapped prefix.
  EXPECT_FALSE(lines[0].endsWith(QChar(0x2026)));
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));

  // A text that fits is never elided.
  auto* fits = makeLabel("立即加油", 1, 200);
  EXPECT_EQ(fits->displayedLines(), QStringList{"立即加油"});
}

TEST_F(LabelTest, DrawsItsTextInItsColourAligned) {
  auto* label = new ui::Label("■■■", QRectF(0, 0, 300, 40), host.get());
  label->setTextColor(QColor(244, 101, 33));
  label->setFont(ui::Font::system(20));
  // Grabs the label again on each call, so the count reflects alignment set after the lambda was
  // made. It counts pixels within 40 of the text colour in columns x0 up to x1 over all 40 rows.
  auto darkColumns = [&](int x0, int x1) {
    const QImage image = ui::test::grabImage(label);
    int hits = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < 40; ++y)
        if (near(image.pixelColor(x, y), QColor(244, 101, 33), 40)) ++hits;
    return hits;
  };
  // With the default alignment the squares sit at the left: the colour appears in the first 100
  // columns and not in the last 100.
  EXPECT_GT(darkColumns(0, 100), 0);
  EXPECT_EQ(darkColumns(200, 300), 0);
  label->setTextAlignment(Qt::AlignRight);
  EXPECT_EQ(darkColumns(0, 100), 0);
  EXPECT_GT(darkColumns(200, 300), 0);
}

TEST_F(LabelTest, SizeToFitKeepsOrigin) {
  auto* label = new ui::Label("金豆明细", QRectF(12, 30, 10, 10), host.get());
  // sizeToFit changes only the size; the origin stays at (12, 30).
  label->sizeToFit();
  EXPECT_EQ(label->frame().topLeft(), QPointF(12, 30));
  // The new size must equal sizeThatFits(0) and must be wider than the initial 10 points.
  EXPECT_EQ(label->frame().size(), label->sizeThatFits(0));
  EXPECT_GT(label->frame().width(), 10);
}

}  // namespace

// The faces a font draws mixed Chinese and Latin text with ("family style"),
// sorted and joined.
std::string facesDrawing(const QFont& font, const QString& text) {
  // One line with no width is laid out, so glyphRuns covers the whole text. Each run carries the
  // raw font Qt chose, including any fallback font for characters the requested family lacks.
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QString face = run.rawFont().familyName() + ' ' + run.rawFont().styleName();
    if (!faces.contains(face)) faces.append(face);
  }
  // Sorting after dropping duplicates makes the result independent of run order, so the faces of
  // two fonts can be compared as strings.
  faces.sort();
  return faces.join(QStringLiteral(", ")).toStdString();
}

// Views that draw with their widget's font (tab bar, navigation title, status
// bar) use the faces the labels use, in regular and bold, instead of the
// desktop's default family with its own fallbacks for Chinese.
TEST(AppDefaultFont, WidgetFontsDrawWithTheSystemFaces) {
  // The application font is global; it is saved here and set back at the end so that later tests
  // see it unchanged, since a failed EXPECT does not stop the test.
  const QFont before = QApplication::font();
  // A different family at 11 points is set first, so that installAsApplicationDefault has a
  // default to replace.
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
  ui::Font::installAsApplicationDefault();
  QWidget plain;
  QFont widgetFont = plain.font();
  // Point size 11 survives the installation; only the family is expected to change.
  EXPECT_EQ(widgetFont.pointSize(), 11);
  const QString text = QStringLiteral("首页 9:41 订单");
  for (const bool bold : {false, true}) {
    // Pixel size 17 matches ui::Font::system(17), so only family and weight decide the faces
    // chosen.
    widgetFont.setPixelSize(17);
    widgetFont.setBold(bold);
    const QFont system = bold ? ui::Font::boldSystem(17) : ui::Font::system(17);
    const std::string faces = facesDrawing(widgetFont, text);
    EXPECT_EQ(faces, facesDrawing(system, text)) << "bold " << bold;
    // No comma in the result means a single face draws the Chinese characters, the digits and the
    // colon, for each weight.
    EXPECT_EQ(faces.find(','), std::string::npos) << faces;
  }
  QApplication::setFont(before);
}
