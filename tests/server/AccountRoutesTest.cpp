/*
 * Exercises the account operations through the fixture's op helper: login, sending an SMS
 * verification code, registration, invite codes and password reset. Each reply is judged by its
 * code, where 1 means success and 0 a refusal, and by its info message. The admin routes stand in
 * for the phone: /admin/sms reads back the six-digit code a sendMsg produced, and /admin/clock
 * moves the server's clock past the rate limit or the expiry. Registration needs a sendMsg first,
 * whose reply's "code" field is the msg_id that must go with that code. Balances and ranks assume
 * the demo accounts the fixture seeds.
 */
#include <QRegularExpression>

#include "ServerFixture.h"

namespace server::test {
namespace {

class AccountRoutesTest : public ServerFixture {};


// A login answers with the user record but an empty pwd. The demo account holds 100 in "bean" and
// has no "gold_bean", the opposite of a freshly registered account below.
TEST_F(AccountRoutesTest, LoginAnswersTheDemoAccountWithoutItsPassword) {
  const QJsonObject reply = op("phonec_login.do", {{"login_name", kDemoPhone}, {"pwd", kDemoPwd}, {"device_ver", "103"},
                                                   {"device_info", "x86_64"}, {"device_ip", "10.0.0.1"}});
  ASSERT_EQ(code(reply), 1) << info(reply);
  const QJsonObject user = reply.value("return_data").toObject();
  EXPECT_EQ(user.value("code").toString().toStdString(), kDemoUser);
  EXPECT_EQ(user.value("pwd").toString(), "");
  EXPECT_EQ(user.value("phone").toString().toStdString(), kDemoPhone);
  EXPECT_EQ(user.value("bean").toInt(), 100);
  EXPECT_FALSE(user.contains("gold_bean"));
  EXPECT_TRUE(user.value("cover").toString().endsWith("/orvn/img_small/avatar_1.jpg"));
  // Only the presence of these keys is checked, not their values.
  for (const char* key : {"balance", "person_name", "login_name", "integral", "rank"}) EXPECT_TRUE(user.contains(key)) << key;
}

// An unknown or empty login name gives "用户不存在" (user does not exist) whatever the password. A
// known phone with any wrong value, whether a 32-hex-digit one, an empty one or a short one, gives
// "密码错误" (wrong password).
TEST_F(AccountRoutesTest, LoginRefusals) {
  const struct {
    std::string name, pwd, message;
  } cases[] = {
      {"13999999999", kDemoPwd, "用户不存在"},
      {"", kDemoPwd, "用户不存在"},
      {kDemoPhone, "e10adc3949ba59abbe56e057f20f883f", "密码错误"},
      {kDemoPhone, "", "密码错误"},
      {kDemoPhone, "123456", "密码错误"},
  };
  for (const auto& c : cases) {
    const QJsonObject reply = op("phonec_login.do", {{"login_name", c.name}, {"pwd", c.pwd}, {"device_ver", "103"},
                                                     {"device_info", ""}, {"device_ip", ""}});
    EXPECT_EQ(code(reply), 0) << c.name << " / " << c.pwd;
    EXPECT_EQ(info(reply), c.message);
    // A refused login carries no return_data at all, so no part of the user record comes back.
    EXPECT_FALSE(reply.contains("return_data"));
  }
}

TEST_F(AccountRoutesTest, SmsThenRegistrationCreatesAnAccountWithGifts) {
  const QJsonObject sms = op("phonec_sendMsg.do", {{"phone", "13700000001"}});
  ASSERT_EQ(code(sms), 1);
  EXPECT_EQ(sms.value("phone").toString(), "13700000001");
  // The reply's "code" is the message id to send back on registration. The six digits themselves
  // are read through /admin/sms.
  const QString msgId = sms.value("code").toString();
  ASSERT_FALSE(msgId.isEmpty());
  const QJsonObject last = admin("GET", "/admin/sms", {{"phone", "13700000001"}});
  EXPECT_EQ(last.value("msg_id").toString(), msgId);
  // The stored verification code is exactly six digits.
  EXPECT_TRUE(QRegularExpression("^[0-9]{6}$").match(last.value("code").toString()).hasMatch());

  const QJsonObject reply = op("phonec_register.do", {{"pwd", "0123456789abcdef0123456789abcdef"}, {"person_name", "张三"},
                                                      {"phone", "13700000001"}, {"other_invite", ""}, {"device_ver", "103"},
                                                      {"msg_id", msgId.toStdString()},
                                                      {"valid_code", last.value("code").toString().toStdString()}});
  ASSERT_EQ(code(reply), 1) << info(reply);
  const QJsonObject user = reply.value("return_data").toObject();
  EXPECT_EQ(user.value("pwd").toString(), "");
  // A new account gets 30 in "gold_bean" and no "bean" field.
  EXPECT_EQ(user.value("gold_bean").toInt(), 30);
  EXPECT_FALSE(user.contains("bean"));
  EXPECT_EQ(user.value("rank").toInt(), 4);  // three demo accounts before
  EXPECT_EQ(user.value("person_name").toString(), "张三");
  const std::string newCode = user.value("code").toString().toStdString();
  // The new account already has two entries in its list of usable cards.
  EXPECT_EQ(list("phonec_queryOwncardsUseful.do", {{"user_code", newCode}}).size(), 2);
  // The first balance equals the gold_bean gift of 30 and the second starts at 0.
  EXPECT_EQ(balances(newCode), std::make_pair(qint64(30), qint64(0)));

  // Logging in with the registration's phone and password must reach the same user code, which
  // proves the account was stored.
  const QJsonObject login = op("phonec_login.do", {{"login_name", "13700000001"}, {"pwd", "0123456789abcdef0123456789abcdef"},
                                                   {"device_ver", "103"}, {"device_info", ""}, {"device_ip", ""}});
  EXPECT_EQ(code(login), 1);
  EXPECT_EQ(login.value("return_data").toObject().value("code").toString().toStdString(), newCode);
}

TEST_F(AccountRoutesTest, SmsRefusals) {
  // A five-digit number, an empty one and one ending in a letter all fail the format check with
  // "手机号码格式不正确". An already registered phone gives "该手机号已注册" instead.
  EXPECT_EQ(info(op("phonec_sendMsg.do", {{"phone", "12345"}})), "手机号码格式不正确");
  EXPECT_EQ(info(op("phonec_sendMsg.do", {{"phone", ""}})), "手机号码格式不正确");
  EXPECT_EQ(info(op("phonec_sendMsg.do", {{"phone", kDemoPhone}})), "该手机号已注册");
  const QJsonObject refused = op("phonec_sendMsg.do", {{"phone", "1370000000a"}});
  EXPECT_EQ(code(refused), 0);
  // Even a refusal keeps the phone and code keys in the reply.
  EXPECT_TRUE(refused.contains("phone"));
  EXPECT_TRUE(refused.contains("code"));
}

// A phone may get one SMS per minute. The limit is per phone, and moving the clock 61 s, just past
// the 60 s window, lets the same phone send again.
TEST_F(AccountRoutesTest, OneSmsPerPhonePerMinute) {
  ASSERT_EQ(code(op("phonec_sendMsg.do", {{"phone", "13700000002"}})), 1);
  const QJsonObject again = op("phonec_sendMsg.do", {{"phone", "13700000002"}});
  EXPECT_EQ(code(again), 0);
  EXPECT_EQ(info(again), "验证码发送过于频繁，请稍后再试");
  EXPECT_EQ(code(op("phonec_sendMsg.do", {{"phone", "13700000003"}})), 1) << "another phone is not limited";
  admin("POST", "/admin/clock", {{"offset", "61"}});
  EXPECT_EQ(code(op("phonec_sendMsg.do", {{"phone", "13700000002"}})), 1);
}

// Each case overrides one parameter of registerUser's otherwise good registration and expects that
// message. Both the wrong code and the unknown msg_id give the same "验证码错误".
TEST_F(AccountRoutesTest, RegistrationRefusals) {
  const struct {
    const char* label;
    Params overrides;
    const char* message;
  } cases[] = {
      {"wrong code", {{"valid_code", "xxxxxx"}}, "验证码错误"},
      {"unknown message", {{"msg_id", "999"}}, "验证码错误"},
      {"blank password", {{"pwd", " "}}, "密码不能为空"},
      {"blank name", {{"person_name", "  "}}, "请输入姓名"},
      {"bad phone", {{"phone", "1380000"}}, "手机号码格式不正确"},
      {"taken phone", {{"phone", kDemoPhone}}, "该手机号已注册"},
      {"unknown invite", {{"other_invite", "U9999"}}, "邀请码不存在"},
  };
  // Each case gets its own phone: 13700000110, 13700000111, up to 13700000116. Those numbers
  // collide with no other test's phone.
  int n = 10;
  for (const auto& c : cases) {
    const std::string phone = "137000001" + std::to_string(n++);
    const QJsonObject reply = registerUser(phone, c.overrides);
    EXPECT_EQ(code(reply), 0) << c.label;
    EXPECT_EQ(info(reply), c.message) << c.label;
    // A login with the case's own phone must fail. In the taken-phone case that is the generated
    // phone, not the demo one.
    EXPECT_EQ(code(op("phonec_login.do", {{"login_name", phone}, {"pwd", "0123456789abcdef0123456789abcdef"}})), 0)
        << c.label << ": no account was made";
  }
}

// Moving the clock 601 s ahead, one second past ten minutes, gives "验证码已过期" (code expired).
// Setting the offset back to 0 lets the same msg_id and code register, so the expired attempt used
// nothing up.
TEST_F(AccountRoutesTest, SmsCodeExpiresAfterTenMinutes) {
  const QJsonObject sms = op("phonec_sendMsg.do", {{"phone", "13700000020"}});
  const std::string valid = admin("GET", "/admin/sms", {{"phone", "13700000020"}}).value("code").toString().toStdString();
  admin("POST", "/admin/clock", {{"offset", "601"}});
  const Params params{{"pwd", "0123456789abcdef0123456789abcdef"}, {"person_name", "甲"}, {"phone", "13700000020"},
                      {"other_invite", ""}, {"device_ver", "103"}, {"msg_id", sms.value("code").toString().toStdString()},
                      {"valid_code", valid}};
  EXPECT_EQ(info(op("phonec_register.do", params)), "验证码已过期");
  admin("POST", "/admin/clock", {{"offset", "0"}});
  EXPECT_EQ(code(op("phonec_register.do", params)), 1);
}

TEST_F(AccountRoutesTest, InvitationGivesTheInviterBeans) {
  const QJsonObject reply = registerUser("13700000030", {{"other_invite", kDemoUser}});
  ASSERT_EQ(code(reply), 1) << info(reply);
  // The demo account's first balance goes from the 100 seen at login to 120, so naming an inviter
  // gives the inviter 20.
  EXPECT_EQ(balances().first, 120);
}

TEST_F(AccountRoutesTest, TheInvitePageHandsOutAnInviteCodeThatRegistrationTakes) {
  // The code shown on the invite page: the customer's own, the same each
  // time, another customer's different, and never the user code.
  const auto shownCode = [this](const std::string& user) {
    auto res = get("/orvn/phone_toIosInvite.do", {{"user_code", user}});
    EXPECT_TRUE(res && res->status == 200);
    const std::string body = res ? res->body : std::string();
    EXPECT_EQ(body.find(user), std::string::npos) << "the user code is not on the page";
    // The code is captured as the text inside the element with id="code".
    const QRegularExpression shown("id=\"code\"[^>]*>([^<]*)<");
    return shown.match(QString::fromStdString(body)).captured(1);
  };
  const QString mine = shownCode(kDemoUser);
  // The code is eight characters drawn from 2-9 and capital letters without I, L, O and U, so no
  // 0/O or 1/I/L mix-up can occur.
  EXPECT_TRUE(QRegularExpression("^[2-9A-HJKMNP-TV-Z]{8}$").match(mine).hasMatch()) << mine.toStdString();
  EXPECT_EQ(shownCode(kDemoUser), mine);
  const QJsonObject friendReply = registerUser("13700000031");
  ASSERT_EQ(code(friendReply), 1) << info(friendReply);
  const std::string friendCode = friendReply.value("return_data").toObject().value("code").toString().toStdString();
  ASSERT_FALSE(friendCode.empty());
  EXPECT_NE(shownCode(friendCode), mine);

  // Typed by a new customer, in small letters with blanks around: the inviter gets his beans.
  const QJsonObject reply = registerUser("13700000032", {{"other_invite", " " + mine.toLower().toStdString() + " "}});
  ASSERT_EQ(code(reply), 1) << info(reply);
  EXPECT_EQ(balances().first, 120);
  // A code nobody has is refused.
  const QJsonObject unknown = registerUser("13700000033", {{"other_invite", "ZZZZZZZZ"}});
  EXPECT_EQ(code(unknown), 0);
  EXPECT_EQ(info(unknown), "邀请码不存在");
}

TEST_F(AccountRoutesTest, ResetPasswordChangesTheLogin) {
  const std::string newPwd = "fcea920f7412b5da7be0cf42b8c93759";
  // The refusals come first: a wrong old password ("原密码错误"), an unknown or empty user code, and a
  // blank new password ("新密码不能为空"). None of them may change the password, or the successful reset
  // below would fail.
  EXPECT_EQ(info(op("phonec_resetPwd.do", {{"user_code", kDemoUser}, {"pwd", "00"}, {"new_pwd", newPwd}})), "原密码错误");
  EXPECT_EQ(info(op("phonec_resetPwd.do", {{"user_code", "nobody"}, {"pwd", kDemoPwd}, {"new_pwd", newPwd}})), "用户不存在");
  EXPECT_EQ(info(op("phonec_resetPwd.do", {{"user_code", ""}, {"pwd", kDemoPwd}, {"new_pwd", newPwd}})), "用户不存在");
  EXPECT_EQ(info(op("phonec_resetPwd.do", {{"user_code", kDemoUser}, {"pwd", kDemoPwd}, {"new_pwd", " "}})), "新密码不能为空");
  ASSERT_EQ(code(op("phonec_resetPwd.do", {{"user_code", kDemoUser}, {"pwd", kDemoPwd}, {"new_pwd", newPwd}})), 1);
  // After the reset the old password no longer logs in and the new one does.
  EXPECT_EQ(code(op("phonec_login.do", {{"login_name", kDemoPhone}, {"pwd", kDemoPwd}})), 0);
  EXPECT_EQ(code(op("phonec_login.do", {{"login_name", kDemoPhone}, {"pwd", newPwd}})), 1);
}

}  // namespace
}  // namespace server::test
