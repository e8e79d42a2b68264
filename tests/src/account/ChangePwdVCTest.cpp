// The password screen: its five checks in order on trimmed texts, and the
// change against the server.

#include <QPointer>

#include "AccountFixture.h"
#include "account/ChangePwdVC.h"
#include "account/MyInfoVC.h"
#include "ui/navigation/NavigationBar.h"

namespace account_test {
namespace {

class ChangePwdVCTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    loginThroughServer();
    info = pushMy<MyInfoVC>("myInfoVC");
    pwd = pushMy<ChangePwdVC>("changePwdVC");
    ASSERT_NE(pwd, nullptr);
  }
  void fill(const QString& old, const QString& new1, const QString& new2) {
    enter(pwd->txtOldPwd, old);
    enter(pwd->txtPwd1, new1);
    enter(pwd->txtPwd2, new2);
  }

  MyInfoVC* info = nullptr;
  ChangePwdVC* pwd = nullptr;
};

struct PwdCheckCase {
  const char* name;
  QString old, new1, new2;
  const char* toast;
};

class PwdCheckTest : public ChangePwdVCTest, public ::testing::WithParamInterface<PwdCheckCase> {};

TEST_P(PwdCheckTest, FirstFailingCheckShowsItsToastAndSendsNothing) {
  const PwdCheckCase& c = GetParam();
  fill(c.old, c.new1, c.new2);
  tapButton(pwd->btnSave);
  EXPECT_EQ(toasts(pwd->view()), QStringList{QString::fromUtf8(c.toast)});
  EXPECT_TRUE(received("phonec_resetPwd.do").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PwdCheckTest,
    ::testing::Values(PwdCheckCase{"AllEmpty", "", "", "", "请输入原密码"},
                      PwdCheckCase{"OldSpaces", "   ", "abc123", "abc123", "请输入原密码"},
                      PwdCheckCase{"NewEmpty", "123456", "", "", "请输入新密码"},
                      PwdCheckCase{"AgainSpaces", "123456", "abc123", "  ", "请输入确认密码"},
                      PwdCheckCase{"NewFiveChars", "123456", "abc12", "abc12", "新密码格式错误"},
                      PwdCheckCase{"NewSeventeenChars", "123456", "abcdefghijklmnopq", "abcdefghijklmnopq",
                                   "新密码格式错误"},
                      PwdCheckCase{"NewWithHyphen", "123456", "abc-123", "abc-123", "新密码格式错误"},
                      PwdCheckCase{"NewWithInnerSpace", "123456", "abc 123", "abc 123", "新密码格式错误"},
                      PwdCheckCase{"AgainDiffers", "123456", "abc123", "abc124", "确认密码须与新密码一致"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangePwdVCTest, WrongOldPasswordShowsServerText) {
  fill("654321", "abc123", "abc123");
  tapButton(pwd->btnSave);
  ASSERT_TRUE(waitForReply(pwd->view()));
  EXPECT_EQ(toasts(pwd->view()), QStringList{"原密码错误"});
  EXPECT_EQ(myNav_->topViewController(), pwd);
  EXPECT_EQ(pwd->txtPwd1->text(), "abc123") << "the screen keeps its input";
}

TEST_F(ChangePwdVCTest, ChangeSendsTrimmedHashesAlertsLaterAndStaysLoggedIn) {
  const auto sessionBefore = Session::userInfo();
  // Spaces at the ends of the three texts are removed before checks and hashing.
  fill(" 123456 ", " abc_123 ", "abc_123 ");
  QPointer<ChangePwdVC> screen(pwd);
  tapButton(pwd->btnSave);
  ASSERT_TRUE(waitFor([&] { return screen.isNull() || myNav_->topViewController() != pwd; }));
  settle();
  EXPECT_EQ(myNav_->topViewController(), info) << "the screen pops itself";
  EXPECT_EQ(topAlert(), nullptr);
  advance(0.4);
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->title(), "提示");
  EXPECT_EQ(topAlert()->message(), "修改密码成功");
  EXPECT_EQ(topAlert()->numberOfButtons(), 1);

  EXPECT_TRUE(Session::isLoggedIn());
  EXPECT_EQ(Session::userInfo(), sessionBefore);
  const QStringList sent = received("phonec_resetPwd.do");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].contains("user_code=" + sessionBefore.value("user_code"))) << sent[0].toStdString();

  // The server now takes the new password (as its MD5) and no longer the old one.
  Session::clear();
  loginThroughServer(kDemoPhone, "abc_123");
  EXPECT_TRUE(Session::isLoggedIn());
}

TEST_F(ChangePwdVCTest, ReturnGoesThroughTheFieldsAndInTheLastSavesAsTheButtonDoes) {
  // Typed as a customer does: each password, Return to the next field, and
  // Return after the last one.
  const struct {
    ui::TextField* field;
    QString text;
  } steps[] = {{pwd->txtOldPwd, "123456"}, {pwd->txtPwd1, "abc_123"}, {pwd->txtPwd2, "abc_123"}};
  ASSERT_TRUE(pwd->txtOldPwd->becomeFirstResponder());
  for (const auto& step : steps) {
    ASSERT_TRUE(step.field->isFirstResponder());
    ui::test::typeText(step.field, step.text);
    ui::test::pressKey(step.field, Qt::Key_Return);
  }
  QPointer<ChangePwdVC> screen(pwd);
  ASSERT_TRUE(waitFor([&] { return screen.isNull() || myNav_->topViewController() != pwd; }));
  settle();
  EXPECT_EQ(received("phonec_resetPwd.do").size(), 1);
  EXPECT_EQ(myNav_->topViewController(), info);
  // The password typed into the fields is the one the server now takes.
  Session::clear();
  loginThroughServer(kDemoPhone, "abc_123");
  EXPECT_TRUE(Session::isLoggedIn());
}

TEST_F(ChangePwdVCTest, ReturnInTheLastFieldRunsTheChecksAsTheButtonDoes) {
  enter(pwd->txtOldPwd, "123456");
  enter(pwd->txtPwd1, "abc123");
  ASSERT_TRUE(pwd->txtPwd2->becomeFirstResponder());
  ui::test::typeText(pwd->txtPwd2, "abc124");
  ui::test::pressKey(pwd->txtPwd2, Qt::Key_Return);
  EXPECT_EQ(toasts(pwd->view()), QStringList{"确认密码须与新密码一致"});
  EXPECT_TRUE(received("phonec_resetPwd.do").isEmpty());
}

TEST_F(ChangePwdVCTest, EmptyReplyIsARefusalThatKeepsTheScreen) {
  ASSERT_TRUE(armFault("empty"));
  fill("123456", "abc123", "abc123");
  tapButton(pwd->btnSave);
  ASSERT_TRUE(waitForReply(pwd->view()));
  // An empty body counts as an answer without content: return_code 0, no
  // text, so the toast of the server's text has nothing to show (no empty box).
  EXPECT_TRUE(toasts(pwd->view()).isEmpty());
  EXPECT_EQ(myNav_->topViewController(), pwd);
  EXPECT_EQ(received("phonec_resetPwd.do").size(), 1);
}

TEST_F(ChangePwdVCTest, TransportFailureShowsNetworkToast) {
  ASSERT_TRUE(armFault("html"));
  fill("123456", "abc123", "abc123");
  tapButton(pwd->btnSave);
  ASSERT_TRUE(waitForReply(pwd->view()));
  EXPECT_EQ(toasts(pwd->view()), QStringList{"网络异常"});
}

// What the picture shows: two fields filled (hidden as typed), the third
// asking for the new password again and taking the typing, the button, all on
// screen.
TEST_F(ChangePwdVCTest, Screenshot) {
  fill("123456", "abc123", "");
  pwd->txtPwd2->becomeFirstResponder();
  settle();
  EXPECT_EQ(myNav_->navigationBar()->titleText(), "修改密码");
  EXPECT_EQ(pwd->txtOldPwd->text(), "123456");
  EXPECT_EQ(pwd->txtPwd1->text(), "abc123");
  EXPECT_TRUE(pwd->txtPwd2->text().isEmpty());
  EXPECT_EQ(pwd->txtPwd2->placeholder(), "请再次输入新密码");
  EXPECT_TRUE(pwd->txtPwd2->isFirstResponder());
  const ui::TextField* fields[] = {pwd->txtOldPwd, pwd->txtPwd1, pwd->txtPwd2};
  for (const ui::TextField* field : fields) {
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_TRUE(ui::test::shownInside(field, window_.get()));
  }
  EXPECT_EQ(pwd->btnSave->title(), "确认修改");
  EXPECT_TRUE(ui::test::shownInside(pwd->btnSave, window_.get()));
  saveWindow("password");
}

}  // namespace
}  // namespace account_test
