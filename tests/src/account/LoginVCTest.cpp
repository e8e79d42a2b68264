// The login screen: its one check, refusals, failures, the accepted login
// that stores the session and closes the flow, and the close button.

#include "AccountFixture.h"
#include "account/LoginVC.h"
#include "account/RegVC.h"
#include "ui/navigation/NavigationBar.h"

namespace account_test {
namespace {

// Each test starts logged out with the login screen opened through openLogin; the ASSERT_NE ends
// the test before its body if no LoginVC came up.
class LoginVCTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    login = openLogin<LoginVC>();
    ASSERT_NE(login, nullptr);
  }

  LoginVC* login = nullptr;
};

// The name becomes the test's suffix through the lambda in INSTANTIATE_TEST_SUITE_P; phone and
// password are entered exactly as written, whitespace included.
struct LoginCheckCase {
  const char* name;
  QString phone;
  QString password;
};

class LoginCheckTest : public LoginVCTest, public ::testing::WithParamInterface<LoginCheckCase> {};

// All five cases expect the same single toast, so a field that is empty or holds only spaces or
// tabs fails the one check alike, before any progress indicator or request.
TEST_P(LoginCheckTest, EmptyOrBlankFieldAsksForBothAndSendsNothing) {
  enter(login->txtPhone, GetParam().phone);
  enter(login->txtPwd, GetParam().password);
  tapButton(login->btnLogin);
  EXPECT_EQ(toasts(login->view()), QStringList{"请输入手机号和密码"});
  EXPECT_FALSE(progressShowing(login->view()));
  EXPECT_TRUE(received("phonec_login.do").isEmpty());
  advance(1.0);
  EXPECT_TRUE(toasts(login->view()).isEmpty()) << "the toast goes after 1.0 s";
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginCheckTest,
                         ::testing::Values(LoginCheckCase{"BothEmpty", "", ""},
                                           LoginCheckCase{"PhoneEmpty", "", "123456"},
                                           LoginCheckCase{"PasswordEmpty", "13800000000", ""},
                                           LoginCheckCase{"PhoneSpaces", "   ", "123456"},
                                           LoginCheckCase{"PasswordSpaces", "13800000000", " \t "}),
                         [](const auto& info) { return std::string(info.param.name); });

// The progress indicator is already up right after the tap, before the reply; after the refusal
// nothing was written under user_info in the session file, and the typed texts stay for a retry.
TEST_F(LoginVCTest, RefusedLoginShowsServerTextAndKeepsFieldsAndSession) {
  enter(login->txtPhone, kDemoPhone);
  enter(login->txtPwd, "wrong-password");
  tapButton(login->btnLogin);
  EXPECT_TRUE(progressShowing(login->view()));
  ASSERT_TRUE(waitForReply(login->view()));
  EXPECT_EQ(toasts(login->view()), QStringList{"密码错误"});
  EXPECT_EQ(login->txtPhone->text(), kDemoPhone);
  EXPECT_EQ(login->txtPwd->text(), "wrong-password");
  EXPECT_FALSE(Session::isLoggedIn());
  EXPECT_FALSE(sessionFile().contains("user_info"));
  EXPECT_EQ(loginFlow()->topViewController(), login) << "the login flow stays open";
}

// armFault("http500") makes the next request fail as a transport error, which shows the generic
// network toast rather than any server text, and the flow stays open.
TEST_F(LoginVCTest, TransportFailureShowsNetworkToast) {
  ASSERT_TRUE(armFault("http500"));
  enter(login->txtPhone, kDemoPhone);
  enter(login->txtPwd, kDemoPassword);
  tapButton(login->btnLogin);
  ASSERT_TRUE(waitForReply(login->view()));
  EXPECT_EQ(toasts(login->view()), QStringList{"网络异常"});
  EXPECT_FALSE(Session::isLoggedIn());
  EXPECT_NE(loginFlow(), nullptr);
}

TEST_F(LoginVCTest, AcceptedLoginTrimsAndHashesStoresSessionAndClosesFlow) {
  // Spaces around both texts are removed before the phone is sent and the password hashed.
  enter(login->txtPhone, " 13800000000 ");
  enter(login->txtPwd, " 123456 ");
  tapButton(login->btnLogin);
  ASSERT_TRUE(waitFor([&] { return Session::isLoggedIn(); }));
  settle();
  EXPECT_EQ(loginFlow(), nullptr) << "the flow is dismissed";
  EXPECT_TRUE(toasts(myNav_->topViewController()->view()).isEmpty());

  const QStringList sent = received("phonec_login.do");
  ASSERT_EQ(sent.size(), 1);
  // The "&" proves the trim: the untrimmed " 13800000000 " would have sent "login_name=
  // 13800000000 &" and failed this match.
  EXPECT_TRUE(sent[0].contains("login_name=13800000000&")) << sent[0].toStdString();
  // Besides the login fields, the request carries device_ver and device_ip with these values.
  EXPECT_TRUE(sent[0].contains("device_ver=103")) << sent[0].toStdString();
  EXPECT_TRUE(sent[0].contains("device_ip=127.0.0.1")) << sent[0].toStdString();
  // After the accepted login the stored user info holds the phone and a non-empty user_code.
  EXPECT_EQ(Session::userInfoValue("phone"), kDemoPhone);
  EXPECT_FALSE(Session::userInfoValue("user_code").isEmpty());
}

TEST_F(LoginVCTest, ReturnInThePasswordFieldLogsIn) {
  // Typed as a customer does: the phone, Return to the password, the password, Return.
  ASSERT_TRUE(login->txtPhone->becomeFirstResponder());
  ui::test::typeText(login->txtPhone, kDemoPhone);
  ui::test::pressKey(login->txtPhone, Qt::Key_Return);
  ASSERT_TRUE(login->txtPwd->isFirstResponder()) << "Return in the phone field goes on to the password";
  ui::test::typeText(login->txtPwd, kDemoPassword);
  ui::test::pressKey(login->txtPwd, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return Session::isLoggedIn(); }));
  settle();
  EXPECT_EQ(received("phonec_login.do").size(), 1);
  EXPECT_EQ(loginFlow(), nullptr) << "the flow is dismissed";
}

// Return in the password field runs the same check as the button even when the phone is still
// empty, so nothing is sent.
TEST_F(LoginVCTest, ReturnWithAnEmptyPhoneAsksForItAsTheButtonDoes) {
  ASSERT_TRUE(login->txtPwd->becomeFirstResponder());
  ui::test::typeText(login->txtPwd, kDemoPassword);
  ui::test::pressKey(login->txtPwd, Qt::Key_Return);
  EXPECT_EQ(toasts(login->view()), QStringList{"请输入手机号和密码"});
  EXPECT_TRUE(received("phonec_login.do").isEmpty());
}

TEST_F(LoginVCTest, CloseButtonDismissesAndChangesNothing) {
  enter(login->txtPhone, kDemoPhone);
  // The close button is the navigation item's left bar button; trigger() fires it without a click,
  // and the typed phone is dropped unsent.
  login->navigationItem()->leftBarButtonItem()->trigger();
  settle();
  EXPECT_EQ(loginFlow(), nullptr);
  EXPECT_FALSE(Session::isLoggedIn());
  EXPECT_TRUE(received("phonec_login.do").isEmpty());
}

TEST_F(LoginVCTest, RegisterLinkPushesRegistrationWithThisScreenAsDelegate) {
  login->btnReg_Click();
  settle();
  auto* reg = qobject_cast<RegVC*>(loginFlow()->topViewController());
  ASSERT_NE(reg, nullptr);
  // The static_cast turns login into its RegDelegate base pointer, so the comparison matches what
  // delegate() returns.
  EXPECT_EQ(reg->delegate(), static_cast<RegDelegate*>(login));
  EXPECT_EQ(loginFlow()->viewControllers().size(), 2);
}

// welcomeMessage is static and puts the count in as given; the coupon name is wrapped in ASCII
// double quotes, not full-width ones.
TEST_F(LoginVCTest, WelcomeMessageQuotesCouponsWithAsciiQuotes) {
  EXPECT_EQ(LoginVC::welcomeMessage("42"),
            QStringLiteral("注册成功，您是第42位注册用户，您可以在\"我的优惠券\"中查看赠送的优惠券大礼包"));
}

// What the picture shows: the title, the phone as typed, the password field
// asking for its text (hidden as typed), the button, all on screen.
TEST_F(LoginVCTest, Screenshot) {
  enter(login->txtPhone, kDemoPhone);
  // settle lets layout and focus finish before the checks and the saved picture.
  settle();
  EXPECT_EQ(loginFlow()->navigationBar()->titleText(), "登录");
  EXPECT_EQ(login->txtPhone->text(), kDemoPhone);
  EXPECT_TRUE(login->txtPwd->text().isEmpty());
  EXPECT_EQ(login->txtPwd->placeholder(), "请输入密码");
  EXPECT_TRUE(login->txtPwd->isSecureTextEntry());
  EXPECT_EQ(login->btnLogin->title(), "登录");
  const QWidget* shown[] = {login->txtPhone, login->txtPwd, login->btnLogin};
  for (const QWidget* widget : shown) EXPECT_TRUE(ui::test::shownInside(widget, window_.get()));
  saveWindow("login");
}

}  // namespace
}  // namespace account_test
