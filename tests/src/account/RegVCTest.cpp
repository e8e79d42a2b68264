// The registration screen: its nine checks in order, the SMS code request
// with the 60-second countdown on the manual clock, and a countdown that
// outlives its screen.

#include <QPointer>

#include "AccountFixture.h"
#include "WindowInput.h"
#include "account/LoginVC.h"
#include "account/RegVC.h"
#include "account/SmsCountdown.h"
#include "http/CurlTransfer.h"
#include "ui/views/Colors.h"

namespace account_test {
namespace {

// Phones that are not registered in the demo data.
const QString kNewPhone = QStringLiteral("13912345678");
const QString kOtherPhone = QStringLiteral("13987654321");

class RegVCTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    login = openLogin<LoginVC>();
    ASSERT_NE(login, nullptr);
    login->btnReg_Click();
    settle();
    reg = qobject_cast<RegVC*>(loginFlow()->topViewController());
    ASSERT_NE(reg, nullptr);
  }

  struct Form {
    QString name, pwd, again, phone, code, invite;
  };
  void fill(const Form& form) {
    enter(reg->txtName, form.name);
    enter(reg->txtPwd, form.pwd);
    enter(reg->txtPwdAgain, form.again);
    enter(reg->txtPhone, form.phone);
    enter(reg->txtVCode, form.code);
    enter(reg->txtInviteCode, form.invite);
  }
  // Asks for a code for `phone` and waits for the answer.
  void requestCode(const QString& phone) {
    enter(reg->txtPhone, phone);
    tapButton(reg->btnGetVCode);
    ASSERT_TRUE(waitForReply(reg->view()));
  }
  QString codeTitle() const { return reg->btnGetVCode->title(); }

  LoginVC* login = nullptr;
  RegVC* reg = nullptr;
};

struct RegCheckCase {
  const char* name;
  QString fullName, pwd, again, phone, code;
  const char* toast;
};

class RegCheckTest : public RegVCTest, public ::testing::WithParamInterface<RegCheckCase> {};

// No code was obtained in these cases, so a form that passes checks 1 to 7
// stops at the phone check.
TEST_P(RegCheckTest, FirstFailingCheckShowsItsToastAndSendsNothing) {
  const RegCheckCase& c = GetParam();
  fill({c.fullName, c.pwd, c.again, c.phone, c.code, ""});
  tapButton(reg->btnReg);
  EXPECT_EQ(toasts(reg->view()), QStringList{QString::fromUtf8(c.toast)});
  EXPECT_TRUE(received("phonec_register.do").isEmpty());
  EXPECT_FALSE(Session::isLoggedIn());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegCheckTest,
    ::testing::Values(
        RegCheckCase{"AllEmpty", "", "", "", "", "", "请输入姓名"},
        RegCheckCase{"NameBlank", "  ", "abc123", "abc123", "13912345678", "123456", "请输入姓名"},
        RegCheckCase{"PasswordEmpty", "张三", "", "", "", "", "请输入密码"},
        RegCheckCase{"AgainBlank", "张三", "abc123", " ", "", "", "请输入确认密码"},
        RegCheckCase{"PhoneEmpty", "张三", "abc123", "abc123", "", "", "请输入手机号"},
        RegCheckCase{"CodeBlank", "张三", "abc123", "abc123", "13912345678", "  ", "请输入验证码"},
        RegCheckCase{"PasswordFiveChars", "张三", "abc12", "abc12", "13912345678", "123456", "密码格式错误"},
        RegCheckCase{"PasswordSeventeenChars", "张三", "abcdefghijklmnopq", "abcdefghijklmnopq", "13912345678",
                     "123456", "密码格式错误"},
        RegCheckCase{"PasswordHyphen", "张三", "abc-123", "abc-123", "13912345678", "123456", "密码格式错误"},
        RegCheckCase{"PasswordsDiffer", "张三", "abc123", "abc124", "13912345678", "123456", "确认密码须与登录密码一致"},
        RegCheckCase{"NoCodeObtained", "张三", "abc123", "abc123", "13912345678", "123456", "手机号错误"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CodeCheckCase {
  const char* name;
  QString phone;
  QString code;
  const char* toast;
};

class RegCodeCheckTest : public RegVCTest, public ::testing::WithParamInterface<CodeCheckCase> {};

// After a code was obtained for kNewPhone.
TEST_P(RegCodeCheckTest, ChecksAgainstTheObtainedCode) {
  requestCode(kNewPhone);
  ASSERT_EQ(reg->codePhone(), kNewPhone);
  const CodeCheckCase& c = GetParam();
  fill({"张三", "abc123", "abc123", c.phone, c.code, ""});
  tapButton(reg->btnReg);
  EXPECT_EQ(toasts(reg->view()), QStringList{QString::fromUtf8(c.toast)});
  EXPECT_TRUE(received("phonec_register.do").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RegCodeCheckTest,
                         ::testing::Values(CodeCheckCase{"OtherPhone", "13987654321", "123456", "手机号错误"},
                                           CodeCheckCase{"CodeFiveChars", "13912345678", "12345", "验证码必须为6位"},
                                           CodeCheckCase{"CodeSevenChars", "13912345678", "1234567", "验证码必须为6位"},
                                           // Six characters as typed, five once trimmed (and five would be sent).
                                           CodeCheckCase{"CodeSpacePlusFive", "13912345678", " 12345", "验证码必须为6位"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegVCTest, EmptyPhoneAsksForItBeforeAnyCodeRequest) {
  enter(reg->txtPhone, "   ");
  tapButton(reg->btnGetVCode);
  EXPECT_EQ(toasts(reg->view()), QStringList{"请输入手机号"});
  EXPECT_TRUE(received("phonec_sendMsg.do").isEmpty());
  EXPECT_EQ(codeTitle(), "获取验证码");
}

TEST_F(RegVCTest, CodeRequestSendsTrimmedPhoneAndCountsDownSixtySeconds) {
  enter(reg->txtPhone, " 13912345678 ");
  tapButton(reg->btnGetVCode);
  EXPECT_TRUE(reg->txtVCode->isFirstResponder()) << "the keyboard moves to the code field";
  ASSERT_TRUE(waitForReply(reg->view()));
  const QStringList sent = received("phonec_sendMsg.do");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0], "phone=13912345678");
  EXPECT_EQ(reg->codePhone(), kNewPhone);
  EXPECT_FALSE(reg->messageId().isEmpty());

  EXPECT_EQ(codeTitle(), "59s后重新获取");
  EXPECT_FALSE(reg->btnGetVCode->isUserInteractionEnabled());
  EXPECT_EQ(reg->btnGetVCode->backgroundColor(), ui::Colors::lightGray());
  advance(1);
  EXPECT_EQ(codeTitle(), "58s后重新获取");
  advance(58);
  EXPECT_EQ(codeTitle(), "0s后重新获取");
  EXPECT_FALSE(reg->btnGetVCode->isUserInteractionEnabled());
  advance(1);
  EXPECT_EQ(codeTitle(), "重新获取");
  EXPECT_TRUE(reg->btnGetVCode->isUserInteractionEnabled());
  EXPECT_EQ(reg->btnGetVCode->backgroundColor(), ui::Colors::accent());
  EXPECT_EQ(reg->btnGetVCode->alpha(), 1.0);
  advance(5);
  EXPECT_EQ(codeTitle(), "重新获取") << "the countdown ran out and stopped";
}

// The customer's way through the window: type the phone, ask for the code;
// the code field has the keyboard once the answer is in, and clicking it (the
// natural next step) keeps it so: the digits typed next land in it.
TEST_F(RegVCTest, CodeFieldTakesClicksAndTypingAfterTheCodeRequest) {
  ui::test::clickInWindow(reg->txtPhone);
  ASSERT_TRUE(reg->txtPhone->isFirstResponder());
  ui::test::typeInWindow(reg->txtPhone, kNewPhone);
  ASSERT_EQ(reg->txtPhone->text(), kNewPhone);
  ui::test::clickInWindow(reg->btnGetVCode);
  ASSERT_TRUE(waitForReply(reg->view()));
  ASSERT_EQ(codeTitle(), "59s后重新获取");
  EXPECT_TRUE(reg->txtVCode->isFirstResponder());
  ui::test::clickInWindow(reg->txtVCode);
  EXPECT_TRUE(reg->txtVCode->isFirstResponder());
  ui::test::typeInWindow(reg->txtVCode, "123456");
  EXPECT_EQ(reg->txtVCode->text(), "123456");
  EXPECT_EQ(reg->txtPhone->text(), kNewPhone);
  // A second click in the field it edits changes nothing either.
  ui::test::clickInWindow(reg->txtVCode);
  ui::test::typeInWindow(reg->txtVCode, "7");
  EXPECT_EQ(reg->txtVCode->text(), "1234567");
}

TEST_F(RegVCTest, ButtonIgnoresTapsWhileCounting) {
  requestCode(kNewPhone);
  advance(10);
  tapButton(reg->btnGetVCode);
  settle();
  EXPECT_FALSE(progressShowing(reg->view()));
  EXPECT_EQ(received("phonec_sendMsg.do").size(), 1);
}

TEST_F(RegVCTest, RefusedCodeRequestShowsServerTextAndStartsNoCountdown) {
  requestCode(kDemoPhone);  // already registered
  EXPECT_EQ(toasts(reg->view()), QStringList{"该手机号已注册"});
  EXPECT_EQ(codeTitle(), "获取验证码");
  EXPECT_TRUE(reg->btnGetVCode->isUserInteractionEnabled());
  EXPECT_EQ(reg->codePhone(), "");
  EXPECT_EQ(reg->messageId(), "");
}

TEST_F(RegVCTest, RefusedCodeRequestKeepsTheEarlierCode) {
  requestCode(kNewPhone);
  const QString firstId = reg->messageId();
  advance(60);
  requestCode(kDemoPhone);
  EXPECT_EQ(toasts(reg->view()).last(), "该手机号已注册");
  EXPECT_EQ(reg->codePhone(), kNewPhone);
  EXPECT_EQ(reg->messageId(), firstId);
}

TEST_F(RegVCTest, FailedCodeRequestShowsNetworkToast) {
  ASSERT_TRUE(armFault("notjson"));
  requestCode(kNewPhone);
  EXPECT_EQ(toasts(reg->view()), QStringList{"网络异常"});
  EXPECT_EQ(codeTitle(), "获取验证码");
}

TEST_F(RegVCTest, CountdownOutlivesTheScreenWithoutKeepingIt) {
  // Other views on screen may keep timers of their own; the countdown's are counted above them,
  // once the other screens' requests are answered (an answer may start a timer).
  ASSERT_TRUE(waitFor([] { return http::CurlTransfer::running() == 0; }));
  settle();
  const std::size_t others = clock_.clock().pendingCount();
  requestCode(kNewPhone);
  QPointer<RegVC> screen(reg);
  QPointer<ui::Button> button(reg->btnGetVCode);
  loginFlow()->popViewController(false);
  settle();
  EXPECT_TRUE(screen.isNull()) << "leaving the screen releases it";
  EXPECT_TRUE(button.isNull());
  EXPECT_GT(clock_.clock().pendingCount(), others) << "the countdown still runs";
  advance(61);  // runs out without touching the gone button
  settle();
  EXPECT_EQ(clock_.clock().pendingCount(), others);
}

TEST_F(RegVCTest, Screenshot) {
  fill({"张三", "abc123", "abc123", kNewPhone, "", "A1B2C3"});
  tapButton(reg->btnGetVCode);
  ASSERT_TRUE(waitForReply(reg->view()));
  advance(14);
  enter(reg->txtVCode, smsCode(kNewPhone));
  advance(1.0);  // the keyboard's field, no toasts left
  saveWindow("register");
  EXPECT_EQ(codeTitle(), "44s后重新获取");
}

}  // namespace
}  // namespace account_test
