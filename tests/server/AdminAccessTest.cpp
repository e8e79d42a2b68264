// The admin surface answers the operator's own tools only, not a web page the
// operator happens to open: a page whose DNS name was pointed at 127.0.0.1
// sends its own name as Host, a page's form or fetch sends its Origin and a
// form's body type. None of them reads an SMS code or changes a balance, and
// the list of received requests shows no customer code.
#include <unistd.h>

#include <QJsonArray>

#include "RawConnection.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

// This phone is not one of the demo accounts, so SetUp can send it an SMS whose code each refused
// answer is searched for.
const std::string kPhone = "13712340000";

class AdminAccessTest : public ServerFixture {
 protected:
  // The base SetUp runs first. If it failed fatally, no requests are made, and the SMS code is
  // stored only when it has exactly six characters.
  void SetUp() override {
    ServerFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(code(op("phonec_sendMsg.do", {{"phone", kPhone}})), 1);
    smsCode_ = admin("GET", "/admin/sms", {{"phone", kPhone}}).value("code").toString().toStdString();
    ASSERT_EQ(smsCode_.size(), 6u);
  }

  // A hand-built request lets the test set every header itself, including a Host that is empty or
  // names another site.
  httplib::Result send(const std::string& method, const std::string& target, const httplib::Headers& headers,
                       const std::string& body = {}) {
    httplib::Request req;
    req.method = method;
    req.path = target;
    req.headers = headers;
    req.body = body;
    return client_->send(req);
  }

  std::string port() const { return std::to_string(server_->port()); }
  // This is the port one above the server's, wrapping from 65535 to 1 so it stays a valid port.
  // For a server on 8080 it gives 8081.
  std::string otherPort() const { return std::to_string(server_->port() == 65535 ? 1 : server_->port() + 1); }
  qint64 beans() { return balances().first; }

  std::string smsCode_;
};

TEST_F(AdminAccessTest, OnlyAHostNamingTheServersLoopbackAddressIsAnswered) {
  const struct {
    std::string host;
    int status;
  } cases[] = {
      {"127.0.0.1:" + port(), 200},
      {"localhost:" + port(), 200},
      {"LocalHost:" + port(), 200},
      {"127.0.0.1", 200},  // no port: the name is what a rebound name cannot fake
      {"localhost", 200},
      {"rebind.example:" + port(), 403},
      {"rebind.example", 403},
      {"127.0.0.1.rebind.example:" + port(), 403},
      {"localhost.rebind.example:" + port(), 403},
      {"localhost.:" + port(), 403},
      {"127.0.0.2:" + port(), 403},  // loopback, but not the address the server listens on
      {"[::1]:" + port(), 403},      // it listens on 127.0.0.1 only
      {"127.0.0.1:" + otherPort(), 403},
      {"127.0.0.1:" + port() + "@rebind.example", 403},
      {"", 403},
  };
  for (const auto& c : cases) {
    // The GET asks for kPhone's SMS code with only the case's Host header.
    auto res = send("GET", "/admin/sms?phone=" + kPhone, {{"Host", c.host}});
    ASSERT_TRUE(res) << c.host;
    EXPECT_EQ(res->status, c.status) << c.host;
    // Only refused answers are searched for the code; a 200 is meant to carry it.
    if (c.status != 200) {
      EXPECT_EQ(res->body.find(smsCode_), std::string::npos) << c.host << ": " << res->body;
    }
  }

  // A rebound page cannot change anything either.
  const qint64 before = beans();
  // The body type is JSON, which the next test shows passes the form check, so the 403 here comes
  // from the Host alone.
  auto res = send("POST", "/admin/beans?user_code=" + kDemoUser + "&amount=50",
                  {{"Host", "rebind.example:" + port()}, {"Content-Type", "application/json"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 403);
  EXPECT_EQ(beans(), before);

  // Nor does a request without any Host.
  const int fd = connectTo(server_->port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(sendText(fd, "GET /admin/sms?phone=" + kPhone + " HTTP/1.0\r\n\r\n"));
  const std::string answer = receiveAnswers(fd);
  ::close(fd);
  // rfind with position 0 equals 0 only when the answer begins with the 403 status line.
  EXPECT_EQ(answer.rfind("HTTP/1.1 403", 0), 0u) << answer;
  EXPECT_EQ(answer.find(smsCode_), std::string::npos) << answer;
}

// Each case posts amount=7 to /admin/beans and expects the demo account's beans to rise by 7
// exactly when the answer is 200 and to stay put otherwise. Allowed are JSON or no body,
// text/plain with the X-Orvane-Admin header, and the server's own origin by address or as
// localhost. Any form body type, any other origin, scheme or port, and "null" are refused.
TEST_F(AdminAccessTest, ChangesFromAnotherOriginOrAsAFormChangeNothing) {
  const std::string own = "http://127.0.0.1:" + port();
  const struct {
    const char* label;
    httplib::Headers headers;
    int status;
    // Most cases send no body; the form cases carry fields to show that a filled form is refused
    // as well.
    std::string body = {};
  } cases[] = {
      {"the operator's tool: no body", {}, 200},
      {"a JSON body", {{"Content-Type", "application/json"}}, 200},
      {"a JSON body with a charset", {{"Content-Type", "application/json; charset=utf-8"}}, 200},
      {"text with the admin header", {{"Content-Type", "text/plain"}, {"X-Orvane-Admin", "1"}}, 200},
      {"the server's own origin", {{"Origin", own}}, 200},
      {"its own origin by name", {{"Origin", "http://localhost:" + port()}, {"Content-Type", "application/json"}}, 200},
      {"a form's fields", {{"Content-Type", "application/x-www-form-urlencoded"}}, 403, "amount=7"},
      {"a form without fields", {{"Content-Type", "application/x-www-form-urlencoded"}}, 403},
      {"a multipart form",
       {{"Content-Type", "multipart/form-data; boundary=x"}},
       403,
       "--x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--x--\r\n"},
      {"a text/plain form", {{"Content-Type", "text/plain"}}, 403, "a=1"},
      {"a text/plain form, other case", {{"Content-Type", "Text/Plain;charset=UTF-8"}}, 403},
      {"another site", {{"Origin", "http://evil.example"}}, 403},
      {"another site with JSON and the header",
       {{"Origin", "http://evil.example"}, {"Content-Type", "application/json"}, {"X-Orvane-Admin", "1"}},
       403},
      {"a sandboxed page", {{"Origin", "null"}}, 403},
      {"another local port", {{"Origin", "http://127.0.0.1:" + otherPort()}}, 403},
      {"the local port 80", {{"Origin", "http://127.0.0.1"}}, 403},
      {"https on this port", {{"Origin", "https://127.0.0.1:" + port()}}, 403},
      {"a rebound name on this port", {{"Origin", "http://rebind.example:" + port()}}, 403},
  };
  for (const auto& c : cases) {
    const qint64 before = beans();
    auto res = send("POST", "/admin/beans?user_code=" + kDemoUser + "&amount=7", c.headers, c.body);
    ASSERT_TRUE(res) << c.label;
    EXPECT_EQ(res->status, c.status) << c.label << ": " << res->body;
    EXPECT_EQ(beans(), before + (c.status == 200 ? 7 : 0)) << c.label;
  }
}

// The request list served over /admin/requests masks user codes, passwords and the whole free-text
// note as "***". The login name stays readable.
TEST_F(AdminAccessTest, TheRequestListShowsNoCustomerCode) {
  // A value shaped like a user code is sent inside the note, with a leading blank, to show that
  // the note is masked as a whole.
  const std::string newCode = "U8K2M9Q4T7XZ1";
  ASSERT_EQ(code(op("phonec_getBeanIntegral.do", {{"user_code", kDemoUser}, {"note", " " + newCode}})), 1);
  ASSERT_TRUE(get("/orvn/phonec_login.do", {{"login_name", kDemoPhone}, {"pwd", kDemoPwd}}));
  auto res = send("GET", "/admin/requests", {});
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  for (const std::string& hidden : {kDemoUser, newCode, kDemoPwd})
    EXPECT_EQ(res->body.find(hidden), std::string::npos) << hidden << " in " << res->body;
  QStringList queries;
  // The list is a JSON object whose "requests" array holds entries with a "query" string.
  for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object().value("requests").toArray())
    queries << v.toObject().value("query").toString();
  EXPECT_TRUE(queries.contains("note=***&user_code=***")) << queries.join('\n').toStdString();
  EXPECT_TRUE(queries.contains(QString::fromStdString("login_name=" + kDemoPhone + "&pwd=***")))
      << queries.join('\n').toStdString();

  // Tests in the server's own process still read what the app sent.
  bool found = false;
  // The in-process log keeps the raw query, including the note's leading blank and the real user
  // code.
  for (const RequestLog::Entry& e : server_->requests())
    found = found || e.query == "note= " + newCode + "&user_code=" + kDemoUser;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace server::test
