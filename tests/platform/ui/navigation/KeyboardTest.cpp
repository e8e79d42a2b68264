// The keyboard habits a desktop user brings: Tab and Shift+Tab between
// fields, Return going on to the next field (or to the field's own handler),
// Escape for an alert's cancel button and a modal screen's close button, and
// pasting into a phone-number field; Qt's own menu texts in Chinese.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <memory>

#include "base/Clock.h"
#include "ui/navigation/ApplicationMain.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/ViewController.h"
#include "ui/navigation/Window.h"
#include "ui/overlays/AlertView.h"
#include "ui/views/Animation.h"
#include "ui/views/Button.h"
#include "ui/views/TextField.h"

namespace {

using ui::TextField;

// A form: three fields one under the other and a main button.
class FormVC : public ui::ViewController {
 public:
  TextField* fields[3] = {};
  ui::Button* submit = nullptr;
  int submits = 0;

 protected:
  void viewDidLoad() override {
    for (int i = 0; i < 3; ++i) fields[i] = new TextField(QRectF(15, 20 + i * 50, 345, 40), view());
    submit = new ui::Button(QRectF(15, 200, 345, 44), view());
    submit->setTitle(QStringLiteral("确认修改"));
    submit->addTarget(this, [this] { ++submits; });
  }
};

void key(QWidget* target, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
  QApplication::sendEvent(target, &release);
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSpeed = ui::Animation::speed();
    ui::Animation::setSpeed(0);
    window = std::make_unique<ui::Window>();
    form = new FormVC;
    nav = new ui::NavigationController(form);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    form->view();
  }
  void TearDown() override {
    for (ui::AlertView* alert : ui::AlertView::visibleAlerts()) alert->dismiss();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::Animation::setSpeed(previousSpeed);
  }
  TextField* field(int i) const { return form->fields[i]; }
  // The key goes where the keyboard focus is: the editing field's editor.
  void press(int i, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    key(field(i)->editor(), code, modifiers, text);
  }

  base::ScopedManualClock clock;
  double previousSpeed = 1;
  std::unique_ptr<ui::Window> window;
  FormVC* form = nullptr;
  ui::NavigationController* nav = nullptr;
};

TEST_F(KeyboardTest, TabAndShiftTabMoveBetweenTheFieldsOfTheScreen) {
  ASSERT_TRUE(field(0)->becomeFirstResponder());
  press(0, Qt::Key_Tab);
  EXPECT_TRUE(field(1)->isFirstResponder());
  key(field(1)->editor(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(field(0)->isFirstResponder());
  press(0, Qt::Key_Backtab, Qt::ShiftModifier);  // the first field has none before it
  EXPECT_TRUE(field(0)->isFirstResponder());
  // A field that is not shown is skipped.
  field(1)->hide();
  press(0, Qt::Key_Tab);
  EXPECT_TRUE(field(2)->isFirstResponder());
  EXPECT_EQ(form->submits, 0);
}

TEST_F(KeyboardTest, ReturnGoesToTheNextFieldAndInTheLastDoesNothingMore) {
  ASSERT_TRUE(field(0)->becomeFirstResponder());
  press(0, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_TRUE(field(1)->isFirstResponder());
  press(1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_TRUE(field(2)->isFirstResponder());
  press(2, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_TRUE(field(2)->isFirstResponder());
  EXPECT_EQ(form->submits, 0) << "the return key does not press the form's button";
}

TEST_F(KeyboardTest, ReturnCallsTheFieldsOwnHandlerInstead) {
  int returns = 0;
  field(0)->onReturn = [&] { ++returns; };
  ASSERT_TRUE(field(0)->becomeFirstResponder());
  press(0, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(returns, 1);
  EXPECT_TRUE(field(0)->isFirstResponder());
}

TEST_F(KeyboardTest, EscapePressesTheAlertsCancelButton) {
  ASSERT_TRUE(field(0)->becomeFirstResponder());
  auto* alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("确定退出登录？"), nullptr, QStringLiteral("取消"),
                                  {QStringLiteral("确定")});
  int clicked = -2;
  alert->setClickHandler(alert, [&](int index) { clicked = index; });
  alert->show();
  QPointer<ui::AlertView> watch(alert);
  press(0, Qt::Key_Escape);
  EXPECT_EQ(clicked, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull() || !watch->isVisible());

  // An alert whose one button is not a cancel button: Escape presses that button.
  auto* notice = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("兑换成功"), nullptr, {}, {QStringLiteral("确定")});
  int noticeClicked = -2;
  notice->setClickHandler(notice, [&](int index) { noticeClicked = index; });
  notice->show();
  key(window.get(), Qt::Key_Escape);
  EXPECT_EQ(noticeClicked, 0);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
}

TEST_F(KeyboardTest, ReturnInAFieldUnderAnAlertPressesTheAlertNotTheField) {
  int returns = 0;
  field(0)->onReturn = [&] { ++returns; };
  ASSERT_TRUE(field(0)->becomeFirstResponder());
  auto* alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("确定退出登录？"), nullptr, QStringLiteral("取消"),
                                  {QStringLiteral("确定")});
  int clicked = -2;
  alert->setClickHandler(alert, [&](int index) { clicked = index; });
  alert->show();
  press(0, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(clicked, 1) << "Return presses the alert's default button";
  EXPECT_EQ(returns, 0) << "the field under the alert does not get the key";
  // With the alert gone the field has its Return again.
  press(0, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(clicked, 1);
}

TEST_F(KeyboardTest, EscapeClosesAModalScreenThatHasACloseButtonOnly) {
  auto* login = new ui::ViewController;
  int closes = 0;
  login->navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(QStringLiteral("关闭"), [&] {
    ++closes;
    login->dismissViewController(true);
  }));
  auto* flow = new ui::NavigationController(login);
  form->presentViewController(flow, true);
  // A pushed screen shows a back button: Escape does not close the flow from there.
  flow->pushViewController(new ui::ViewController, true);
  key(window.get(), Qt::Key_Escape);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(nav->presentedViewController(), flow);
  flow->popViewController(true);
  key(window.get(), Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  // With nothing presented Escape does nothing at all.
  key(window.get(), Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
}

TEST_F(KeyboardTest, APhoneNumberIsPastedAndTypedAsItIs) {
  TextField* phone = field(0);
  phone->setKeyboardType(TextField::KeyboardType::PhonePad);
  ASSERT_TRUE(phone->becomeFirstResponder());
  QApplication::clipboard()->setText(QStringLiteral("138 0000 0000"));
  press(0, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(phone->text(), QStringLiteral("138 0000 0000"));
  press(0, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_EQ(phone->text(), QStringLiteral("138 0000 0000a")) << "a typed key is never dropped in silence";
  press(0, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  EXPECT_EQ(phone->text(), QStringLiteral("138 0000 0000a5"));

  // The same through the field's menu, whose texts are Chinese.
  ASSERT_TRUE(ui::installQtTranslations());
  phone->setText({});
  std::unique_ptr<QMenu> menu(phone->editor()->createStandardContextMenu());
  QAction* paste = nullptr;
  QStringList texts;
  for (QAction* action : menu->actions()) {
    texts << action->text();
    if (action->text().startsWith(QStringLiteral("粘贴"))) paste = action;
  }
  ASSERT_NE(paste, nullptr) << texts.join(QLatin1Char('|')).toStdString();
  paste->trigger();
  EXPECT_EQ(phone->text(), QStringLiteral("138 0000 0000"));
}

}  // namespace
