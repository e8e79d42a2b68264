/*
 * Tests ui::TextField's editing life cycle, its delegate and callback calls, typing limits,
 * elision and painting, on fields placed in the fixture's host view. A recording delegate counts
 * each callback, and tests compare those counts before and after an action to show which calls
 * fired and how often. Editing state is checked two ways: through isFirstResponder, and through Qt
 * focus on the inner QLineEdit editor. Input arrives either through tapField, which taps at the
 * field's centre via host, or through the window-level click and typing helpers. The shared
 * ui::Responder::current holds the one field or view that edits, and endEditing on a parent view
 * resigns it.
 */
#include <QLineEdit>

#include "ControlsFixture.h"
#include "WindowInput.h"
#include "ui/views/TapGestureRecognizer.h"
#include "ui/views/TextField.h"
#include "ui/views/TextFieldDelegate.h"

namespace {

using ui::TextField;

// Records what the field asked and told; refuses the keyboard when told to,
// running its own action instead (as a screen opens a picker).
class RecordingDelegate : public QObject, public ui::TextFieldDelegate {
 public:
  // When false, textFieldShouldBeginEditing refuses and records a picker opening in place of the
  // keyboard.
  bool allowBegin = true;
  // Counters for each delegate callback, read by the tests after each action.
  int shouldBegin = 0, didBegin = 0, didEnd = 0, shouldReturn = 0, pickerOpened = 0;
  bool textFieldShouldBeginEditing(TextField*) override {
    ++shouldBegin;
    if (!allowBegin) ++pickerOpened;
    return allowBegin;
  }
  void textFieldDidBeginEditing(TextField*) override { ++didBegin; }
  void textFieldDidEndEditing(TextField*) override { ++didEnd; }
  bool textFieldShouldReturn(TextField*) override {
    ++shouldReturn;
    // Always lets the return key be handled.
    return true;
  }
};

class TextFieldTest : public ControlsFixture {
 protected:
  TextField* makeField(qreal y = 100) {
    auto* field = new TextField(QRectF(15, y, 345, 44), host.get());
    field->setPlaceholder("请输入手机号");
    return field;
  }
  void tapField(TextField* field) { ui::test::tap(host.get(), QRectF(field->geometry()).center()); }
  static bool hasKeyboardFocus(TextField* field) {
    // Either check suffices: the editor may have focus outright, or may be its window's focus
    // widget while the window is not the active one.
    return field->editor()->hasFocus() || field->window()->focusWidget() == field->editor();
  }
};

TEST_F(TextFieldTest, DelegateRefusingKeepsTheKeyboardAway) {
  auto* field = makeField();
  RecordingDelegate delegate;
  delegate.allowBegin = false;
  field->setDelegate(&delegate);
  tapField(field);
  // The tap asks the delegate once; because it refuses, didBegin never fires.
  EXPECT_EQ(delegate.shouldBegin, 1);
  EXPECT_EQ(delegate.pickerOpened, 1);
  EXPECT_EQ(delegate.didBegin, 0);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(hasKeyboardFocus(field));
  // A programmatic request also asks the delegate, which brings the count to 2, and it fails the
  // same way.
  EXPECT_FALSE(field->becomeFirstResponder());
  EXPECT_EQ(delegate.shouldBegin, 2);
  // After the refusals nothing holds the responder role.
  EXPECT_EQ(ui::Responder::current(), nullptr);
}

TEST_F(TextFieldTest, TapBeginsEditingAndAnotherFieldEndsIt) {
  auto* first = makeField(100);
  auto* second = makeField(200);
  RecordingDelegate d1, d2;
  first->setDelegate(&d1);
  second->setDelegate(&d2);
  tapField(first);
  EXPECT_TRUE(first->isFirstResponder());
  EXPECT_TRUE(hasKeyboardFocus(first));
  EXPECT_EQ(d1.didBegin, 1);
  // A second tap on the field that edits asks nothing again.
  tapField(first);
  // Still 1: a field that is already editing is not asked to begin again.
  EXPECT_EQ(d1.shouldBegin, 1);
  // Moving to the second field ends the first, giving didEnd on d1, and begins the second, giving
  // didBegin on d2.
  tapField(second);
  EXPECT_TRUE(second->isFirstResponder());
  EXPECT_FALSE(first->isFirstResponder());
  EXPECT_EQ(d1.didEnd, 1);
  EXPECT_EQ(d2.didBegin, 1);
  // Ending editing in the screen's view resigns whatever edits inside it.
  EXPECT_TRUE(ui::Responder::endEditing(host.get()));
  EXPECT_FALSE(second->isFirstResponder());
  EXPECT_EQ(d2.didEnd, 1);
  // With nothing editing, endEditing returns false, so its result tells whether anything was
  // resigned.
  EXPECT_FALSE(ui::Responder::endEditing(host.get()));
}

// The screens' habit: a tap anywhere in the screen's view ends editing. The
// recognizer watches the application's events, so it sees a tap on a field
// (and resigns it) before the field does. A tap on a field must still leave
// that field editing, also when it was already editing (as the code field is
// after the code button gave it the keyboard).
TEST_F(TextFieldTest, TapOnAFieldLeavesItEditingWhenTheScreenEndsEditingOnTaps) {
  // editingBefore says whether the field already edits before the tap; throughWindow chooses
  // between a window-level click and tapField.
  struct Case {
    const char* name;
    bool editingBefore;
    bool throughWindow;
  };
  const Case cases[] = {
      {"EditingTappedInWindow", true, true},
      {"EditingTapped", true, false},
      {"IdleTappedInWindow", false, true},
      {"IdleTapped", false, false},
  };
  // The recognizer watches host and ends editing on every tap inside it, taps on fields included.
  new ui::TapGestureRecognizer(host.get(), [this] { ui::Responder::endEditing(host.get()); });
  auto* field = makeField(100);
  auto* other = makeField(200);
  RecordingDelegate delegate;
  field->setDelegate(&delegate);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->setText("");
    // Each case starts with an empty field and nothing editing, so neither the text nor the
    // responder carries over from the previous case.
    ui::Responder::endEditing(host.get());
    if (c.editingBefore) ASSERT_TRUE(field->becomeFirstResponder());
    // didEnd is taken before the tap, so that only what this tap causes is counted.
    const int ended = delegate.didEnd;
    if (c.throughWindow)
      ui::test::clickInWindow(field);
    else
      tapField(field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(hasKeyboardFocus(field));
    // The tap's release ended editing; the field took the keyboard back.
    EXPECT_EQ(delegate.didEnd, ended + (c.editingBefore ? 1 : 0));
    // Typing through the window lands in the field, which shows that Qt focus followed the
    // responder role back.
    ui::test::typeInWindow(host.get(), "123456");
    EXPECT_EQ(field->text(), "123456");
    // The other field was never tapped and must not take the keyboard.
    EXPECT_FALSE(other->isFirstResponder());
  }
  // A tap beside the fields still ends editing.
  ui::test::clickInWindow(host.get(), QPointF(180, 400));
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(ui::Responder::current(), nullptr);
  ui::test::typeInWindow(host.get(), "9");
  // Typing after that reaches no field, so the text stays "123456".
  EXPECT_EQ(field->text(), "123456");
}

TEST_F(TextFieldTest, EditingChangedForTypingButNotForSetText) {
  auto* field = makeField();
  QStringList seen;
  // The callback and the editingChanged signal are both counted, to show that both fire for
  // typing.
  field->onEditingChanged = [&](const QString& t) { seen << t; };
  int signals_ = 0;
  QObject::connect(field, &TextField::editingChanged, [&] { ++signals_; });
  field->setText("138");
  // setText reports no change, even though the text differs.
  EXPECT_TRUE(seen.isEmpty());
  field->setText("");
  field->becomeFirstResponder();
  ui::test::typeText(field, "138");
  // One call for each typed character, each carrying the whole text so far.
  EXPECT_EQ(seen, (QStringList{"1", "13", "138"}));
  EXPECT_EQ(signals_, 3);
  ui::test::pressKey(field, Qt::Key_Backspace);
  // A deletion is reported as well, with the shortened text.
  EXPECT_EQ(seen.last(), "13");
  EXPECT_EQ(field->text(), "13");
}

TEST_F(TextFieldTest, ReturnKeyTellsDelegateAndCallback) {
  auto* field = makeField();
  RecordingDelegate delegate;
  field->setDelegate(&delegate);
  int returns = 0;
  field->onReturn = [&] { ++returns; };
  field->becomeFirstResponder();
  ui::test::typeText(field, "abc");
  ui::test::pressKey(field, Qt::Key_Return);
  // One return key press reaches both the onReturn callback and the delegate's
  // textFieldShouldReturn, once each.
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(delegate.shouldReturn, 1);
}

TEST_F(TextFieldTest, SecureEntryHidesTheText) {
  auto* field = makeField();
  field->setSecureTextEntry(true);
  ui::test::typeText(field, "secret1");
  EXPECT_EQ(field->text(), "secret1");
  // text() returns the real characters while the editor shows one mask per character: 7 for
  // "secret1".
  EXPECT_NE(field->editor()->displayText(), "secret1");
  EXPECT_EQ(field->editor()->displayText().size(), 7);
  field->setSecureTextEntry(false);
  // Turning secure entry off shows the real text again.
  EXPECT_EQ(field->editor()->displayText(), "secret1");
}

TEST_F(TextFieldTest, KeyboardTypesNeverChangeWhatIsTypedOnlyMaxLengthCuts) {
  // A pad's type is a hint: a key it lacks still goes in, so that "5.5" is
  // never turned into "55" behind the screen's checks.
  struct Case {
    TextField::KeyboardType type;
    int maxLength;
    QString typed, kept;
  } cases[] = {
      {TextField::KeyboardType::Default, 0, "ab 12", "ab 12"},
      {TextField::KeyboardType::NumberPad, 0, "5.5", "5.5"},
      {TextField::KeyboardType::NumberPad, 0, "-5", "-5"},
      {TextField::KeyboardType::NumberPad, 0, "12a3.4", "12a3.4"},
      {TextField::KeyboardType::PhonePad, 0, "138-0000 000a", "138-0000 000a"},
      {TextField::KeyboardType::DecimalPad, 0, "12.5.3", "12.5.3"},
      {TextField::KeyboardType::NumberPad, 6, "12345678", "123456"},
      {TextField::KeyboardType::Default, 3, "abcdef", "abc"},
  };
  for (const auto& c : cases) {
    auto* field = makeField();
    field->setKeyboardType(c.type);
    // A maxLength of 0 means no limit, as the cases with 0 keep every character.
    field->setMaxLength(c.maxLength);
    ASSERT_TRUE(field->becomeFirstResponder());
    ui::test::typeText(field, c.typed);
    // Only maxLength cuts: "12345678" with a limit of 6 keeps "123456", whatever the pad type.
    EXPECT_EQ(field->text(), c.kept) << c.typed.toStdString();
    // Deleted inside the loop, so each case starts with a fresh field and no other field holds the
    // responder role.
    delete field;
  }
}

TEST_F(TextFieldTest, ALongTextShowsItsStartWithAnEllipsisWhileNotEdited) {
  const QString address = QStringLiteral("浙江省杭州市西湖区文三路100号东部软件园创新大厦A座1201室");
  // Both alignments must show the start of the text followed by an ellipsis; right alignment does
  // not show the end instead.
  for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight}) {
    auto* field = new TextField(QRectF(15, 100, 200, 44), host.get());
    field->setTextAlignment(alignment);
    field->setText(address);
    const QString shown = field->displayedText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(address.startsWith(shown.chopped(1))) << shown.toStdString();
    // At least six characters must show, so the elided text fills the 200-point width rather than
    // stopping early.
    EXPECT_GE(shown.size(), 6) << "the field is filled up to its end";

    // What is painted is that text at the start of the line: the same pixels as
    // a field holding just the shown text, which fits.
    auto* fitting = new TextField(QRectF(15, 200, 200, 44), host.get());
    fitting->setText(shown);
    EXPECT_EQ(fitting->displayedText(), shown);
    // Both crops come from grabs of host. Equal images mean the elided field paints exactly the
    // fitting text at the start of its line, even when the field is right-aligned.
    const QImage painted = ui::test::grabImage(host.get()).copy(field->geometry());
    const QImage expected = ui::test::grabImage(host.get()).copy(fitting->geometry());
    ASSERT_EQ(painted.size(), expected.size());
    EXPECT_EQ(painted, expected);

    // Editing shows the editor's own view of the whole text; ending it elides again.
    ASSERT_TRUE(field->becomeFirstResponder());
    // While editing, the whole address shows.
    EXPECT_EQ(field->displayedText(), address);
    ASSERT_TRUE(field->resignFirstResponder());
    // Resigning brings back the same elided text.
    EXPECT_EQ(field->displayedText(), shown);
    delete field;
    // Both fields are deleted, so the next alignment's grabs do not include them.
    delete fitting;
  }
  // Text that fits and secure text show as they are.
  auto* field = makeField();
  field->setText(QStringLiteral("文三路1号"));
  EXPECT_EQ(field->displayedText(), QStringLiteral("文三路1号"));
  field->setSecureTextEntry(true);
  field->setText(address);
  // Secure text is never elided; its masks show as they are.
  EXPECT_FALSE(field->displayedText().endsWith(QChar(0x2026)));
}

TEST_F(TextFieldTest, DisabledFieldNeverEdits) {
  auto* field = makeField();
  RecordingDelegate delegate;
  field->setDelegate(&delegate);
  field->setEnabled(false);
  tapField(field);
  // A disabled field refuses even a programmatic request, and the delegate is never asked (0).
  EXPECT_FALSE(field->becomeFirstResponder());
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(delegate.shouldBegin, 0);
  // Disabling the field that edits ends the editing.
  field->setEnabled(true);
  ASSERT_TRUE(field->becomeFirstResponder());
  // Disabling the field that is editing resigns it and calls didEnd once.
  field->setEnabled(false);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(delegate.didEnd, 1);
}

TEST_F(TextFieldTest, DelegateThatIsGoneIsNotCalled) {
  auto* field = makeField();
  auto delegate = std::make_unique<RecordingDelegate>();
  delegate->allowBegin = false;
  field->setDelegate(delegate.get());
  // The delegate is destroyed while it is still set. The field must then report no delegate, and
  // becomeFirstResponder succeeds because the refusing delegate is no longer asked.
  delegate.reset();
  EXPECT_EQ(field->delegate(), nullptr);
  EXPECT_TRUE(field->becomeFirstResponder());
}

TEST_F(TextFieldTest, DestroyedFirstResponderLeavesNoCurrent) {
  auto* field = makeField();
  ASSERT_TRUE(field->becomeFirstResponder());
  // Deleting the editing field must clear ui::Responder::current, so that it does not point to a
  // destroyed field.
  delete field;
  EXPECT_EQ(ui::Responder::current(), nullptr);
}

TEST_F(TextFieldTest, LeftViewPushesTheTextRight) {
  auto* field = makeField();
  const int before = field->editor()->geometry().left();
  // The icon is created without a parent; setLeftView must make the field its parent.
  auto* icon = new ui::View(QRectF(0, 0, 20, 20), nullptr);
  field->setLeftView(icon);
  EXPECT_EQ(icon->parentWidget(), field);
  // A 20-high icon centred in the 44-high field: (44 - 20) / 2 = 12.
  EXPECT_EQ(icon->geometry().top(), 12);
  // The editor moves right by at least the icon's 20-point width.
  EXPECT_GE(field->editor()->geometry().left(), before + 20);
}

TEST_F(TextFieldTest, PlaceholderShowsGreyAndTextShowsItsColour) {
  auto* field = makeField();
  // Filled squares make many pixels take the placeholder colour.
  field->setPlaceholder("■■■■■■");
  field->setTextColor(QColor(0, 0, 255));
  auto countColour = [&](auto match) {
    const QImage image = ui::test::grabImage(field);
    int hits = 0;
    for (int x = 0; x < 120; ++x)
      for (int y = 0; y < 44; ++y)
        if (match(image.pixelColor(x, y))) ++hits;
    return hits;
  };
  // Grey means red and blue within 12 of each other and red above 150; blue means strong blue with
  // little red. Both require a nearly opaque pixel.
  auto grey = [](const QColor& c) { return c.alpha() > 200 && std::abs(c.red() - c.blue()) < 12 && c.red() > 150; };
  auto blue = [](const QColor& c) { return c.alpha() > 200 && c.blue() > 200 && c.red() < 60; };
  // With no text, only the grey placeholder shows, and the text colour appears nowhere.
  EXPECT_GT(countColour(grey), 20);
  EXPECT_EQ(countColour(blue), 0);
  field->setText("■■■■■■");
  // Once text is set, the placeholder disappears and the text draws in blue.
  EXPECT_EQ(countColour(grey), 0);
  EXPECT_GT(countColour(blue), 20);
}

}  // namespace

namespace {

TEST_F(TextFieldTest, ClearButtonWhileEditingShowsOnlyForTheFirstResponder) {
  auto* field = makeField();
  field->setText("abc");
  field->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
  // WhileEditing keeps Qt's clear button off until the field becomes the first responder, and
  // turns it off again after the field resigns.
  EXPECT_FALSE(field->editor()->isClearButtonEnabled());
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(field->editor()->isClearButtonEnabled());
  field->resignFirstResponder();
  EXPECT_FALSE(field->editor()->isClearButtonEnabled());
  field->setClearButtonMode(TextField::ClearButtonMode::Always);
  // Always turns the button on whether or not the field edits.
  EXPECT_TRUE(field->editor()->isClearButtonEnabled());
}

}  // namespace
