// Text items: measuring at a width under a height limit, links over UTF-16
// ranges, the emoji pass and the topic pass.
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <limits>

#include "textlayout/Layout.h"
#include "textlayout/TextItem.h"
#include "ui/views/Font.h"

using textlayout::TextItem;

namespace {

// Used as a frame height, this means the text has no height limit.
constexpr qreal kNoLimit = std::numeric_limits<qreal>::max();
const QColor kLink(113, 129, 161);
const QColor kHighlight(0, 0, 0, 38);

std::shared_ptr<TextItem> item(const QString& text, qreal width = 300, qreal limit = kNoLimit, qreal size = 16) {
  auto t = std::make_shared<TextItem>();
  t->setText(text);
  t->setFont(ui::Font::system(size));
  // The frame starts at (20, 30), so the tests can see that left and top come from the frame.
  t->setFrame(QRectF(20, 30, width, limit));
  return t;
}

TEST(TextItemTest, HeightGrowsWithTheLinesTheTextNeeds) {
  const auto one = item(QStringLiteral("油品不错"));
  const auto many = item(QString(QStringLiteral("送油很及时，师傅服务态度很好！")).repeated(8));
  EXPECT_EQ(one->lineCount(), 1);
  EXPECT_GT(one->height(), 10);
  EXPECT_GT(many->lineCount(), 3);
  // Each line has the same height, so the total height is one line's height times the line count,
  // within 1 point.
  EXPECT_NEAR(many->height(), one->height() * many->lineCount(), 1.0);
  EXPECT_DOUBLE_EQ(many->top(), 30);
  EXPECT_DOUBLE_EQ(many->left(), 20);
  EXPECT_DOUBLE_EQ(many->bottom(), 30 + many->height());
}

TEST(TextItemTest, LinesBeyondTheHeightLimitAreDropped) {
  const QString text = QString(QStringLiteral("第二次使用了，一如既往的好。")).repeated(20);
  const auto full = item(text);
  const qreal lineHeight = full->height() / full->lineCount();
  // A limit of 3.5 lines keeps only the lines that fit whole: 3 lines, and the half line is
  // dropped.
  const auto cut = item(text, 300, lineHeight * 3.5);
  EXPECT_EQ(cut->lineCount(), 3);
  EXPECT_NEAR(cut->height(), lineHeight * 3, 0.5);
  EXPECT_LE(cut->height(), lineHeight * 3.5);
}

TEST(TextItemTest, ZeroFrameAndEmptyTextLayOutNothing) {
  struct Case {
    QString text;
    QRectF frame;
  } cases[] = {{QStringLiteral("小明"), QRectF(20, 0, 0, 0)},
               {QStringLiteral("小明"), QRectF(20, 7, 100, 0)},
               {QString(), QRectF(70, 18, 295, kNoLimit)}};
  for (const Case& c : cases) {
    TextItem t;
    t.setText(c.text);
    t.setFont(ui::Font::system(15));
    t.setFrame(c.frame);
    EXPECT_EQ(t.lineCount(), 0) << c.text.toStdString();
    EXPECT_DOUBLE_EQ(t.height(), 0);
    EXPECT_DOUBLE_EQ(t.left(), c.frame.x());
    // Zero width, zero height and empty text all give no lines, so the bottom equals the frame's
    // top.
    EXPECT_DOUBLE_EQ(t.bottom(), c.frame.y());
  }
}

TEST(TextItemTest, SuggestedHeightIsTheLowestBottomPlusTheMargin) {
  textlayout::Layout layout;
  // An empty layout suggests only the margin.
  EXPECT_DOUBLE_EQ(layout.suggestedHeight(15), 15);
  auto text = item(QStringLiteral("一行字"));
  auto image = std::make_shared<textlayout::ImageItem>(QStringLiteral("image"));
  image->frame = QRectF(10, 20, 50, 50);
  layout.addItem(text);
  layout.addItem(image);
  // The image's bottom is 20 + 50 = 70; the text's bottom is 30 plus one line, and the larger of
  // the two plus 15 is the suggested height.
  EXPECT_DOUBLE_EQ(layout.suggestedHeight(15), std::max(text->bottom(), 70.0) + 15);
}

struct EmojiCase {
  const char* name;
  QString text;
  QString shown;                  // with '#' for each placeholder
  QStringList codes;              // the codes replaced, in text order
};

TEST(TextItemTest, EmojiPassReplacesKnownCodesLastToFirst) {
  const QString P(QChar(TextItem::kEmojiPlaceholder));
  const EmojiCase cases[] = {
      {"at start", QStringLiteral("[微笑]好评"), P + QStringLiteral("好评"), {QStringLiteral("[微笑]")}},
      {"at end", QStringLiteral("好评[赞]"), QStringLiteral("好评") + P, {QStringLiteral("[赞]")}},
      {"adjacent", QStringLiteral("[赞][赞][爱心]"), P + P + P,
       {QStringLiteral("[赞]"), QStringLiteral("[赞]"), QStringLiteral("[爱心]")}},
      {"unknown name stays text", QStringLiteral("好[不存在]的"), QStringLiteral("好[不存在]的"), {}},
      {"Latin and digits are a code too", QStringLiteral("a[abc1]b"), QStringLiteral("a[abc1]b"), {}},
      {"not a code: punctuation inside", QStringLiteral("[微,笑]"), QStringLiteral("[微,笑]"), {}},
      {"empty brackets", QStringLiteral("[]"), QStringLiteral("[]"), {}},
      {"nested bracket", QStringLiteral("[[微笑]]"), QStringLiteral("[") + P + QStringLiteral("]"),
       {QStringLiteral("[微笑]")}},
      {"mixed with unknown", QStringLiteral("[哈哈]x[无]y[汽车]"),
       P + QStringLiteral("x[无]y") + P, {QStringLiteral("[哈哈]"), QStringLiteral("[汽车]")}},
  };
  for (const EmojiCase& c : cases) {
    // Each attachment gives its code, its picture and its position in the shown text, where a
    // placeholder must stand; codes without a picture, such as [abc1], stay text.
    auto t = item(c.text);
    t->applyEmoji();
    EXPECT_EQ(t->text(), c.shown) << c.name;
    QStringList codes;
    for (const auto& a : t->attachments()) {
      codes << a.code;
      EXPECT_FALSE(a.image.isNull()) << c.name;
      EXPECT_EQ(t->text().at(a.position), QChar(TextItem::kEmojiPlaceholder)) << c.name;
    }
    EXPECT_EQ(codes, c.codes) << c.name;
    // Mapping the whole shown text back through sourceText restores every replaced code.
    EXPECT_EQ(t->sourceText(0, t->text().size()), c.text) << c.name << ": the codes come back";
  }
}

TEST(TextItemTest, EmojiPassMovesLinksAfterTheCode) {
  auto t = item(QStringLiteral("[微笑]小明[赞]"));
  // In the source text the link starts at 4, after the 4 units of [微笑]; once that code becomes one
  // placeholder the link moves back by 3 to start 1.
  t->addLink(QStringLiteral("name"), 4, 2, kLink, kHighlight);  // 小明
  t->applyEmoji();
  ASSERT_EQ(t->links().size(), 1);
  EXPECT_EQ(t->links()[0].start, 1);
  EXPECT_EQ(t->links()[0].length, 2);
  EXPECT_EQ(t->text().mid(1, 2), QStringLiteral("小明"));
}

struct TopicCase {
  const char* name;
  QString text;
  QList<QPair<int, int>> ranges;  // start, length in UTF-16 units of the shown text
  QStringList data;
};

TEST(TextItemTest, TopicPassLinksEachTopicWithItsWholeText) {
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two UTF-16 units
  const TopicCase cases[] = {
      {"one topic", QStringLiteral("好评#送油到家#推荐"), {{2, 6}}, {QStringLiteral("#送油到家#")}},
      {"two topics", QStringLiteral("#a##b#"), {{0, 3}, {3, 3}}, {QStringLiteral("#a#"), QStringLiteral("#b#")}},
      {"empty topic is none", QStringLiteral("##好"), {}, {}},
      {"odd sign left over", QStringLiteral("#好#评#"), {{0, 3}}, {QStringLiteral("#好#")}},
      {"after a surrogate pair", smile + QStringLiteral("#话题#"), {{2, 4}}, {QStringLiteral("#话题#")}},
      {"pair inside", QStringLiteral("#") + smile + QStringLiteral("#"), {{0, 4}}, {QStringLiteral("#") + smile + "#"}},
      {"emoji code inside", QStringLiteral("#加油[赞]#"), {{0, 5}}, {QStringLiteral("#加油[赞]#")}},
  };
  for (const TopicCase& c : cases) {
    auto t = item(c.text);
    // The emoji pass runs first, so ranges count units of the shown text while each link's data
    // keeps the source text; #加油[赞]# shows as 5 units.
    t->applyEmoji();
    t->applyTopics(kLink, kHighlight);
    ASSERT_EQ(t->links().size(), c.ranges.size()) << c.name;
    for (int i = 0; i < c.ranges.size(); ++i) {
      EXPECT_EQ(t->links()[i].start, c.ranges[i].first) << c.name;
      EXPECT_EQ(t->links()[i].length, c.ranges[i].second) << c.name;
      EXPECT_EQ(t->links()[i].data.toString(), c.data[i]) << c.name;
      EXPECT_EQ(t->links()[i].color, kLink);
    }
  }
}

TEST(TextItemTest, LinkAtFindsTheLinkUnderAPoint) {
  auto t = item(QStringLiteral("小明说#好#"));
  t->addLink(QStringLiteral("小明"), 0, 2, kLink, kHighlight);
  t->applyTopics(kLink, kHighlight);
  const QRectF name = t->rectsForRange(0, 2).value(0);
  const QRectF topic = t->rectsForRange(3, 3).value(0);
  ASSERT_FALSE(name.isEmpty());
  ASSERT_FALSE(topic.isEmpty());
  // linkAt returns the index in links(): the name link was added first (0), and the topic pass
  // added the topic after it (1).
  EXPECT_EQ(t->linkAt(name.center()), 0);
  EXPECT_EQ(t->linkAt(topic.center()), 1);
  const QRectF plain = t->rectsForRange(2, 1).value(0);
  EXPECT_EQ(t->linkAt(plain.center()), -1) << "plain text is no link";
  // (5, 5) lies above and left of the frame, which starts at (20, 30).
  EXPECT_EQ(t->linkAt(QPointF(5, 5)), -1) << "outside the item";
}

}  // namespace

namespace {

TEST(TextItemTest, TypedLineBreaksStartNewLines) {
  const auto one = item(QStringLiteral("好"));
  const auto three = item(QStringLiteral("好\n好\n好"));
  EXPECT_EQ(three->lineCount(), 3);
  EXPECT_NEAR(three->height(), 3 * one->height(), 1.0);
  // Typed breaks stay in the text as characters, so "好\n好\n好" keeps all 5 units and later indexes
  // do not shift.
  EXPECT_EQ(three->text().size(), 5) << "indexes are kept";
}

}  // namespace
