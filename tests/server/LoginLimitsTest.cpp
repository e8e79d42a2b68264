// Password checks under load: one peer address may make `burst` of them at
// once, logins and password changes together, then is refused with the usual
// envelope while other addresses log in; the password check runs outside the
// write transaction, yet concurrent wrong passwords are all counted and lock
// the phone for that address as they would one after another.
#include <QJsonDocument>

#include <thread>
#include <vector>

#include "AccountRoutes.h"
#include "RawConnection.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

// The wrong password sent in every failed attempt below. Each attempt is one password check
// counted against the sending address.
const std::string kWrong = "ffffffffffffffffffffffffffffffff";

class LoginLimitsTest : public ServerFixture {
 protected:
  LoginLimitsTest() {
    // With a burst of 3 and one token per thousand seconds, the fourth password check from one
    // address within a test is refused.
    logins_.burst = 3;
    logins_.perSecond = 0.001;  // no refill within the test
  }
  Params loginParams(const std::string& pwd) {
    return {{"login_name", kDemoPhone}, {"pwd", pwd}, {"device_ver", "103"}};
  }
  QJsonObject login(const std::string& pwd) { return op("phonec_login.do", loginParams(pwd)); }
  // A login from another peer address.
  QJsonObject loginFrom(const char* source, const std::string& pwd) {
    // The connection comes from `source`, so the server counts its checks against that address and
    // not 127.0.0.1.
    const int fd = connectTo(server_->port(), source);
    EXPECT_GE(fd, 0) << source;
    // On a failed connect the caller gets an empty object, and its code() check then fails.
    if (fd < 0) return {};
    const std::string request = "GET /orvn/phonec_login.do" + query(loginParams(pwd)) +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    EXPECT_TRUE(sendText(fd, request));
    const std::string answer = receiveAnswers(fd);
    std::string body;
    // Connection: close makes the server end the connection after its reply, so reading until recv
    // returns 0 or an error collects the whole body.
    for (;;) {  // the rest of the body, up to the close
      char buf[4096];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      body.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    const std::string all = answer + body;
    // The JSON body follows the first blank line. If there is none, the whole text is parsed,
    // which yields an empty object.
    const size_t start = all.find("\r\n\r\n");
    return QJsonDocument::fromJson(QByteArray::fromStdString(all.substr(start == std::string::npos ? 0 : start + 4)))
        .object();
  }
  QJsonObject changePwd(const std::string& old, const std::string& fresh) {
    return op("phonec_resetPwd.do", {{"user_code", kDemoUser}, {"pwd", old}, {"new_pwd", fresh}});
  }
};

TEST_F(LoginLimitsTest, OneAddressIsRefusedBeyondItsBurstAndOthersAreNot) {
  // Three wrong passwords use up the burst. The fourth check is refused even though its password
  // is right.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(info(login(kWrong)), "密码错误") << i;
  const QJsonObject refused = login(kDemoPwd);
  EXPECT_EQ(code(refused), 0);
  EXPECT_EQ(info(refused), AccountRoutes::kTooManyLogins);

  const QJsonObject other = loginFrom("127.0.0.2", kDemoPwd);
  EXPECT_EQ(code(other), 1) << "another address logs in: " << info(other);
  EXPECT_EQ(info(login(kDemoPwd)), AccountRoutes::kTooManyLogins) << "the first address is still refused";
  // Only password checks are limited, so the price query from the refused address still gets code
  // 1.
  EXPECT_EQ(code(op("phonec_getOilPrice.do")), 1) << "other operations of that address are answered";
}

TEST_F(LoginLimitsTest, PasswordChangesShareTheAddressLimitOfLogins) {
  const std::string fresh = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(info(login(kWrong)), "密码错误");
  // Logins and password changes draw on one budget: wrong login, wrong change and wrong login make
  // three checks.
  EXPECT_EQ(info(changePwd(kWrong, fresh)), "原密码错误");
  EXPECT_EQ(info(login(kWrong)), "密码错误");
  // This fourth check is a change with the right old password, and it is refused with the busy
  // reply.
  const QJsonObject refused = changePwd(kDemoPwd, fresh);
  EXPECT_EQ(code(refused), 0);
  EXPECT_EQ(info(refused), "系统繁忙，请稍后再试");
  EXPECT_EQ(info(login(kDemoPwd)), AccountRoutes::kTooManyLogins);
  // A login with the old password from another address still succeeds, which shows the refused
  // change wrote nothing.
  EXPECT_EQ(code(loginFrom("127.0.0.2", kDemoPwd)), 1) << "the password was not changed";
}

class ConcurrentLoginTest : public ServerFixture {};

TEST_F(ConcurrentLoginTest, ConcurrentWrongPasswordsAreAllCountedAndLockThePhone) {
  // One client per allowed try, so together they send exactly kLoginTries wrong passwords at once.
  constexpr int kClients = AccountRoutes::kLoginTries;
  std::vector<std::string> infos(kClients);
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i) {
    threads.emplace_back([&, i] {
      httplib::Client client("127.0.0.1", server_->port());
      client.set_read_timeout(30, 0);
      auto res = client.Get("/orvn/phonec_login.do" +
                            query({{"login_name", kDemoPhone}, {"pwd", kWrong}, {"device_ver", "103"}}));
      // A request that fails leaves its slot empty, and the check below then reports it.
      if (res) infos[i] = QJsonDocument::fromJson(QByteArray::fromStdString(res->body))
                              .object().value("return_info").toString().toStdString();
    });
  }
  for (auto& t : threads) t.join();
  int locked = 0;
  for (const std::string& text : infos) {
    EXPECT_TRUE(text == "密码错误" || text == AccountRoutes::kLockedInfo) << text;
    locked += text == AccountRoutes::kLockedInfo ? 1 : 0;
  }
  EXPECT_GE(locked, 1) << "the tenth wrong password locks the phone";
  // The right password is still refused as locked, which holds only if every concurrent wrong
  // attempt was counted.
  EXPECT_EQ(info(op("phonec_login.do", {{"login_name", kDemoPhone}, {"pwd", kDemoPwd}})), AccountRoutes::kLockedInfo)
      << "no wrong password was lost";
}

}  // namespace
}  // namespace server::test
