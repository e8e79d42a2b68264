// What the server refuses before it stores anything: coordinates off the
// globe, over-long texts or texts with control characters, passwords that are
// not an MD5, other methods than an operation's own; and what it logs.
#include <sys/socket.h>
#include <unistd.h>

#include <QDateTime>

#include "RawConnection.h"
#include "RequestLog.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

// Adds nothing to ServerFixture; the tests use its server_, client_ and request helpers.
class ValidationTest : public ServerFixture {};

// 7000 characters, far beyond the 64-character order code that the same test accepts; sent as an
// order code too long to store.
const std::string kLong(7000, '6');

// Each case spoils one field of an otherwise valid order and expects code 0 with that field's own
// message. Afterwards the user's order list must still be empty, so no refused order was stored.
TEST_F(ValidationTest, OrdersWithBadValuesAreRefusedAndNothingIsStored) {
  const struct {
    const char* label;
    Params overrides;
    const char* message;
  } cases[] = {
      {"latitude 1e308", {{"lat", "1e308"}}, "请选择加油地址"},
      {"latitude 90.5", {{"lat", "90.5"}}, "请选择加油地址"},
      {"longitude -180.01", {{"lng", "-180.01"}}, "请选择加油地址"},
      {"longitude nan", {{"lng", "nan"}}, "请选择加油地址"},
      {"7 KB code", {{"order_code", kLong}}, "订单编号格式不正确"},
      {"code with CR LF", {{"order_code", "61\r\n23"}}, "订单编号格式不正确"},
      {"code with NUL", {{"order_code", std::string("61\0" "23", 5)}}, "订单编号格式不正确"},
      {"address with a tab", {{"addr", "文三路\t1号"}}, "地址格式不正确"},
      {"address too long", {{"addr", std::string(201, 'a')}}, "地址格式不正确"},
      {"remark with ESC", {{"remark", "\x1b[2J"}}, "备注不能超过200个字且不能含有特殊字符"},
      {"remark too long", {{"remark", std::string(201, 'r')}}, "备注不能超过200个字且不能含有特殊字符"},
  };
  for (const auto& c : cases) {
    Params p = c.overrides;
    // A case that overrides order_code also passes it as the code argument of placeOrder; every
    // other case uses 6500.
    const std::string orderCode = p.count("order_code") ? p["order_code"] : "6500";
    const QJsonObject reply = placeOrder(orderCode, p);
    EXPECT_EQ(code(reply), 0) << c.label;
    EXPECT_EQ(info(reply), c.message) << c.label;
  }
  // None of the eleven refusals left an order behind.
  EXPECT_EQ(list("phonec_queryUserOrder.do", {{"state", "-1"}, {"page", "1"}, {"user_code", kDemoUser}}).size(), 0);
  // The limits themselves are accepted.
  EXPECT_EQ(code(placeOrder("6501", {{"lat", "-90"}, {"lng", "180"}, {"remark", std::string(200, 'r')}})), 1);
  // 64 characters are accepted and 7000 are not, so the limit on order codes lies somewhere from
  // 64 to 6999.
  EXPECT_EQ(code(placeOrder(std::string(64, '6'))), 1);
}

// Each bad address differs from the good one in one field only. Then a rating whose notes hold a
// control character is refused, and the same rating without it is accepted.
TEST_F(ValidationTest, AddressesAndRatingsCheckTheirTexts) {
  const Params good{{"user_code", kDemoUser}, {"lng", "120.1"}, {"lat", "30.2"}, {"addr", "文三路1号"}, {"remark", ""}};
  const struct {
    const char* label;
    Params overrides;
  } bad[] = {{"latitude", {{"lat", "1e308"}}},
             {"longitude", {{"lng", "181"}}},
             {"address with LF", {{"addr", "a\nb"}}},
             {"remark with DEL", {{"remark", "a\x7f"}}}};
  for (const auto& c : bad) {
    Params p = good;
    // Overrides replace keys of the good params, so exactly one field is bad in each request.
    for (const auto& [k, v] : c.overrides) p[k] = v;
    EXPECT_EQ(code(op("phonec_addUserAddr.do", p)), 0) << c.label;
  }
  EXPECT_EQ(list("phonec_queryUsualAddrs.do", {{"user_code", kDemoUser}}).size(), 0);
  // The unchanged params are accepted, which shows that each refusal above came from its
  // overridden field.
  EXPECT_EQ(code(op("phonec_addUserAddr.do", good)), 1);

  ASSERT_EQ(code(placeOrder("6600")), 1);
  advance("6600", 3);
  Params rating{{"order_code", "6600"}, {"send_service", "5"}, {"oils_service", "5"}, {"global_service", "5"},
                {"driver_code", "D001"}, {"user_code", kDemoUser}, {"notes", "很好\x01"}};
  // \x01 in the notes is enough to refuse the rating, although the text is short.
  EXPECT_EQ(info(op("phonec_updateOrderRates.do", rating)), "评价内容不能超过500个字且不能含有特殊字符");
  rating["notes"] = "很好";
  EXPECT_EQ(code(op("phonec_updateOrderRates.do", rating)), 1);
}

// A password must be exactly 32 hex digits. 31 digits, 33 digits, a 'g' and a six-digit plain text
// are each refused, as are a 33-character name and a name holding CR.
TEST_F(ValidationTest, PasswordsAndNamesMustHaveTheirForm) {
  const struct {
    const char* label;
    Params overrides;
    const char* message;
  } cases[] = {
      {"31 hex digits", {{"pwd", "0123456789abcdef0123456789abcde"}}, "密码格式不正确"},
      {"33 hex digits", {{"pwd", "0123456789abcdef0123456789abcdef0"}}, "密码格式不正确"},
      {"not hex", {{"pwd", "0123456789abcdef0123456789abcdeg"}}, "密码格式不正确"},
      {"plain password", {{"pwd", "123456"}}, "密码格式不正确"},
      {"name too long", {{"person_name", std::string(33, 'n')}}, "姓名格式不正确"},
      {"name with CR", {{"person_name", "张\r三"}}, "姓名格式不正确"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case registers its own phone number: n = 0 gives 13700000400 and n = 5 gives
    // 13700000405. No case can therefore be refused for a number already in use.
    const QJsonObject reply = registerUser("1370000040" + std::to_string(n++), c.overrides);
    EXPECT_EQ(code(reply), 0) << c.label;
    EXPECT_EQ(info(reply), c.message) << c.label;
  }
  // Upper-case hex passes, registered with 13700000410 so it does not collide with the numbers
  // used above.
  EXPECT_EQ(code(registerUser("13700000410", {{"pwd", "0123456789ABCDEF0123456789ABCDEF"}})), 1) << "upper case hex";

  const std::string newPwd = "fcea920f7412b5da7be0cf42b8c93759";
  EXPECT_EQ(info(op("phonec_resetPwd.do", {{"user_code", kDemoUser}, {"pwd", kDemoPwd}, {"new_pwd", "abc"}})),
            "新密码格式不正确");
  // The refused reset changed nothing: the old password still logs in.
  EXPECT_EQ(code(op("phonec_login.do", {{"login_name", kDemoPhone}, {"pwd", kDemoPwd}})), 1) << "unchanged";
  // A 32-digit lower-case hex new password is accepted.
  EXPECT_EQ(code(op("phonec_resetPwd.do", {{"user_code", kDemoUser}, {"pwd", kDemoPwd}, {"new_pwd", newPwd}})), 1);
}

// HEAD and five other methods on the GET-only login path are each answered 405. So are wrong
// methods on three other paths. The request log then shows that none of these requests ran.
TEST_F(ValidationTest, OnlyTheOperationsOwnMethodRunsIt) {
  const std::string login = "/orvn/phonec_login.do" + query({{"login_name", kDemoPhone}, {"pwd", kDemoPwd},
                                                              {"device_ver", "999"}});
  auto head = client_->Head(login);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 405);
  // The 405 names GET as the only allowed method.
  EXPECT_EQ(head->get_header_value("Allow"), "GET");
  for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
    httplib::Request req;
    req.method = method;
    req.path = login;
    auto res = client_->send(req);
    ASSERT_TRUE(res) << method;
    EXPECT_EQ(res->status, 405) << method;
  }
  // updateUserCover is called with GET, the clock with GET and the SMS list with POST; each must
  // be refused for its method.
  for (const auto& [path, method] : std::vector<std::pair<std::string, std::string>>{
           {"/orvn/phonec_updateUserCover.do", "GET"}, {"/admin/clock?offset=100", "GET"}, {"/admin/sms", "POST"}}) {
    httplib::Request req;
    req.method = method;
    req.path = path;
    auto res = client_->send(req);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 405) << method << " " << path;
  }
  // None of them ran.
  const QJsonArray seen = admin("GET", "/admin/requests").value("requests").toArray();
  // The requests sent above number 1 + 5 + 3 = 9. Every logged entry other than /admin/requests
  // must carry 405.
  ASSERT_EQ(seen.size(), 9);
  for (const QJsonValue& v : seen) {
    if (v.toObject().value("path").toString() != "/admin/requests") {
      EXPECT_EQ(v.toObject().value("status").toInt(), 405) << v.toObject().value("path").toString().toStdString();
    }
  }
  EXPECT_EQ(admin("POST", "/admin/clock", {{"offset", "0"}}).value("offset").toInt(), 0);
}

// A POST without a body and without Content-Length (as `curl -X POST` sends
// it) is answered at once, not after the peer gives up.
TEST_F(ValidationTest, AdminPostWithoutBodyIsAnsweredAtOnce) {
  // httplib's client always sends Content-Length; write the request by hand.
  const int fd = connectTo(server_->port());
  ASSERT_GE(fd, 0);
  // The request ends at the blank line with no Content-Length. The server must take the body as
  // empty rather than wait for bytes that never come.
  ASSERT_TRUE(sendText(fd, "POST /admin/clock?offset=3600 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  // A 3-second receive timeout: if the server waited for a body, recv returns -1 and the ASSERT
  // below fails with "no answer" instead of hanging the test.
  timeval tv{3, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char buf[4096];
  // A single recv of up to 4096 bytes; the test expects the status line and the offset to arrive
  // in that first read.
  const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
  ::close(fd);
  ASSERT_GT(n, 0) << "no answer";
  const std::string answer(buf, static_cast<size_t>(n));
  // rfind with position 0 matches only at the start, so the answer must begin with the 200 status
  // line.
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  // The offset from the query string took effect although no body was sent.
  EXPECT_NE(answer.find("\"offset\":3600"), std::string::npos) << answer;
}

// escaped writes CR and LF as \r and \n and other control bytes as \xNN, and leaves printable
// ASCII and the UTF-8 bytes of Chinese text as they are. The NUL case is built with an explicit
// length of 3 so the \0 stays inside the string. The two bytes \xc2\x9b are each escaped on their
// own, giving \xc2\x9b.
TEST(RequestLogEscapingTest, ControlCharactersAreEscapedInLoggedValues) {
  const struct {
    std::string raw, logged;
  } cases[] = {
      {"a\nb", "a\\nb"},
      {"a\rb", "a\\rb"},
      {"\x1b[2J", "\\x1b[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"del\x7f", "del\\x7f"},
      {"c1\xc2\x9b", "c1\\xc2\\x9b"},
      {"中文 ok", "中文 ok"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RequestLog::escaped(c.raw), c.logged);
    // maskedQuery gives an unmasked key such as remark the same escaping, so each logged request
    // stays on one line.
    const std::string masked = RequestLog::maskedQuery(httplib::Params{{"remark", c.raw}});
    EXPECT_EQ(masked, "remark=" + c.logged);
  }
}

}  // namespace
}  // namespace server::test
