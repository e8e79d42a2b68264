/*
 * Tests two text views: QelTextView, a multi-line input that insets the frame it is given, fixes
 * its height at 80 and shows a wrapping placeholder label only while it has no text, and
 * AutoFitSizeTextView, which sets its frame height to its content height and reports each
 * whole-point change to a delegate. Each test builds the view under a plain screen view, sets text
 * or placeholder, runs layoutIfNeeded where a frame is read, and checks frames and visibility. The
 * gallery test puts both views into a mock screen and saves a screenshot.
 */
#include <gtest/gtest.h>

#include "UiTestHelpers.h"
#include "WidgetsGallery.h"
#include "views/AutoFitSizeTextView.h"
#include "views/QelTextView.h"
#include "ui/views/Button.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"

namespace {

// Records each delta together with the view's height at the moment of the call, so a test can
// check that the frame had already changed before the delegate was told.
class RecordingFitDelegate : public AutoFitSizeTextViewDelegate {
 public:
  void heightChanged(AutoFitSizeTextView* view, int delta) override {
    deltas.append(delta);
    heightsSeen.append(view->frame().height());
  }
  QList<int> deltas;
  QList<double> heightsSeen;
};

// The given frame is inset by 10 left and right and 8 at the top, and its height is replaced:
// (0,0,300,100) gives (10,8,280,80), and the 30-high frame (20,40,355,30) is also stretched to 80.
TEST(QelTextViewTest, TakesTheInsetFrameAndIsAlwaysEightyHigh) {
  ui::View screen(QRectF(0, 0, 375, 300), nullptr);
  struct Case {
    QRectF given, expected;
  } cases[] = {
      {QRectF(0, 0, 300, 100), QRectF(10, 8, 280, 80)},
      {QRectF(20, 40, 355, 30), QRectF(30, 48, 335, 80)},
  };
  for (const Case& c : cases) {
    auto* view = new QelTextView(c.given, &screen);
    EXPECT_EQ(view->frame(), c.expected);
    EXPECT_EQ(ui::Font::pointSize(view->font()), 15);
    // The placeholder label takes the view's own font.
    EXPECT_EQ(view->placeholderLabel()->font(), view->font());
    EXPECT_EQ(view->myPlaceholderColor(), ui::Colors::lightGray());
  }
}

TEST(QelTextViewTest, PlaceholderShowsExactlyWhileThereIsNoText) {
  ui::View screen(QRectF(0, 0, 375, 300), nullptr);
  auto* view = new QelTextView(QRectF(0, 0, 300, 100), &screen);
  screen.show();
  view->setMyPlaceholder(QStringLiteral("请输入您对本次服务的评价"));
  // The placeholder label gets its frame only in layout, so layout runs before its frame is read.
  view->layoutIfNeeded();
  ui::Label* label = view->placeholderLabel();
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->text(), QStringLiteral("请输入您对本次服务的评价"));
  EXPECT_EQ(label->frame().topLeft(), QPointF(4, 8));
  // The label starts 4 in from the text area and is 8 narrower than the 280-wide inset frame.
  EXPECT_EQ(label->frame().width(), 280 - 8);
  // Zero lines lets the label wrap, which the long-placeholder test depends on.
  EXPECT_EQ(label->numberOfLines(), 0);

  // Setting text in code toggles the placeholder as well, not only typing.
  view->setText(QStringLiteral("很好"));
  EXPECT_FALSE(label->isVisible());
  view->setText(QString());
  EXPECT_TRUE(label->isVisible());

  // Key events reach the view only while it has focus.
  ASSERT_TRUE(view->becomeFirstResponder());
  ui::test::typeText(view, QStringLiteral("ok"));
  EXPECT_EQ(view->text(), QStringLiteral("ok"));
  EXPECT_FALSE(label->isVisible()) << "the customer's typing hides it";
  // Two backspaces delete both typed characters, and the empty text brings the placeholder back.
  ui::test::pressKey(view, Qt::Key_Backspace);
  ui::test::pressKey(view, Qt::Key_Backspace);
  EXPECT_TRUE(view->text().isEmpty());
  EXPECT_TRUE(label->isVisible());
}

TEST(QelTextViewTest, ALongPlaceholderWrapsAndTakesTheHeightItNeeds) {
  ui::View screen(QRectF(0, 0, 375, 300), nullptr);
  auto* view = new QelTextView(QRectF(0, 0, 200, 100), &screen);
  view->setMyPlaceholder(QStringLiteral("短"));
  view->layoutIfNeeded();
  // The height of a one-character placeholder is the baseline; more than 1.5 times that means the
  // long text wrapped onto at least two lines in the narrower 200-wide view.
  const double oneLine = view->placeholderLabel()->frame().height();
  view->setMyPlaceholder(QStringLiteral("请输入您对本次送油服务的评价，您的意见是我们改进的动力"));
  view->layoutIfNeeded();
  EXPECT_GT(view->placeholderLabel()->frame().height(), oneLine * 1.5);
  // The color setter applies to the label at once, with no layout pass needed.
  view->setMyPlaceholderColor(QColor(1, 2, 3));
  EXPECT_EQ(view->placeholderLabel()->textColor(), QColor(1, 2, 3));
}

// The delta is floored, not truncated: 33 to 50.5 is 17.5 and gives 17, 50.5 to 33 is -17.5 and
// gives -18, and 33 to 33.9 gives 0, so no report follows.
TEST(AutoFitSizeTextViewTest, HeightDeltaIsRoundedDownInSinglePrecision) {
  struct Case {
    double oldHeight, newHeight;
    int delta;
  } cases[] = {{33, 50.5, 17}, {50.5, 33, -18}, {33, 33, 0}, {33, 33.9, 0}, {0, 100, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(AutoFitSizeTextView::heightDelta(c.oldHeight, c.newHeight), c.delta) << c.oldHeight << "->" << c.newHeight;
  }
}

TEST(AutoFitSizeTextViewTest, GrowsAndShrinksWithItsContentAndReportsEachChange) {
  ui::View screen(QRectF(0, 0, 375, 400), nullptr);
  auto* view = new AutoFitSizeTextView(QRectF(10, 300, 250, 33), &screen);
  RecordingFitDelegate delegate;
  screen.show();
  // The delegate is attached only after the first layout, so any resize done while laying out the
  // initial frame is not recorded.
  view->layoutIfNeeded();
  view->setFitSizeDelegate(&delegate);

  // Three lines give exactly one report, and the new height equals the content height.
  view->setText(QStringLiteral("一\n二\n三"));
  ASSERT_EQ(delegate.deltas.size(), 1) << delegate.deltas.size();
  const double threeLines = view->contentSize().height();
  EXPECT_EQ(view->frame(), QRectF(10, 300, 250, threeLines)) << "origin and width kept";
  EXPECT_GT(delegate.deltas[0], 0);
  EXPECT_EQ(delegate.heightsSeen[0], threeLines) << "the view has its new height when the delegate hears";

  ASSERT_TRUE(view->becomeFirstResponder());
  // End, Return and a typed character add a fourth line through the key path, which must also
  // resize; several reports may come, hence the lower bound.
  ui::test::pressKey(view, Qt::Key_End);
  ui::test::pressKey(view, Qt::Key_Return);
  ui::test::typeText(view, QStringLiteral("四"));
  ASSERT_GE(delegate.deltas.size(), 2);
  EXPECT_GT(view->frame().height(), threeLines);

  // Shrinking reports a negative delta and keeps y at 300, so the view changes size below a fixed
  // top edge.
  view->setText(QStringLiteral("一"));
  EXPECT_LT(delegate.deltas.last(), 0);
  EXPECT_EQ(view->frame().height(), view->contentSize().height());
  EXPECT_EQ(view->frame().y(), 300);
}

// Text is already set before the delegate is attached, and longer single-line text keeps the
// height, so no zero delta is ever reported.
TEST(AutoFitSizeTextViewTest, SameHeightTellsNothing) {
  ui::View screen(QRectF(0, 0, 375, 400), nullptr);
  auto* view = new AutoFitSizeTextView(QRectF(0, 0, 250, 33), &screen);
  view->setText(QStringLiteral("a"));
  RecordingFitDelegate delegate;
  view->setFitSizeDelegate(&delegate);
  view->setText(QStringLiteral("ab"));
  view->setText(QStringLiteral("abc"));
  EXPECT_TRUE(delegate.deltas.isEmpty());
}

TEST(TextViewsGalleryTest, Screenshot) {
  widgetstest::GalleryScreen gallery(QStringLiteral("写评价"));
  auto* card = new ui::View(QRectF(0, 12, 375, 112), gallery.view());
  card->setBackgroundColor(Qt::white);
  auto* empty = new QelTextView(QRectF(0, 8, 375, 100), card);
  empty->setMyPlaceholder(QStringLiteral("请输入您对本次送油服务的评价，您的意见是我们改进的动力"));

  auto* card2 = new ui::View(QRectF(0, 136, 375, 112), gallery.view());
  card2->setBackgroundColor(Qt::white);
  auto* filled = new QelTextView(QRectF(0, 8, 375, 100), card2);
  filled->setMyPlaceholder(QStringLiteral("请输入您的评价"));
  filled->setText(QStringLiteral("师傅准时到达，加油很快，服务态度也很好，下次还会再用。"));
  filled->setTextColor(ui::Colors::text());

  // A comment bar that has grown to three lines.
  auto* bar = new ui::View(QRectF(0, 300, 375, 80), gallery.view());
  bar->setBackgroundColor(QColor(248, 248, 248));
  auto* hairline = new ui::View(QRectF(0, 0, 375, 1), bar);
  hairline->setBackgroundColor(ui::Colors::separator());
  auto* comment = new AutoFitSizeTextView(QRectF(12, 8, 286, 33), bar);
  comment->setBackgroundColor(Qt::white);
  comment->setBorder(1, ui::Colors::border());
  comment->setCornerRadius(5);
  comment->setFont(ui::Font::system(14));
  comment->setText(QStringLiteral("谢谢您的评价！\n我们会继续努力，\n期待再次为您服务。"));
  // The bar is the comment's height plus 8 above and 8 below it.
  bar->setFrame(QRectF(0, 300, 375, comment->frame().height() + 16));
  // The 32-high button sits at the bar's height minus 40, leaving 8 under it, so it stays level
  // with the bottom of the grown comment.
  auto* send = new ui::Button(QRectF(306, bar->frame().height() - 40, 58, 32), bar);
  send->setTitle(QStringLiteral("发送"));
  send->setTitleColor(Qt::white);
  send->setBackgroundColor(ui::Colors::accent());
  send->setCornerRadius(5);
  EXPECT_GT(comment->frame().height(), 50);
  // Every descendant is laid out before the shot so that labels and placeholders have their
  // frames.
  for (auto* v : gallery.view()->findChildren<ui::View*>()) v->layoutIfNeeded();
  gallery.save(QStringLiteral("widgets-textviews.png"));
}

}  // namespace
