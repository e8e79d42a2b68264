// Guessing limits: an SMS code stands five wrong tries; a customer's
// password ten wrong ones in a row from one address, logins and password
// changes counted together, and only that address is locked; customer codes
// cannot be enumerated; the stored password is a salted slow hash of what the
// app sends.
#include <QRegularExpression>
#include <QSet>

#include "AccountRoutes.h"
#include "Database.h"
#include "FromAddress.h"
#include "Passwords.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

// A 32-digit lowercase hex string, the form in which the app sends a password; the last tests
// verify the hash stored by registerUser against it, so it is the password registerUser signs up
// with.
constexpr const char* kPwd = "0123456789abcdef0123456789abcdef";
// The exact answer text while a phone is locked at one address; it is compared verbatim, so it
// must change with the server's wording.
const std::string kLocked = "密码错误次数过多，请15分钟后再试";

// login goes through the fixture's own client, so all its wrong tries come from one address and
// share one count; opFrom is used where a second address is needed.
class GuessingLimitsTest : public ServerFixture {
 protected:
  QJsonObject login(const std::string& phone, const std::string& pwd) {
    return op("phonec_login.do", {{"login_name", phone}, {"pwd", pwd}, {"device_ver", "103"}});
  }
  // Reads the database file beside the running server (WAL lets both in).
  QJsonObject userRow(const std::string& phone) {
    // Each call opens its own connection to the file the running server uses, so the test sees
    // what the server has already committed.
    Database db;
    EXPECT_TRUE(db.open(dir_.filePath("data/orvane.db")));
    return db.row("SELECT * FROM users WHERE phone = ?", {QString::fromStdString(phone)});
  }
};

TEST_F(GuessingLimitsTest, SmsCodeIsDeadAfterFiveWrongTries) {
  const std::string phone = "13700000101";
  const QJsonObject sms = op("phonec_sendMsg.do", {{"phone", phone}});
  ASSERT_EQ(code(sms), 1);
  const std::string valid = admin("GET", "/admin/sms", {{"phone", phone}}).value("code").toString().toStdString();
  // Any six digits other than the valid code will do: if the valid code is 000000 the guess is
  // 111111, otherwise 000000.
  const std::string wrong = valid == "000000" ? "111111" : "000000";
  Params p{{"pwd", kPwd}, {"person_name", "甲"}, {"phone", phone}, {"other_invite", ""},
           {"msg_id", sms.value("code").toString().toStdString()}};
  for (int i = 0; i < 5; ++i) {
    p["valid_code"] = wrong;
    EXPECT_EQ(info(op("phonec_register.do", p)), "验证码错误") << i;
  }
  // The sixth try uses the right code and is still refused, so the limit kills the code itself
  // rather than answering "wrong" to each try.
  p["valid_code"] = valid;
  const QJsonObject refused = op("phonec_register.do", p);
  EXPECT_EQ(code(refused), 0);
  EXPECT_EQ(info(refused), "验证码错误次数过多，请重新获取");
  // Logging in with the password the register call carried fails, which shows the refused register
  // made no account.
  EXPECT_EQ(code(login(phone, kPwd)), 0) << "no account was made";

  // A new code starts the count again and works.
  admin("POST", "/admin/clock", {{"offset", "61"}});
  // registerUser asks for a fresh code for the same phone, which is only tried after the clock has
  // been moved 61 seconds on.
  const QJsonObject reg = registerUser(phone);
  EXPECT_EQ(code(reg), 1) << info(reg);
}

// The boundary below SmsCodeIsDeadAfterFiveWrongTries: after four wrong codes the fifth try, with
// the valid code, registers.
TEST_F(GuessingLimitsTest, FourWrongTriesStillLeaveTheCodeUsable) {
  const std::string phone = "13700000102";
  const QJsonObject sms = op("phonec_sendMsg.do", {{"phone", phone}});
  const std::string valid = admin("GET", "/admin/sms", {{"phone", phone}}).value("code").toString().toStdString();
  Params p{{"pwd", kPwd}, {"person_name", "甲"}, {"phone", phone}, {"other_invite", ""},
           {"msg_id", sms.value("code").toString().toStdString()}, {"valid_code", valid == "000000" ? "1" : "0"}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(code(op("phonec_register.do", p)), 0);
  p["valid_code"] = valid;
  EXPECT_EQ(code(op("phonec_register.do", p)), 1);
}

TEST_F(GuessingLimitsTest, TenWrongPasswordsLockTheLoginForFifteenMinutes) {
  const std::string wrong = "ffffffffffffffffffffffffffffffff";
  // Tries one to nine answer a plain wrong password; the tenth wrong one is itself answered with
  // the lock text.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(info(login(kDemoPhone, wrong)), "密码错误") << i;
  const QJsonObject tenth = login(kDemoPhone, wrong);
  EXPECT_EQ(code(tenth), 0);
  EXPECT_EQ(info(tenth), kLocked);
  EXPECT_EQ(info(login(kDemoPhone, kDemoPwd)), kLocked) << "even the right password waits";
  // The lock is per phone: the demo data must hold a second account, 13800000001, with the demo
  // password, and it still signs in from the same address.
  EXPECT_EQ(code(login("13800000001", kDemoPwd)), 1) << "other phones are not locked";

  // The offset is set, not added: 960 below means 16 minutes from now, not 840 plus 960, so the
  // lock ends between 14 and 16 minutes.
  admin("POST", "/admin/clock", {{"offset", "840"}});  // 14 minutes on
  EXPECT_EQ(info(login(kDemoPhone, kDemoPwd)), kLocked);
  admin("POST", "/admin/clock", {{"offset", "960"}});  // 16 minutes on
  EXPECT_EQ(code(login(kDemoPhone, kDemoPwd)), 1);
}

TEST_F(GuessingLimitsTest, AStrangerCannotLockACustomerOut) {
  const std::string wrong = "ffffffffffffffffffffffffffffffff";
  const char* stranger = "127.0.0.2";
  const Params guess{{"login_name", kDemoPhone}, {"pwd", wrong}, {"device_ver", "103"}};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(info(opFrom(server_->port(), stranger, "phonec_login.do", guess)), "密码错误") << i;
  EXPECT_EQ(info(opFrom(server_->port(), stranger, "phonec_login.do", guess)), kLocked);
  const Params right{{"login_name", kDemoPhone}, {"pwd", kDemoPwd}, {"device_ver", "103"}};
  EXPECT_EQ(info(opFrom(server_->port(), stranger, "phonec_login.do", right)), kLocked) << "the stranger's address waits";

  const QJsonObject own = login(kDemoPhone, kDemoPwd);
  EXPECT_EQ(code(own), 1) << "the customer's own address signs in: " << info(own);
  // One wrong try from the customer's address gives a plain wrong answer, so its count is 1, not
  // 11 from the stranger's tries.
  EXPECT_EQ(info(login(kDemoPhone, wrong)), "密码错误") << "and has a count of its own";
  EXPECT_EQ(info(opFrom(server_->port(), stranger, "phonec_login.do", right)), kLocked)
      << "the customer's success does not free the stranger's address";
}

// Five wrong logins plus four wrong old passwords make nine; the fifth wrong change is the tenth
// try and locks, so both endpoints feed one count per address.
TEST_F(GuessingLimitsTest, PasswordChangesCountWrongOldPasswordsWithTheLogin) {
  const std::string wrong = "ffffffffffffffffffffffffffffffff";
  const std::string fresh = "0123456789abcdef0123456789abcdef";
  const auto change = [&](const std::string& old) {
    return op("phonec_resetPwd.do", {{"user_code", kDemoUser}, {"pwd", old}, {"new_pwd", fresh}});
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(info(login(kDemoPhone, wrong)), "密码错误") << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(info(change(wrong)), "原密码错误") << i;
  const QJsonObject tenth = change(wrong);
  EXPECT_EQ(code(tenth), 0);
  EXPECT_EQ(info(tenth), kLocked);
  EXPECT_EQ(info(change(kDemoPwd)), kLocked) << "even the right old password waits";
  // The lock raised by password changes also stops logins from the same address.
  EXPECT_EQ(info(login(kDemoPhone, kDemoPwd)), kLocked) << "and so does the login from this address";

  // Elsewhere the password is still the old one, and the customer changes it.
  EXPECT_EQ(code(opFrom(server_->port(), "127.0.0.3", "phonec_login.do",
                        {{"login_name", kDemoPhone}, {"pwd", kDemoPwd}, {"device_ver", "103"}})),
            1);
  const QJsonObject changed = opFrom(server_->port(), "127.0.0.3", "phonec_resetPwd.do",
                                     {{"user_code", kDemoUser}, {"pwd", kDemoPwd}, {"new_pwd", fresh}});
  EXPECT_EQ(code(changed), 1) << info(changed);

  admin("POST", "/admin/clock", {{"offset", "960"}});  // 16 minutes on
  EXPECT_EQ(code(login(kDemoPhone, fresh)), 1);
}

// Nine wrong, one right, then nine wrong again: had the success not cleared the count, the first
// try of the second nine would be the tenth and lock.
TEST_F(GuessingLimitsTest, ASuccessStartsTheCountAgain) {
  const std::string wrong = "ffffffffffffffffffffffffffffffff";
  for (int i = 0; i < 9; ++i) login(kDemoPhone, wrong);
  ASSERT_EQ(code(login(kDemoPhone, kDemoPwd)), 1);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(info(login(kDemoPhone, wrong)), "密码错误") << i;
  EXPECT_EQ(code(login(kDemoPhone, kDemoPwd)), 1);
}

TEST_F(GuessingLimitsTest, NewCustomerCodesAreRandomAndTheDemoCodeStays) {
  ASSERT_EQ(code(login(kDemoPhone, kDemoPwd)), 1);
  EXPECT_EQ(login(kDemoPhone, kDemoPwd).value("return_data").toObject().value("code").toString().toStdString(),
            kDemoUser);
  QSet<QString> codes;
  for (int i = 0; i < 3; ++i) {
    const QJsonObject reg = registerUser("1370000020" + std::to_string(i));
    ASSERT_EQ(code(reg), 1) << info(reg);
    const QString userCode = reg.value("return_data").toObject().value("code").toString();
    // New codes are U and twelve digits or capital letters, and three of them are distinct.
    EXPECT_TRUE(QRegularExpression("^U[0-9A-Z]{12}$").match(userCode).hasMatch()) << userCode.toStdString();
    codes.insert(userCode);
  }
  EXPECT_EQ(codes.size(), 3);
  // Short numbered codes are answered as unknown users.
  for (const char* guess : {"U1004", "U1005", "U1006"})
    EXPECT_EQ(info(op("phonec_getBeanIntegral.do", {{"user_code", guess}})), "用户不存在") << guess;
}

TEST_F(GuessingLimitsTest, TheStoredPasswordIsASaltedHashNotTheMd5) {
  ASSERT_EQ(code(registerUser("13700000301")), 1);
  ASSERT_EQ(code(registerUser("13700000302")), 1);
  const QString a = userRow("13700000301").value("pwd").toString();
  const QString b = userRow("13700000302").value("pwd").toString();
  // The stored text carries the scheme name, never holds the hex the app sent, and differs between
  // two users with the same password.
  EXPECT_TRUE(a.startsWith("pbkdf2-sha256$")) << a.toStdString();
  EXPECT_FALSE(a.contains(kPwd));
  EXPECT_NE(a, b) << "the same password, each with its own salt";
  EXPECT_TRUE(Passwords::verify(kPwd, a));
  EXPECT_TRUE(Passwords::verify(QString(kPwd).toUpper(), a)) << "the hex digits' case does not matter";
  // Changing only the last hex digit fails, so verify compares the whole password.
  EXPECT_FALSE(Passwords::verify("0123456789abcdef0123456789abcdee", a));
  EXPECT_FALSE(Passwords::verify(a, a)) << "the stored text is not a password";
  const QString demo = userRow(kDemoPhone).value("pwd").toString();
  // The demo account starts from the MD5 text in DemoData, yet its row holds a hash.
  EXPECT_FALSE(demo.contains(DemoData::kPasswordMd5));
  EXPECT_EQ(code(login(kDemoPhone, kDemoPwd)), 1);
}

TEST_F(GuessingLimitsTest, PasswordsStoredByAnOlderVersionAreHashedAtStart) {
  server_->stop();
  {
    Database db;
    ASSERT_TRUE(db.open(dir_.filePath("data/orvane.db")));
    // exec returns the number of rows changed; 1 shows the demo row exists and now holds the bare
    // MD5 text, and the inner block closes this connection before the server restarts.
    ASSERT_EQ(db.exec("UPDATE users SET pwd = ? WHERE phone = ?", {QString(DemoData::kPasswordMd5), QString(DemoData::kPhone)}), 1);
  }
  Options options;
  options.dbPath = dir_.filePath("data/orvane.db").toStdString();
  server_ = std::make_unique<Server>(options);
  ASSERT_TRUE(server_->start());
  // The client is rebuilt because the new server may listen on another port.
  client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  // The MD5 text was replaced by a hash during start, before any login, and the login still works.
  EXPECT_TRUE(Passwords::isHash(userRow(kDemoPhone).value("pwd").toString()));
  EXPECT_EQ(code(login(kDemoPhone, kDemoPwd)), 1);
}

}  // namespace
}  // namespace server::test
