// Whole account flows through the app's window against the stand-in server:
// registration with an SMS code, login, avatar and logout, and the rule that
// the customer's password shows nowhere (console log, session file, replies).

#include <QCryptographicHash>
#include <QLineEdit>
#include <QPointer>

#include "AccountFixture.h"
#include "account/LoginVC.h"
#include "account/MyInfoVC.h"
#include "account/RegVC.h"
#include "base/Log.h"
#include "my/MyVC.h"
#include "ui/views/Label.h"

namespace account_test {
namespace {

// Everything logged while alive.
class LogCapture {
 public:
  // The sink lambda appends every logged line until the destructor removes it by its id, so a
  // capture only holds lines logged while it lives.
  LogCapture() : id_(base::addLogSink([this](const QString& line) { lines << line; })) {}
  ~LogCapture() { base::removeLogSink(id_); }
  QString all() const { return lines.join('\n'); }
  QStringList lines;

 private:
  int id_;
};

QString md5(const QString& text) {
  // Lowercase hex MD5 of the UTF-8 text, the form the login request sends as pwd, so the tests
  // look for it as well as the plain password.
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

class AccountFlowsTest : public AccountFixture {
 protected:
  // The My page's "个人中心" row (logged out: the login flow).
  void openPersonalInfo() {
    // The My tab's root must be a MyVC. Row 0 of section 0 opens personal info when logged in and
    // the login flow otherwise, and settle lets the push finish.
    auto* my = qobject_cast<MyVC*>(myNav_->rootViewController());
    ASSERT_NE(my, nullptr);
    my->tableView()->tapRow(ui::IndexPath{0, 0});
    settle();
  }
  void expectSessionOnDisk(const QString& phone) {
    const QJsonObject disk = sessionFile();
    EXPECT_EQ(disk.value("is_login").toString(), "1");
    const QJsonObject info = disk.value("user_info").toObject();
    // Exactly nine keys, each of Session::userInfoKeys a string; "pwd" is present but empty, so no
    // password is written to disk.
    EXPECT_EQ(info.keys().size(), 9);
    for (const QString& key : Session::userInfoKeys())
      EXPECT_TRUE(info.value(key).isString()) << key.toStdString();
    EXPECT_EQ(info.value("pwd").toString(), "");
    EXPECT_EQ(info.value("phone").toString(), phone);
    EXPECT_FALSE(info.value("user_code").toString().isEmpty());
  }
};

TEST_F(AccountFlowsTest, RegistrationWithSmsCodeLogsInAndWelcomesWithRank) {
  const QString phone = "13912345670";
  const QString password = "Orv_pass9";
  LogCapture log;

  openPersonalInfo();
  // loginFlow() is null when no flow opened, so it is checked before topViewController is asked
  // for.
  auto* login = qobject_cast<LoginVC*>(loginFlow() ? loginFlow()->topViewController() : nullptr);
  ASSERT_NE(login, nullptr) << "logged out, the entry opens the login flow";
  tapButton(buttonTitled(login->view(), "没有账号？立即注册"));
  settle();
  auto* reg = qobject_cast<RegVC*>(loginFlow()->topViewController());
  ASSERT_NE(reg, nullptr);

  // The phone typed with spaces around it still registers: the code request
  // and the phone check both use the trimmed text.
  enter(reg->txtName, " 王五 ");
  // The name and phone are typed with surrounding spaces; the sent phone is checked below for the
  // bare number.
  enter(reg->txtPhone, " " + phone + " ");
  tapButton(reg->btnGetVCode);
  ASSERT_TRUE(waitForReply(reg->view()));
  // After the code request's reply, the button must already show its countdown title.
  EXPECT_EQ(reg->btnGetVCode->title(), "59s后重新获取");
  const QString code = smsCode(phone);
  ASSERT_EQ(code.size(), 6);
  enter(reg->txtVCode, code);
  enter(reg->txtPwd, password);
  enter(reg->txtPwdAgain, password);
  tapButton(reg->btnReg);
  // waitFor polls until the session reports a login; settle then lets the login flow close.
  ASSERT_TRUE(waitFor([] { return Session::isLoggedIn(); }));
  settle();

  EXPECT_EQ(loginFlow(), nullptr) << "the whole login flow closes";
  expectSessionOnDisk(phone);
  EXPECT_EQ(Session::userInfoValue("person_name"), "王五");
  const QStringList sent = received("phonec_register.do");
  ASSERT_EQ(sent.size(), 1);
  // The trailing "&" pins where each value ends: the phone must go out trimmed, and other_invite
  // must be present with an empty value, not left out.
  EXPECT_TRUE(sent[0].contains("phone=" + phone + "&")) << sent[0].toStdString();
  EXPECT_TRUE(sent[0].contains("other_invite=&")) << "an empty invitation is sent empty";
  EXPECT_TRUE(sent[0].contains("device_ver=103")) << sent[0].toStdString();

  EXPECT_EQ(topAlert(), nullptr);
  // No alert yet right after login; the welcome only appears once 0.4 s of time has been advanced.
  advance(0.4);
  ui::AlertView* welcome = topAlert();
  ASSERT_NE(welcome, nullptr);
  EXPECT_EQ(welcome->title(), "提示");
  // Any run of digits is accepted as the customer's rank, since the count depends on the server's
  // earlier registrations.
  EXPECT_TRUE(QRegularExpression("^注册成功，您是第[0-9]+位注册用户，您可以在\"我的优惠券\"中查看赠送的优惠券大礼包$")
                  .match(welcome->message())
                  .hasMatch())
      << welcome->message().toStdString();
  EXPECT_EQ(welcome->numberOfButtons(), 1);
  EXPECT_EQ(welcome->buttonTitleAtIndex(0), "确定");

  // The password is nowhere: not in the log, not in the session file.
  EXPECT_FALSE(log.all().contains(password));
  EXPECT_FALSE(log.all().contains(md5(password)));
  EXPECT_FALSE(log.all().contains("valid_code=" + code)) << "nor the SMS code";
  EXPECT_FALSE(sessionFileText().contains(password));
  EXPECT_FALSE(sessionFileText().contains(md5(password)));

  // Welcomed customers can log in again with that password.
  Session::clear();
  loginThroughServer(phone, password);
  EXPECT_EQ(Session::userInfoValue("phone"), phone);
}

TEST_F(AccountFlowsTest, LoginThenPersonalInfoThenLogout) {
  LogCapture log;
  openPersonalInfo();
  auto* login = qobject_cast<LoginVC*>(loginFlow()->topViewController());
  ASSERT_NE(login, nullptr);
  ui::test::typeText(login->txtPhone->editor(), kDemoPhone);
  ui::test::typeText(login->txtPwd->editor(), kDemoPassword);
  EXPECT_EQ(login->txtPhone->text(), kDemoPhone);
  tapButton(login->btnLogin);
  ASSERT_TRUE(waitFor([] { return Session::isLoggedIn(); }));
  settle();
  EXPECT_EQ(loginFlow(), nullptr);
  expectSessionOnDisk(kDemoPhone);

  openPersonalInfo();
  auto* info = qobject_cast<MyInfoVC*>(myNav_->topViewController());
  ASSERT_NE(info, nullptr) << "logged in, the entry opens personal info";
  EXPECT_EQ(info->lblPhone->text(), kDemoPhone);
  EXPECT_EQ(info->lblName->text(), Session::userInfoValue("person_name"));

  // Section 2, row 0 asks for logout. Button 1 of the alert confirms, after which both session
  // keys are gone and the My stack is back to its root.
  info->tableView()->tapRow({2, 0});
  ASSERT_NE(topAlert(), nullptr);
  topAlert()->tapButtonAtIndex(1);
  settle();
  EXPECT_FALSE(sessionFile().contains("is_login"));
  EXPECT_FALSE(sessionFile().contains("user_info"));
  EXPECT_EQ(myNav_->viewControllers().size(), 1);

  EXPECT_FALSE(log.all().contains(md5(kDemoPassword)));
  EXPECT_FALSE(log.all().contains("pwd=" + kDemoPassword));
}

TEST_F(AccountFlowsTest, RefusedLoginKeepsBothFieldsAndStoresNothing) {
  openPersonalInfo();
  auto* login = qobject_cast<LoginVC*>(loginFlow()->topViewController());
  ASSERT_NE(login, nullptr);
  enter(login->txtPhone, "13700000000");
  enter(login->txtPwd, kDemoPassword);
  tapButton(login->btnLogin);
  ASSERT_TRUE(waitForReply(login->view()));
  // A refused login shows only the server's toast: both fields keep their text and nothing is
  // stored.
  EXPECT_EQ(toasts(login->view()), QStringList{"用户不存在"});
  EXPECT_EQ(login->txtPhone->text(), "13700000000");
  EXPECT_EQ(login->txtPwd->text(), kDemoPassword);
  EXPECT_FALSE(sessionFile().contains("is_login"));
}

TEST_F(AccountFlowsTest, ServerRepliesCarryNoPassword) {
  const std::string hash = md5(kDemoPassword).toStdString();
  // A raw request outside the app logs in with the hashed demo password. return_code must be
  // nonzero, the reply's pwd empty, and the hash absent from the whole body.
  auto res = rawGet("/orvn/phonec_login.do?login_name=13800000000&pwd=" + hash +
                    "&device_ver=103&device_info=test&device_ip=127.0.0.1");
  ASSERT_TRUE(res);
  const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
  ASSERT_NE(reply.value("return_code").toInt(), 0);
  EXPECT_EQ(reply.value("return_data").toObject().value("pwd").toString(), "");
  EXPECT_EQ(res->body.find(hash), std::string::npos);
}

}  // namespace
}  // namespace account_test
