/*
 * Tests ui::TextView's text-change callback, its content-size reports, read-only and refused
 * editing, and how it shares the first-responder role with text fields. Views are made 200 by 80
 * at (10, 100) in a 15-point font. GrowingTextView answers contentSizeDidChange by setting its own
 * height to the new content height, and it records each change as whole points.
 */
#include <QTextEdit>

#include "ControlsFixture.h"
#include "WindowInput.h"
#include "ui/views/TapGestureRecognizer.h"
#include "ui/views/Font.h"
#include "ui/views/TextField.h"
#include "ui/views/TextView.h"

namespace {

using ui::TextView;

// A text view that grows with its text, as the comment bar's does.
class GrowingTextView : public TextView {
 public:
  using TextView::TextView;
  std::vector<int> heightChanges;

 protected:
  // Receives the old and new content sizes. Only the height is applied, so origin and width stay
  // and the frame tracks the content height exactly.
  void contentSizeDidChange(const QSizeF& oldSize, const QSizeF& newSize) override {
    QRectF f = frame();
    f.setHeight(newSize.height());
    setFrame(f);
    // Each change is stored as the floor of the height difference.
    heightChanges.push_back(static_cast<int>(std::floor(newSize.height() - oldSize.height())));
  }
};

class TextViewTest : public ControlsFixture {
 protected:
  TextView* makeView() {
    auto* view = new TextView(QRectF(10, 100, 200, 80), host.get());
    view->setFont(ui::Font::system(15));
    return view;
  }
};

TEST_F(TextViewTest, TypingCallsTextChangedButSetTextDoesNot) {
  auto* view = makeView();
  QStringList seen;
  view->onTextChanged = [&](const QString& t) { seen << t; };
  view->setText("很好");
  // setText does not call onTextChanged.
  EXPECT_TRUE(seen.isEmpty());
  EXPECT_EQ(view->text(), "很好");
  view->setText("");
  // Tapping the view's centre makes it the first responder, so that typed keys reach it.
  ui::test::tap(host.get(), QRectF(view->geometry()).center());
  ASSERT_TRUE(view->isFirstResponder());
  ui::test::typeText(view, "ok");
  // One call for each typed character, each carrying the whole text so far.
  EXPECT_EQ(seen, (QStringList{"o", "ok"}));
}

// As with text fields: the screen ends editing on every tap (and sees the tap
// first), yet a click in the view being edited keeps it editing.
TEST_F(TextViewTest, ClickInTheEditedViewKeepsItEditingWhenTheScreenEndsEditingOnTaps) {
  new ui::TapGestureRecognizer(host.get(), [this] { ui::Responder::endEditing(host.get()); });
  auto* view = makeView();
  // The view is already editing when clicked, which is the case where the screen's recognizer
  // resigns it first.
  ASSERT_TRUE(view->becomeFirstResponder());
  ui::test::clickInWindow(view);
  EXPECT_TRUE(view->isFirstResponder());
  ui::test::typeInWindow(host.get(), "ok");
  EXPECT_EQ(view->text(), "ok");
  // The point (180, 400) lies outside the view, which spans y 100 to 180, so editing ends and
  // later typing goes nowhere.
  ui::test::clickInWindow(host.get(), QPointF(180, 400));
  EXPECT_FALSE(view->isFirstResponder());
  ui::test::typeInWindow(host.get(), "x");
  EXPECT_EQ(view->text(), "ok");
}

TEST_F(TextViewTest, ContentSizeFollowsTheTextWithInsets) {
  auto* view = makeView();
  const qreal empty = view->contentSize().height();
  EXPECT_GE(empty, 16);  // 8 above and 8 below, at least
  std::vector<std::pair<qreal, qreal>> changes;
  view->onContentSizeChanged = [&](const QSizeF& o, const QSizeF& n) { changes.push_back({o.height(), n.height()}); };
  view->setText("one line");
  const qreal oneLine = view->contentSize().height();
  view->setText(QString("many words ").repeated(30));
  const qreal many = view->contentSize().height();
  EXPECT_GT(many, oneLine * 3);
  ASSERT_FALSE(changes.empty());
  // The reports chain: each one's old height is the previous report's new height, or the empty
  // height for the first report.
  EXPECT_EQ(changes.back().first, changes.size() >= 2 ? changes[changes.size() - 2].second : empty);
  EXPECT_EQ(changes.back().second, many);
  // The same text again: no change reported.
  const auto count = changes.size();
  view->setText(QString("many words ").repeated(30));
  // The same text leaves the content size unchanged, so no report is made.
  EXPECT_EQ(changes.size(), count);
}

TEST_F(TextViewTest, SubclassGrowsAndShrinksWithItsText) {
  auto* view = new GrowingTextView(QRectF(0, 300, 200, 33), host.get());
  view->setFont(ui::Font::system(15));
  view->setText("");
  // Emptying the text and clearing the record gives a known start, whatever construction reported.
  view->heightChanges.clear();
  const qreal start = view->frame().height();
  view->setText("line\nline\nline");
  // Three lines set in one call produce one report.
  ASSERT_EQ(view->heightChanges.size(), 1u);
  EXPECT_GT(view->heightChanges[0], 0);
  EXPECT_EQ(view->frame().height(), view->contentSize().height());
  // The top stays at 300; only the height grows.
  EXPECT_EQ(view->frame().top(), 300);
  view->setText("");
  ASSERT_EQ(view->heightChanges.size(), 2u);
  // Emptying the text reverses the change exactly and returns the view to its starting height.
  EXPECT_EQ(view->heightChanges[1], -view->heightChanges[0]);
  EXPECT_EQ(view->frame().height(), start);
}

TEST_F(TextViewTest, ReadOnlyViewNeverTakesTheKeyboard) {
  auto* view = makeView();
  // A view that is not editable takes the keyboard neither from a tap nor from
  // becomeFirstResponder, and typed keys leave its text empty.
  view->setEditable(false);
  ui::test::tap(host.get(), QRectF(view->geometry()).center());
  EXPECT_FALSE(view->isFirstResponder());
  EXPECT_FALSE(view->becomeFirstResponder());
  ui::test::typeText(view, "x");
  EXPECT_EQ(view->text(), "");
}

TEST_F(TextViewTest, RefusedBeginKeepsTheKeyboardAway) {
  auto* view = makeView();
  int asked = 0;
  // Returning false refuses editing; the tap asks exactly once.
  view->shouldBeginEditing = [&] {
    ++asked;
    return false;
  };
  ui::test::tap(host.get(), QRectF(view->geometry()).center());
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(view->isFirstResponder());
}

TEST_F(TextViewTest, SharesTheFirstResponderWithTextFields) {
  auto* view = makeView();
  auto* field = new ui::TextField(QRectF(10, 300, 200, 40), host.get());
  int ended = 0;
  view->onEndEditing = [&] { ++ended; };
  ASSERT_TRUE(view->becomeFirstResponder());
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_FALSE(view->isFirstResponder());
  // The field taking over ends the view's editing, so onEndEditing fires once.
  EXPECT_EQ(ended, 1);
  ASSERT_TRUE(view->becomeFirstResponder());
  // Taking the role back works in the other direction too.
  EXPECT_FALSE(field->isFirstResponder());
}

}  // namespace
