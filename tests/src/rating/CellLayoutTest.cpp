// The rating card layout: geometry of the public and the own form, the
// picture grid, the fold of very long texts, empty values and the frame
// strings the cell and screens read back.
#include <gtest/gtest.h>

#include "util/MyHelper.h"
#include "rating/CellLayout.h"

namespace {

using Mode = CellLayout::Mode;
constexpr qreal W = 375;
const qreal kUnit = (W - 110) / 3;

// Makes an image-type status with default name and date. Each picture i gets a distinct
// small-image URL ending in p<i>.jpg. Pictures are laid out only for type "image" (see
// OnlyImageEntriesGetPictures).
std::shared_ptr<StatusModel> status(const QString& content, int pictures = 0, const QString& name = "张三",
                                    const QString& date = "06-03 12:34") {
  auto s = std::make_shared<StatusModel>();
  s->type = "image";
  s->name = name;
  s->content = content;
  s->date = date;
  for (int i = 0; i < pictures; ++i) s->imgs << QStringLiteral("http://127.0.0.1:1/orvn/img_small/p%1.jpg").arg(i);
  return s;
}

// Passes the form explicitly, so the result does not depend on MyHelper's comment flag (see
// BuilderWithoutFormFollowsTheCommentFlag).
std::shared_ptr<const CellLayout> build(const std::shared_ptr<StatusModel>& s, Mode mode) {
  return CellLayout::initWithStatusModel(s, 0, "MM月dd日 hh:mm", mode);
}

// Items by role: name, content, date are added in that order (after an
// optional fold link); the avatar is the first image item.
struct Parts {
  // Stays null unless the layout is folded.
  const textlayout::TextItem* fold = nullptr;
  const textlayout::TextItem* name = nullptr;
  const textlayout::TextItem* content = nullptr;
  const textlayout::TextItem* date = nullptr;
  const textlayout::ImageItem* avatar = nullptr;
  // Every image item after the avatar, in item order; the tests expect picture i to carry tag i.
  std::vector<const textlayout::ImageItem*> pictures;
};
// Relies on the item order. When folded, the fold link is text item 0, then name, content and date
// follow. The avatar is always image item 0. Any text items after the date are not looked at.
Parts parts(const CellLayout& layout) {
  Parts p;
  const auto& texts = layout.textItems();
  size_t i = 0;
  if (layout.folded) p.fold = texts[i++].get();
  p.name = texts[i++].get();
  p.content = texts[i++].get();
  p.date = texts[i++].get();
  p.avatar = layout.imageItems()[0].get();
  for (size_t k = 1; k < layout.imageItems().size(); ++k) p.pictures.push_back(layout.imageItems()[k].get());
  return p;
}

// Maximum bottom over every text and image item, starting from 0. Used where the date may be empty
// and have height 0, so the lowest item is not necessarily the date.
qreal lowestBottom(const CellLayout& layout) {
  qreal bottom = 0;
  for (const auto& t : layout.textItems()) bottom = std::max(bottom, t->bottom());
  for (const auto& i : layout.imageItems()) bottom = std::max(bottom, i->bottom());
  return bottom;
}

// In the public form the avatar is a 50-point square at (10, 20) with tag 9. The name starts at x
// 70 and is W - 80 = 295 wide. The content sits 50 points under the name, and the date 10 points
// under the content. The cell ends 15 points below the date.
TEST(CellLayoutTest, PublicCardWithTextOnly) {
  const auto layout = build(status("送油很及时，师傅服务态度很好！"), Mode::Public);
  ASSERT_TRUE(layout);
  const Parts p = parts(*layout);
  EXPECT_EQ(p.avatar->frame, QRectF(10, 20, 50, 50));
  EXPECT_EQ(p.avatar->tag, 9);
  EXPECT_EQ(p.avatar->identifier, "avatar");
  EXPECT_EQ(p.avatar->cornerRadius, 20);
  EXPECT_EQ(p.name->frame().topLeft(), QPointF(70, 18));
  EXPECT_DOUBLE_EQ(p.name->frame().width(), W - 80);
  EXPECT_DOUBLE_EQ(p.content->top(), p.name->bottom() + 50) << "room for the star rows";
  EXPECT_DOUBLE_EQ(p.content->left(), 70);
  EXPECT_DOUBLE_EQ(p.content->frame().width(), W - 80);
  EXPECT_DOUBLE_EQ(p.date->top(), p.content->bottom() + 10);
  EXPECT_DOUBLE_EQ(p.date->frame().width(), W - 80);
  // Without pictures no frame strings are produced.
  EXPECT_TRUE(layout->imagePostionArray.isEmpty());
  EXPECT_DOUBLE_EQ(layout->cellHeight, p.date->bottom() + 15);
  EXPECT_EQ(layout->lineRect, QRectF());
  EXPECT_EQ(layout->websiteRect, QRectF());
  // The menu is a 44-point square whose left edge is 375 - 54 = 321 and whose top is 14.5 points
  // above the date's top.
  EXPECT_EQ(layout->menuPosition, QRectF(W - 54, p.date->top() - 14.5, 44, 44));
  ASSERT_EQ(p.name->links().size(), 1);
  EXPECT_EQ(p.name->links()[0].data.toString(), "张三");
  // The single link spans the whole two-character name.
  EXPECT_EQ(p.name->links()[0].length, 2);
  EXPECT_EQ(p.content->textColor(), CellLayout::textColor());
  EXPECT_EQ(p.date->textColor(), CellLayout::dateColor());
}

// The own form collapses the avatar to a null rect. It keeps an empty name item at (20, 0) and
// widens the content to W - 40 = 335 starting at (20, 20). The date keeps the narrower requested
// width W - 80.
TEST(CellLayoutTest, OwnCardShowsNeitherAvatarNorName) {
  const auto layout = build(status("油品不错", 0, "李四", ""), Mode::Own);
  const Parts p = parts(*layout);
  EXPECT_EQ(p.avatar->frame, QRectF());
  EXPECT_EQ(p.name->lineCount(), 0);
  EXPECT_EQ(p.name->frame().topLeft(), QPointF(20, 0));
  EXPECT_EQ(p.content->frame().topLeft(), QPointF(20, 20));
  EXPECT_DOUBLE_EQ(p.content->frame().width(), W - 40);
  EXPECT_DOUBLE_EQ(p.date->left(), 20);
  EXPECT_DOUBLE_EQ(p.date->requestedFrame().width(), W - 80);
  EXPECT_DOUBLE_EQ(p.date->height(), 0) << "an empty date is an empty item";
  // The empty date has height 0 and may not be the lowest item, hence lowestBottom.
  EXPECT_DOUBLE_EQ(layout->cellHeight, lowestBottom(*layout) + 15);
}

// One picture gets a single square of 1.7 * kUnit, about 150.2 points. Otherwise pictures fill a
// three-column grid with 5-point gaps, starting 5 points under the content. For four pictures,
// index 3 wraps to column 0 of row 1, at top + kUnit + 5, about top + 93.3.
TEST(CellLayoutTest, PictureGridByCount) {
  struct Case {
    Mode mode;
    int pictures;
  } cases[] = {{Mode::Public, 1}, {Mode::Public, 2}, {Mode::Public, 3}, {Mode::Public, 4},
               {Mode::Own, 1},    {Mode::Own, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.mode == Mode::Public ? "public " : "own ") << c.pictures);
    const auto layout = build(status("好", c.pictures), c.mode);
    const Parts p = parts(*layout);
    // The pictures start at the text's left edge: 70 in the public form, 20 in the own form.
    const qreal left = c.mode == Mode::Public ? 70 : 20;
    ASSERT_EQ(int(p.pictures.size()), c.pictures);
    ASSERT_EQ(layout->imagePostionArray.size(), c.pictures);
    const qreal top = p.content->bottom() + 5;
    for (int i = 0; i < c.pictures; ++i) {
      QRectF expected;
      if (c.pictures == 1)
        expected = QRectF(left, top, 1.7 * kUnit, 1.7 * kUnit);
      else
        expected = QRectF(left + (i % 3) * (kUnit + 5), top + (i / 3) * (kUnit + 5), kUnit, kUnit);
      EXPECT_EQ(p.pictures[i]->frame, expected) << i;
      EXPECT_EQ(p.pictures[i]->tag, i);
      EXPECT_EQ(p.pictures[i]->identifier, "image");
      EXPECT_EQ(p.pictures[i]->backgroundColor, CellLayout::pictureBackground());
      // The stored frame string must parse back to the frame of the matching item, even with
      // kUnit's fractional part.
      EXPECT_EQ(CellLayout::rectFromString(layout->imagePostionArray[i]), expected) << "the frame string reads back";
    }
    // With four pictures, the last picture is the one on the second row, so the date follows that
    // row.
    EXPECT_DOUBLE_EQ(p.date->top(), p.pictures.back()->bottom() + 10);
    EXPECT_DOUBLE_EQ(layout->cellHeight, p.date->bottom() + 15);
  }
}

// A non-image status ignores its three picture URLs: no frame strings, and no image items besides
// the avatar.
TEST(CellLayoutTest, OnlyImageEntriesGetPictures) {
  auto s = status("好", 3);
  s->type = "website";
  const auto layout = build(s, Mode::Public);
  EXPECT_TRUE(layout->imagePostionArray.isEmpty());
  EXPECT_EQ(layout->imageItems().size(), 1u) << "the avatar only";
}

// For both forms, with 0 and with 2 pictures, the long text is cut and a fold link carrying the
// data "open" follows 5 points below it. Pictures, or else the date, then hang from the fold link
// instead of from the content.
TEST(CellLayoutTest, VeryLongTextIsCutAndFollowedByTheFoldLink) {
  const QString longText = QString("第二次使用了，一如既往的好。送油很及时，师傅服务态度很好！").repeated(60);
  for (Mode mode : {Mode::Public, Mode::Own}) {
    for (int pictures : {0, 2}) {
      SCOPED_TRACE(testing::Message() << (mode == Mode::Public ? "public " : "own ") << pictures);
      const auto layout = build(status(longText, pictures), mode);
      ASSERT_TRUE(layout->folded);
      const Parts p = parts(*layout);
      ASSERT_NE(p.fold, nullptr);
      EXPECT_EQ(p.fold->text(), "展开全文");
      ASSERT_EQ(p.fold->links().size(), 1);
      EXPECT_EQ(p.fold->links()[0].data.toString(), "open");
      // The cut height must stay at or under kFoldLimit and come within 40 points of it.
      EXPECT_LE(p.content->height(), CellLayout::kFoldLimit);
      EXPECT_GT(p.content->height(), CellLayout::kFoldLimit - 40);
      EXPECT_DOUBLE_EQ(p.content->frame().width(), W - 80);
      if (mode == Mode::Public) {
        EXPECT_DOUBLE_EQ(p.content->top(), p.name->bottom() + 50) << "the cut text keeps clear of the star rows";
      }
      EXPECT_DOUBLE_EQ(p.fold->top(), p.content->bottom() + 5);
      if (pictures) {
        EXPECT_DOUBLE_EQ(p.pictures[0]->frame.top(), p.fold->bottom() + 5) << "pictures follow the fold link";
        EXPECT_DOUBLE_EQ(p.date->top(), p.pictures.back()->bottom() + 10);
      } else {
        EXPECT_DOUBLE_EQ(p.date->top(), p.fold->bottom() + 10) << "the date sits below the fold link";
      }
      EXPECT_DOUBLE_EQ(layout->cellHeight, lowestBottom(*layout) + 15);
    }
  }
}

TEST(CellLayoutTest, TextJustUnderTheFoldIsNotCut) {
  // Lines of one character each make the height easy to steer.
  const auto probe = build(status("好"), Mode::Public);
  // The height of a one-character, one-line content item gives the line height used for the count
  // below.
  const qreal line = parts(*probe).content->height();
  // Treats 960 as the public threshold and stays one line short of it. If a line were 20 points,
  // fit would be 47, and 47 * 20 = 940.
  const int fit = int(960 / line) - 1;  // under the public threshold
  QStringList lines;
  for (int i = 0; i < fit; ++i) lines << "好";
  const auto layout = build(status(lines.join('\n')), Mode::Public);
  EXPECT_FALSE(layout->folded);
  // Each newline-separated character must take exactly one line, so the content height is fit
  // lines.
  EXPECT_EQ(parts(*layout).content->lineCount(), fit);
}

// The fold decision must use the height of the text as drawn, with emoji codes turned into
// attachments, not the width of the codes.
TEST(CellLayoutTest, TextWithEmojiIsMeasuredAsShownForTheFold) {
  // Each line: six emoji that fit one line once shown, though their codes
  // written out would wrap onto two.
  const auto probe = build(status("好"), Mode::Public);
  const qreal line = parts(*probe).content->height();
  const int fit = int(960 / line) - 1;  // under the public threshold when shown
  const QString emojiLine = QString("[微笑]").repeated(6);
  // Guards the premise: six codes render on one line.
  ASSERT_EQ(parts(*build(status(emojiLine), Mode::Public)).content->lineCount(), 1);
  QStringList lines;
  for (int i = 0; i < fit; ++i) lines << emojiLine;
  const auto layout = build(status(lines.join('\n')), Mode::Public);
  EXPECT_FALSE(layout->folded) << "the shown text fits under the fold";
  const Parts p = parts(*layout);
  EXPECT_EQ(p.content->lineCount(), fit);
  // Each code becomes one attachment: 6 per line times fit lines.
  EXPECT_EQ(p.content->attachments().size(), 6 * fit);
  EXPECT_DOUBLE_EQ(layout->cellHeight, lowestBottom(*layout) + 15);
}

// With an empty name the content still starts at 18 + 50 = 68. The empty content puts the date at
// 78, and the cell ends at 93.
TEST(CellLayoutTest, EmptyValuesLayOutAsEmptyItems) {
  auto s = status("", 0, "", "");
  s->imgs = QStringList();
  const auto layout = build(s, Mode::Public);
  const Parts p = parts(*layout);
  // value(0) avoids indexing into an empty link list.
  EXPECT_EQ(p.name->links().value(0).length, 0);
  EXPECT_EQ(p.content->lineCount(), 0);
  EXPECT_DOUBLE_EQ(p.content->top(), 18 + 50);
  EXPECT_DOUBLE_EQ(p.date->top(), 18 + 50 + 10);
  EXPECT_DOUBLE_EQ(layout->cellHeight, 18 + 50 + 10 + 15) << "the empty date is the lowest item";
}

TEST(CellLayoutTest, ContentGetsEmojiAndTopics) {
  const auto layout = build(status("[微笑]加油很方便#送油到家#[赞]"), Mode::Public);
  const Parts p = parts(*layout);
  EXPECT_EQ(p.content->attachments().size(), 2);
  ASSERT_EQ(p.content->links().size(), 1);
  // The topic link data keeps both # marks and uses linkColor.
  EXPECT_EQ(p.content->links()[0].data.toString(), "#送油到家#");
  EXPECT_EQ(p.content->links()[0].color, CellLayout::linkColor());
}

// Without a form argument, the comment flag decides: "1" gives the public avatar frame and "0"
// gives a null one. An explicit Mode::Public ignores the flag.
TEST(CellLayoutTest, BuilderWithoutFormFollowsTheCommentFlag) {
  MyHelper::setCommentFlag("1");
  EXPECT_EQ(parts(*CellLayout::initWithStatusModel(status("好"), 0, {})).avatar->frame, QRectF(10, 20, 50, 50));
  MyHelper::setCommentFlag("0");
  EXPECT_EQ(parts(*CellLayout::initWithStatusModel(status("好"), 0, {})).avatar->frame, QRectF());
  EXPECT_EQ(parts(*build(status("好"), Mode::Public)).avatar->frame, QRectF(10, 20, 50, 50))
      << "a screen's own form does not follow the flag";
}

TEST(CellLayoutTest, RectStringsRoundTrip) {
  const QRectF r(70, 253.5, kUnit, kUnit);
  EXPECT_EQ(CellLayout::stringFromRect(QRectF(10, 20, 50, 50)), "{{10, 20}, {50, 50}}");
  EXPECT_EQ(CellLayout::rectFromString(CellLayout::stringFromRect(r)), r);
  // Parsing accepts signed decimals and exponents. Unparseable text gives a null QRectF.
  EXPECT_EQ(CellLayout::rectFromString("{{-1.5, 2e1}, {3, 4}}"), QRectF(-1.5, 20, 3, 4));
  EXPECT_EQ(CellLayout::rectFromString("garbage"), QRectF());
}

}  // namespace
