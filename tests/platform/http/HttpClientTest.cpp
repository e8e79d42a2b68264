/*
 * Tests HttpClient against a local WireServer that records each request and answers with a canned
 * reply, and against a RawPeer that exchanges raw bytes. Pure functions come first: percentEscape,
 * encodeQuery with its masking for the log, acceptLanguage, and judge, which classifies a reply by
 * status, content type and body as Json, NoContent or Failure. The wire tests then check that
 * query bytes, headers, uploads and the acceptance rules hold over the network, that handlers run
 * on the main thread with their request ids, and that the log masks hidden values. The last group
 * checks that each operation sends exactly one request however the peer replies or fails.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

#include <optional>

#include "RawPeer.h"
#include "WireServer.h"
#include "base/Dispatch.h"
#include "base/Log.h"
#include "http/HttpClient.h"

namespace {

using http::HttpClient;
using http::Response;
using Kind = http::Response::Kind;

class HttpClientTest : public ::testing::Test {
 protected:
  // The timeout is process-wide, so it is restored after each test to keep a shortened value from
  // leaking into the next.
  void TearDown() override { HttpClient::setTimeoutMs(HttpClient::kDefaultTimeoutMs); }

  QString url(const char* endpoint) const { return server.baseUrl() + QString::fromLatin1(endpoint); }

  // Sends a GET and pumps the event loop until its handler ran.
  Response getAndWait(const QString& target, const http::Params& params = {}) {
    std::optional<Response> got;
    HttpClient::shared().get(target, params, [&](const Response& r) { got = r; });
    // waitFor pumps events until the handler has stored a reply; if it never does, the check fails
    // and an empty Response is returned so the test can go on.
    EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
    return got.value_or(Response{});
  }

  wire::WireServer server;
};

// --- query building -------------------------------------------------------

struct EscapeCase {
  const char* text;
  const char* escaped;
};

// Letters, digits and "-._~/?" pass through; the query delimiters "&", "=", "+" and "%" are
// escaped, and text is escaped from its UTF-8 bytes, so a space becomes %20 and each Chinese
// character three escapes.
TEST(HttpQueryTest, PercentEscapesEverythingOutsideTheQuerySet) {
  const EscapeCase cases[] = {
      {"abcXYZ019-._~/?", "abcXYZ019-._~/?"},
      {"a&b=c 中文+%", "a%26b%3Dc%20%E4%B8%AD%E6%96%87%2B%25"},
      {":#[]@", "%3A%23%5B%5D%40"},
      {"!$&'()*+,;=", "%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
      {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"UÜ\t\n", "U%C3%9C%09%0A"},
      {"2026-12-14 09:30", "2026-12-14%2009%3A30"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HttpClient::percentEscape(QString::fromUtf8(c.text)), QByteArray(c.escaped)) << c.text;
}

TEST(HttpQueryTest, JoinsPairsInAscendingKeyOrderAndMasksOnlyForTheLog) {
  const http::Params params{{"user_code", "U1"}, {"page", "2"}, {"a b", "x=y"}, {"pwd", "5f4d"}, {"Z", ""}};
  // Keys are sorted by byte order, so upper-case "Z" comes before "a b", and an empty value still
  // writes "Z=". The second argument lists keys whose values become "***" whatever their length.
  EXPECT_EQ(HttpClient::encodeQuery(params), QByteArray("Z=&a%20b=x%3Dy&page=2&pwd=5f4d&user_code=U1"));
  EXPECT_EQ(HttpClient::encodeQuery(params, {"pwd"}), QByteArray("Z=&a%20b=x%3Dy&page=2&pwd=***&user_code=U1"));
  // Phone numbers keep their last four characters; shorter values show whole.
  const http::Params phones{{"phone", "13812345678"}, {"login_name", "+86 138 1234 5678"}, {"short", "567"}};
  // The third argument keeps the last four characters: "13812345678" (11 characters) shows seven
  // stars then 5678, the 17-character value shows thirteen, and "567", being shorter than four,
  // shows whole.
  EXPECT_EQ(HttpClient::encodeQuery(phones, {}, {"phone", "login_name", "short"}),
            QByteArray("login_name=*************5678&phone=*******5678&short=567"));
  // No parameters give empty bytes, with no separator.
  EXPECT_EQ(HttpClient::encodeQuery({}), QByteArray());
}

TEST_F(HttpClientTest, SendsTheQueryBytesExactlyAsBuilt) {
  const Response r = getAndWait(url("phonec_x.do"), {{"remark", "a&b=c 中文+%"}, {"addr", "上海路1号"}, {"lat", "31.230000"}});
  EXPECT_EQ(r.kind, Kind::Json);
  const wire::Recorded sent = server.last();
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.path, "/orvn/phonec_x.do");
  EXPECT_EQ(sent.rawQuery(),
            "addr=%E4%B8%8A%E6%B5%B7%E8%B7%AF1%E5%8F%B7&lat=31.230000&remark=a%26b%3Dc%20%E4%B8%AD%E6%96%87%2B%25");
  EXPECT_TRUE(sent.body.empty());
}

TEST_F(HttpClientTest, SendsNoQueryMarkWithoutParameters) {
  getAndWait(url("phonec_queryAdvList.do"));
  const wire::Recorded sent = server.last();
  EXPECT_EQ(sent.target, "/orvn/phonec_queryAdvList.do");
  EXPECT_FALSE(sent.hasQueryMark());
}

// --- headers, cookies -----------------------------------------------------

TEST(HttpHeaderTest, AcceptLanguageStopsAtTheFirstQualityOfHalfOrLess) {
  // Quality starts at 1 and drops by 0.1 per language; the list stops after the entry at 0.5, so
  // the seventh language, which would get 0.4, is left out.
  EXPECT_EQ(HttpClient::acceptLanguage({"zh-Hans-CN", "en-US", "en", "fr", "de", "ja", "ko"}),
            QByteArray("zh-Hans-CN;q=1, en-US;q=0.9, en;q=0.8, fr;q=0.7, de;q=0.6, ja;q=0.5"));
  EXPECT_EQ(HttpClient::acceptLanguage({"en"}), QByteArray("en;q=1"));
  // Non-ASCII letters are reduced to ASCII, so "Türkçe" is sent as "Turkce".
  EXPECT_EQ(HttpClient::acceptLanguage({"fr-CA", "Türkçe"}), QByteArray("fr-CA;q=1, Turkce;q=0.9"));
}

TEST_F(HttpClientTest, SendsUserAgentAndAcceptLanguage) {
  getAndWait(url("phonec_x.do"), {{"a", "1"}});
  const wire::Recorded sent = server.last();
  const QString agent = QString::fromStdString(sent.header("User-Agent"));
  // The User-Agent must be a fixed name and version followed by platform details and a two-decimal
  // scale, using ASCII characters only.
  EXPECT_TRUE(QRegularExpression(R"(^orvane/1\.0\.3 \([^;()]+; Linux [^;()]+; Scale/\d+\.\d\d\)$)").match(agent).hasMatch())
      << agent.toStdString();
  for (QChar c : agent) EXPECT_LT(c.unicode(), 0x80);
  const QString languages = QString::fromStdString(sent.header("Accept-Language"));
  EXPECT_TRUE(QRegularExpression(R"(^[^;,]+;q=1(, [^;,]+;q=0\.[5-9])*$)").match(languages).hasMatch())
      << languages.toStdString();
  // The header sent must equal what acceptLanguage() returns with no argument.
  EXPECT_EQ(languages.toLatin1(), HttpClient::acceptLanguage());
}

TEST_F(HttpClientTest, NeverStoresOrSendsCookies) {
  wire::Canned withCookie;
  withCookie.extraHeaders.emplace("Set-Cookie", "session=abc; Path=/");
  server.setDefault(withCookie);
  getAndWait(url("phonec_a.do"));
  getAndWait(url("phonec_b.do"));
  ASSERT_EQ(server.count(), 2u);
  // Although the first reply set a cookie, neither request carries a Cookie header.
  for (const auto& sent : server.requests()) EXPECT_FALSE(sent.hasHeader("Cookie")) << sent.header("Cookie");
}

// --- reply acceptance -----------------------------------------------------

struct AcceptCase {
  const char* label;
  int status;
  const char* contentType;
  const char* body;
  Kind expected;
};

// Shared by the pure and the wire acceptance tests. A 2xx status, a JSON or JavaScript content
// type in any letter case with optional parameters, and a strict JSON body give Json; an empty or
// single-space body with a JSON type gives NoContent; a missing content type fails in both cases
// shown.
const AcceptCase kAcceptCases[] = {
    {"json object", 200, "application/json", R"({"return_code":1})", Kind::Json},
    {"json with charset", 200, "application/json; charset=utf-8", R"({"a":1})", Kind::Json},
    {"text/json", 200, "text/json", R"({"a":1})", Kind::Json},
    {"text/javascript upper case", 200, "Text/JavaScript;charset=UTF-8", R"({"a":1})", Kind::Json},
    {"status 201", 201, "application/json", R"({"a":1})", Kind::Json},
    {"top-level array", 200, "application/json", "[1,2]", Kind::Json},
    {"status 404", 404, "application/json", R"({"return_code":1})", Kind::Failure},
    {"status 500", 500, "application/json", R"({"return_code":1})", Kind::Failure},
    {"text/html", 200, "text/html", R"({"return_code":1})", Kind::Failure},
    {"text/plain", 200, "text/plain", R"({"a":1})", Kind::Failure},
    {"empty body", 200, "application/json", "", Kind::NoContent},
    {"single space", 200, "application/json", " ", Kind::NoContent},
    {"two spaces are not JSON", 200, "application/json", "  ", Kind::Failure},
    {"not JSON", 200, "application/json", "<html>oops</html>", Kind::Failure},
    {"truncated JSON", 200, "application/json", R"({"return_code":1)", Kind::Failure},
    // Tolerated by QJsonDocument, but not JSON: the reply reader refuses them.
    {"number ending in a point", 200, "application/json", R"({"a":1.})", Kind::Failure},
    {"lone surrogate escape", 200, "application/json", R"({"a":"\ud800"})", Kind::Failure},
    {"trailing comma", 200, "application/json", R"({"a":1,})", Kind::Failure},
    {"top-level text", 200, "application/json", R"("x")", Kind::Json},
    {"empty body without content type", 200, "", "", Kind::Failure},
    {"JSON without content type", 200, "", R"({"a":1})", Kind::Failure},
    {"empty body as text/html", 200, "text/html", "", Kind::Failure},
};

TEST(HttpAcceptanceTest, JudgesStatusContentTypeAndBody) {
  for (const auto& c : kAcceptCases) {
    const Response r = HttpClient::judge(c.status, c.contentType, c.body);
    EXPECT_EQ(r.kind, c.expected) << c.label;
    // Only a Failure carries an error message; Json and NoContent leave it empty.
    EXPECT_EQ(r.error.isEmpty(), c.expected != Kind::Failure) << c.label;
  }
}

TEST_F(HttpClientTest, AcceptanceRulesHoldOnTheWire) {
  for (const auto& c : kAcceptCases) {
    wire::Canned canned;
    canned.status = c.status;
    canned.contentType = c.contentType;
    canned.body = c.body;
    server.setDefault(canned);
    const Response r = getAndWait(url("phonec_x.do"), {{"k", "v"}});
    EXPECT_EQ(r.kind, c.expected) << c.label;
    // The status is reported as received even when the reply is judged a Failure.
    EXPECT_EQ(r.status, c.status) << c.label;
  }
}

TEST_F(HttpClientTest, ParsedReplyKeepsNullsAndNumbers) {
  server.setDefault(wire::json(R"({"return_code":"1","return_info":null,"n":12.5})"));
  const Response r = getAndWait(url("phonec_x.do"));
  ASSERT_EQ(r.kind, Kind::Json);
  ASSERT_TRUE(r.tree);
  // json() gives the root of the parsed tree; a null member keeps the Null type rather than being
  // dropped.
  const http::JsonTree::Value o = r.json();
  ASSERT_TRUE(o.isObject());
  EXPECT_EQ(o.member(QLatin1StringView("return_info")).type(), http::JsonTree::Type::Null);
  EXPECT_EQ(o.member(QLatin1StringView("return_code")).toString(), "1");
  EXPECT_DOUBLE_EQ(o.member(QLatin1StringView("n")).toDouble(), 12.5);
  // A body that is already compact writes back byte for byte.
  EXPECT_EQ(o.toCompactJson(), r.body);
}

TEST(HttpAcceptanceTest, OnlyJsonRepliesCarryATree) {
  for (const auto& c : kAcceptCases) {
    const Response r = HttpClient::judge(c.status, c.contentType, c.body);
    // A tree is built only for Json replies; for any other kind json() is Undefined, and the raw
    // body is kept in every case.
    EXPECT_EQ(bool(r.tree), c.expected == Kind::Json) << c.label;
    EXPECT_EQ(r.json().type() != http::JsonTree::Type::Undefined, c.expected == Kind::Json) << c.label;
    EXPECT_EQ(r.body, QByteArray(c.body)) << c.label;
  }
}

TEST_F(HttpClientTest, ShortenedTimeOutEndsInFailure) {
  HttpClient::setTimeoutMs(300);
  wire::Canned slow;
  slow.delayMs = 1500;
  server.setDefault(slow);
  QElapsedTimer timer;
  timer.start();
  const Response r = getAndWait(url("phonec_slow.do"));
  EXPECT_EQ(r.kind, Kind::Failure);
  EXPECT_FALSE(r.error.isEmpty());
  // The 300 ms timeout must end the call well before the server's 1500 ms delay would let it
  // answer.
  EXPECT_LT(timer.elapsed(), 1400);
}

TEST_F(HttpClientTest, ConnectionRefusedEndsInFailure) {
  int freePort = 0;
  {
    wire::WireServer gone;
    // The port of a server just destroyed is used as one nothing listens on, so the connection is
    // refused and no status is ever read, leaving 0.
    freePort = gone.port();
  }
  const Response r = getAndWait(QStringLiteral("http://127.0.0.1:%1/orvn/x.do").arg(freePort));
  EXPECT_EQ(r.kind, Kind::Failure);
  EXPECT_EQ(r.status, 0);
}

// --- upload ---------------------------------------------------------------

TEST_F(HttpClientTest, UploadSendsExactlyOneJpegFilePart) {
  // The explicit length keeps the embedded zero bytes; the content also holds CR-LF and "--",
  // which the multipart part must carry unchanged.
  const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\r\n--x\xff\xd9", 18);
  std::optional<Response> got;
  HttpClient::shared().upload(url("phonec_updateUserCover.do"), "U1001_61700000000000123.jpg", jpeg,
                              [&](const Response& r) { got = r; });
  ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
  EXPECT_EQ(got->kind, Kind::Json);
  const wire::Recorded sent = server.last();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, "/orvn/phonec_updateUserCover.do");
  EXPECT_EQ(sent.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u) << sent.header("Content-Type");
  ASSERT_EQ(sent.parts.size(), 1u);
  EXPECT_EQ(sent.parts[0].name, "file");
  EXPECT_EQ(sent.parts[0].filename, "U1001_61700000000000123.jpg");
  // The single part is named "file" and typed "image/jpg", with the given filename.
  EXPECT_EQ(sent.parts[0].content_type, "image/jpg");
  EXPECT_EQ(sent.parts[0].content, jpeg.toStdString());
  EXPECT_FALSE(sent.header("User-Agent").empty());
}

// --- threading, ids, log --------------------------------------------------

TEST_F(HttpClientTest, HandlersRunOnTheMainThreadWithTheirOwnIds) {
  std::vector<quint64> started, answered;
  std::vector<bool> onMain;
  // Three requests start at once; ids grow with each start, and once sorted the answered ids match
  // the started ones whatever order the replies arrive in.
  for (int i = 0; i < 3; ++i)
    started.push_back(HttpClient::shared().get(url("phonec_x.do"), {{"i", QString::number(i)}}, [&](const Response& r) {
      answered.push_back(r.requestId);
      onMain.push_back(base::isMainThread());
    }));
  ASSERT_TRUE(waitFor([&] { return answered.size() == 3; }));
  EXPECT_LT(started[0], started[1]);
  EXPECT_LT(started[1], started[2]);
  std::sort(answered.begin(), answered.end());
  EXPECT_EQ(answered, started);
  for (bool main : onMain) EXPECT_TRUE(main);
}

TEST_F(HttpClientTest, RequestLogMasksHiddenValuesButTheWireDoesNot) {
  QStringList lines;
  const int sink = base::addLogSink([&](const QString& line) { lines << line; });
  std::optional<Response> got;
  const quint64 id = HttpClient::shared().get(
      url("phonec_login.do"), {{"login_name", "13800000000"}, {"pwd", "e10adc3949ba59abbe56e057f20f883e"}},
      [&](const Response& r) { got = r; }, {"pwd"}, {"login_name"});
  ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
  base::removeLogSink(sink);
  EXPECT_EQ(got->requestId, id);
  const QString expected =
      QStringLiteral("#%1 ").arg(id) + "请求地址:" + url("phonec_login.do") + "?login_name=*******0000&pwd=***";
  EXPECT_TRUE(lines.contains(expected)) << lines.join('\n').toStdString();
  EXPECT_FALSE(lines.join('\n').contains("e10adc39"));
  EXPECT_FALSE(lines.join('\n').contains("13800000000"));
  // The server still receives the unmasked values: masking applies only to the log.
  EXPECT_EQ(server.last().rawQuery(), "login_name=13800000000&pwd=e10adc3949ba59abbe56e057f20f883e");
}

TEST_F(HttpClientTest, RequestsMayStartFromAnotherThread) {
  std::optional<Response> got;
  // The request starts on a worker thread, but its handler must still run on the main thread,
  // which waitFor pumps.
  QThread* worker = QThread::create([&] {
    HttpClient::shared().get(url("phonec_bg.do"), {}, [&](const Response& r) {
      EXPECT_TRUE(base::isMainThread());
      got = r;
    });
  });
  worker->start();
  ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
  worker->wait();
  delete worker;
  EXPECT_EQ(got->kind, Kind::Json);
  EXPECT_EQ(server.last().path, "/orvn/phonec_bg.do");
}

// --- one request per operation -------------------------------------------

// Sends one GET or one upload to 127.0.0.1:port and waits for its handler.
Response sendOnce(bool upload, int port) {
  // Every one-shot test targets the same endpoint on the given local port.
  const QString target = QStringLiteral("http://127.0.0.1:%1/orvn/phonec_toPreOrder.do").arg(port);
  std::optional<Response> got;
  auto handler = [&](const Response& r) { got = r; };
  if (upload)
    HttpClient::shared().upload(target, "U1_6123.jpg", QByteArray(2000, 'j'), handler);
  else
    // Masked in the log as the app's own callers mask it.
    HttpClient::shared().get(target, {{"user_code", "U1"}, {"oil_num", "200"}}, handler, {"user_code"});
  EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
  return got.value_or(Response{});
}

TEST(HttpOnceTest, APeerThatReadsAndClosesGetsTheRequestOnceAndTheCallFails) {
  for (const bool upload : {false, true}) {
    wire::RawPeer peer;  // reads each request whole, answers nothing, closes
    const Response r = sendOnce(upload, peer.port());
    EXPECT_EQ(r.kind, Kind::Failure) << (upload ? "upload" : "GET");
    EXPECT_EQ(r.status, 0) << (upload ? "upload" : "GET");
    EXPECT_FALSE(r.error.isEmpty());
    // A re-sent request would have been read before the close reached us.
    EXPECT_EQ(peer.arrivals(), 1) << (upload ? "upload" : "GET");
  }
}

TEST(HttpOnceTest, AReplyCutShortFailsWithoutASecondRequest) {
  for (const bool upload : {false, true}) {
    // Content-Length promises 40 bytes but fewer arrive before the close, so the call fails while
    // still reporting the 200 status it read.
    wire::RawPeer peer("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 40\r\n\r\n{\"return_code\":");
    const Response r = sendOnce(upload, peer.port());
    EXPECT_EQ(r.kind, Kind::Failure) << (upload ? "upload" : "GET");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(peer.arrivals(), 1) << (upload ? "upload" : "GET");
  }
}

TEST(HttpOnceTest, RepliesAreReadHoweverTheyAreFramed) {
  // Each framing, whether fixed length, chunked with a chunk extension, read until the close, or
  // preceded by 100 Continue, must yield the same body; a cut-short chunked body, a missing
  // content type and a non-HTTP greeting fail.
  const struct {
    const char* label;
    const char* reply;
    Kind kind;
    const char* body;
  } cases[] = {
      {"content length", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n{\"a\":1}",
       Kind::Json, "{\"a\":1}"},
      {"chunked", "HTTP/1.1 200 OK\r\ncontent-type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                  "3\r\n{\"a\r\n4;x=1\r\n\":1}\r\n0\r\n\r\n", Kind::Json, "{\"a\":1}"},
      {"up to the close", "HTTP/1.0 200 OK\r\nContent-Type: text/json\r\n\r\n[1,2]", Kind::Json, "[1,2]"},
      {"after 100 Continue", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                             "Content-Length: 2\r\n\r\n[]", Kind::Json, "[]"},
      {"no content", "HTTP/1.1 204 No Content\r\nContent-Type: application/json\r\n\r\n", Kind::NoContent, ""},
      {"no content type", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", Kind::Failure, ""},
      {"chunked cut short", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                            "3\r\n{\"a\r\n", Kind::Failure, ""},
      {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", Kind::Failure, ""},
  };
  for (const auto& c : cases) {
    wire::RawPeer peer(c.reply);
    const Response r = sendOnce(false, peer.port());
    EXPECT_EQ(r.kind, c.kind) << c.label << ": " << r.error.toStdString();
    // The body is compared only for kinds that succeed.
    if (c.kind != Kind::Failure) { EXPECT_EQ(r.body, QByteArray(c.body)) << c.label; }
    // Success or failure, the peer must see a single request.
    EXPECT_EQ(peer.arrivals(), 1) << c.label;
  }
}

TEST(HttpOnceTest, TheRequestIsFramedForOneExchange) {
  wire::RawPeer peer("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
  sendOnce(true, peer.port());
  ASSERT_EQ(peer.requests().size(), 1u);
  const std::string sent = peer.requests().front();
  // The upload goes out as an HTTP/1.1 POST, with a Host header naming the peer's port and
  // Connection: close for a single exchange.
  EXPECT_EQ(sent.rfind("POST /orvn/phonec_toPreOrder.do HTTP/1.1\r\n", 0), 0u) << sent.substr(0, 200);
  EXPECT_NE(sent.find(QStringLiteral("\r\nHost: 127.0.0.1:%1\r\n").arg(peer.port()).toStdString()), std::string::npos);
  EXPECT_NE(sent.find("\r\nConnection: close\r\n"), std::string::npos);
  // No Cookie header appears anywhere in the raw request.
  EXPECT_EQ(sent.find("Cookie"), std::string::npos);
}

}  // namespace
