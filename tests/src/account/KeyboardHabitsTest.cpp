// Keyboard habits on the real login flow: Escape closes it through its close
// button, and a phone number pasted with spaces goes into the phone field
// (the screen's own checks then decide: here the server is asked).

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include "AccountFixture.h"
#include "account/LoginVC.h"

namespace account_test {
namespace {

class KeyboardHabitsTest : public AccountFixture {};

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(target, &release);
}

TEST_F(KeyboardHabitsTest, EscapeClosesTheLoginFlow) {
  auto* login = openLogin<LoginVC>();
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(login->txtPhone->becomeFirstResponder());
  sendKey(login->txtPhone->editor(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(loginFlow(), nullptr);
}

TEST_F(KeyboardHabitsTest, APastedPhoneNumberWithSpacesIsKeptAndSent) {
  auto* login = openLogin<LoginVC>();
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(login->txtPhone->becomeFirstResponder());
  QApplication::clipboard()->setText(QStringLiteral("138 0000 0000"));
  sendKey(login->txtPhone->editor(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(login->txtPhone->text(), QStringLiteral("138 0000 0000"));
  enter(login->txtPwd, kDemoPassword);
  tapButton(login->btnLogin);
  ASSERT_TRUE(waitForReply(login->view()));
  const QStringList sent = received("phonec_login.do");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent.front().contains(QStringLiteral("login_name=138 0000 0000"))) << sent.front().toStdString();
}

}  // namespace
}  // namespace account_test
