/*
 * Checks what the server sends over HTTP and what its helpers produce: price and home replies,
 * HTML pages fed hostile query values, replies broken on purpose by the admin fault switch, the
 * loopback test for admin peers, the masking and escaping of logged queries, texts full of SQL
 * characters stored verbatim, and restart, failed start and shutdown on SIGTERM. Most tests run
 * against the fixture's server_ through client_ and its helpers op, list, code and info. Admin
 * calls such as /admin/price and /admin/fault change what the next requests get, so each test
 * depends on the order of its calls.
 */
#include <QProcess>
#include <QRegularExpression>

#include "Admin.h"
#include "Faults.h"
#include "RequestLog.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

class WireTest : public ServerFixture {};

// The open price endpoint returns the seeded price in exactly 8 keys. After /admin/price changes
// it, the per-user endpoint shows the new values, and an empty or unknown user_code gets the same
// refusal message.
TEST_F(WireTest, PriceEndpointsAnswerTheCurrentPriceAndSale) {
  const QJsonObject open = op("phonec_getOilPrice.do");
  ASSERT_EQ(code(open), 1);
  QJsonObject price = open.value("return_data").toObject();
  EXPECT_DOUBLE_EQ(price.value("now_price").toDouble(), 6.5);
  EXPECT_DOUBLE_EQ(price.value("market_price").toDouble(), 7.2);
  EXPECT_DOUBLE_EQ(price.value("sale_price").toDouble(), 0);
  EXPECT_EQ(price.value("sale_start_date").toString(), "");
  // With the key count fixed at 8, adding or dropping a field of the price reply fails here.
  EXPECT_EQ(price.keys().size(), 8);

  admin("POST", "/admin/price",
        {{"now_price", "7.05"}, {"sale_price", "6.2"}, {"sale_start_date", "2030-01-01"}, {"sale_end_date", "2030-01-31"}});
  const QJsonObject mine = op("phonec_getOilPrice2.do", {{"user_code", kDemoUser}});
  ASSERT_EQ(code(mine), 1);
  price = mine.value("return_data").toObject();
  EXPECT_DOUBLE_EQ(price.value("now_price").toDouble(), 7.05);
  EXPECT_DOUBLE_EQ(price.value("sale_price").toDouble(), 6.2);
  EXPECT_EQ(price.value("sale_start_date").toString(), "2030-01-01");
  EXPECT_EQ(price.value("sale_end_date").toString(), "2030-01-31");
  for (const char* user : {"", "U404"}) EXPECT_EQ(info(op("phonec_getOilPrice2.do", {{"user_code", user}})), "用户不存在");
  // A sale date not in the 2030-01-01 form is refused with 400.
  auto bad = client_->Post("/admin/price?sale_start_date=tomorrow");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
}

// Each advert's cover is a full URL built from this server's own port. Its file part is fetched
// back to prove that the image is really served.
TEST_F(WireTest, HomeListsAdvertsWithFullImageUrlsAndNews) {
  const QJsonArray adverts = list("phonec_queryAdvList.do", {});
  ASSERT_EQ(adverts.size(), 3);
  for (const QJsonValue& v : adverts) {
    const QString cover = v.toObject().value("cover").toString();
    // The prefix uses the port picked at start, so the expected URL follows whatever port the
    // server got.
    const QString prefix = QStringLiteral("http://127.0.0.1:%1/orvn/img_small/").arg(server_->port());
    ASSERT_TRUE(cover.startsWith(prefix)) << cover.toStdString();
    // mid(prefix.size()) strips the host part, leaving the path under img_small.
    auto image = client_->Get(("/orvn/img_small/" + cover.mid(prefix.size())).toStdString());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
  }
  EXPECT_TRUE(adverts[2].toObject().value("url").toString().endsWith("/orvn/phone_toIosTurntable.do"));
  const QJsonArray news = list("phonec_queryTopContentList.do", {});
  ASSERT_EQ(news.size(), 5);
  // The first of the five news items is N005, marked is_top 1.
  EXPECT_EQ(news[0].toObject().value("code").toString(), "N005");
  EXPECT_EQ(news[0].toObject().value("is_top").toInt(), 1);
}

// Each of the 8 pages is fetched twice, once with the demo user and once with a hostile user_code,
// always with hostile order_code and code: 16 requests. Every page must be mobile HTML with a
// viewport meta tag, the charset header and the shared colour. It must contain no literal script
// tag and no alert call, so the hostile values never reach the page unescaped.
TEST_F(WireTest, PagesAreMobileHtmlWithEscapedValues) {
  const std::string hostile = "<script>alert('x')</script>&\"";
  const char* pages[] = {"phone_toIosMapNav.do", "phone_toIosTurntable.do", "phone_toIosSignRule.do",
                         "phone_toIosNewsInfo.do", "phone_toIosMyOrder.do", "phone_toRechargePayCode.do",
                         "phone_toIosInvite.do", "phone_toIosShop.do"};
  for (const char* page : pages) {
    for (const std::string& user : {kDemoUser, hostile}) {
      auto res = get(std::string("/orvn/") + page, {{"user_code", user}, {"order_code", hostile}, {"code", hostile}});
      ASSERT_TRUE(res) << page;
      EXPECT_EQ(res->status, 200) << page;
      EXPECT_EQ(res->get_header_value("Content-Type"), "text/html;charset=UTF-8") << page;
      EXPECT_NE(res->body.find("name=\"viewport\""), std::string::npos) << page;
      EXPECT_NE(res->body.find("rgb(244,101,33)"), std::string::npos) << page;
      EXPECT_EQ(res->body.find("<script>"), std::string::npos) << page;
      EXPECT_EQ(res->body.find("alert('x')"), std::string::npos) << page;
    }
  }
  auto news = get("/orvn/phone_toIosNewsInfo.do", {{"user_code", kDemoUser}, {"code", "N001"}});
  ASSERT_TRUE(news);
  EXPECT_NE(news->body.find("送油到家服务正式上线"), std::string::npos);
  auto invite = get("/orvn/phone_toIosInvite.do", {{"user_code", kDemoUser}});
  ASSERT_TRUE(invite);
  EXPECT_NE(invite->body.find("我的邀请码"), std::string::npos);
  // The invite page must not contain the demo user's code anywhere.
  EXPECT_EQ(invite->body.find(kDemoUser), std::string::npos) << "the invite page shows an invite code, not the user code";
}

// For each kind, /admin/fault with count 2 breaks the next two price replies in that kind's way,
// and the third reply is whole again.
TEST_F(WireTest, EachFaultKindBreaksTheNextRepliesOnly) {
  const struct {
    const char* kind;
    int status;
    const char* contentType;
    // Each kind checks the broken body in its own way; http500 checks nothing but its status.
    std::function<void(const std::string&)> checkBody;
  } cases[] = {
      {"http500", 500, nullptr, [](const std::string&) {}},
      {"html", 200, "text/html;charset=UTF-8", [](const std::string& b) { EXPECT_NE(b.find("<html>"), std::string::npos); }},
      {"empty", 200, "application/json;charset=UTF-8", [](const std::string& b) { EXPECT_EQ(b, ""); }},
      {"space", 200, "application/json;charset=UTF-8", [](const std::string& b) { EXPECT_EQ(b, " "); }},
      {"notjson", 200, "application/json;charset=UTF-8",
       [](const std::string& b) { EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(b)).isNull()); }},
      {"nulls", 200, "application/json;charset=UTF-8",
       [](const std::string& b) {
         const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(b)).object();
         EXPECT_TRUE(o.value("return_code").isNull());
         EXPECT_TRUE(o.value("return_info").isNull());
         EXPECT_TRUE(o.value("return_data").toObject().value("now_price").isNull());
         // nulls keeps the keys but sets their values to null: contains() shows sale_end_date is
         // still present.
         EXPECT_TRUE(o.value("return_data").toObject().contains("sale_end_date"));
       }},
      {"strings", 200, "application/json;charset=UTF-8",
       [](const std::string& b) {
         const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(b)).object();
         // strings sends every value as a JSON string, e.g. return_code "1" and now_price "6.5".
         EXPECT_EQ(o.value("return_code").toString(), "1");
         EXPECT_EQ(o.value("return_data").toObject().value("now_price").toString(), "6.5");
         EXPECT_EQ(o.value("return_data").toObject().value("free_turntables").toString(), "1");
       }},
      {"noenvelope", 200, "application/json;charset=UTF-8",
       [](const std::string& b) { EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(b)).isArray()); }},
  };
  for (const auto& c : cases) {
    admin("POST", "/admin/fault", {{"kind", c.kind}, {"count", "2"}});
    for (int i = 0; i < 2; ++i) {
      auto res = client_->Get("/orvn/phonec_getOilPrice.do");
      ASSERT_TRUE(res) << c.kind;
      EXPECT_EQ(res->status, c.status) << c.kind;
      // Only kinds with a content type given have that header checked; http500 has nullptr there.
      if (c.contentType) { EXPECT_EQ(res->get_header_value("Content-Type"), c.contentType) << c.kind; }
      c.checkBody(res->body);
    }
    // code() parses a normal reply, so this passes only once both broken replies have been used
    // up.
    EXPECT_EQ(code(op("phonec_getOilPrice.do")), 1) << c.kind << ": the third reply is whole again";
  }
}

// The http500 fault loses the reply and the sign-in does not take effect: the second balance stays
// 0. The strings fault only reshapes the reply, and the sign-in adds 5.
TEST_F(WireTest, FaultThatLosesTheReplyLeavesStateUntouched) {
  admin("POST", "/admin/fault", {{"kind", "http500"}, {"count", "1"}});
  auto res = get("/orvn/phonec_signIn.do", {{"user_code", kDemoUser}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
  EXPECT_EQ(balances().second, 0);
  admin("POST", "/admin/fault", {{"kind", "strings"}, {"count", "1"}});
  EXPECT_EQ(op("phonec_signIn.do", {{"user_code", kDemoUser}}).value("return_code").toString(), "1");
  // 0 before and 5 after: this sign-in was the only one that counted.
  EXPECT_EQ(balances().second, 5) << "a reply sent in another shape still did the work";
}

TEST_F(WireTest, DelayFaultHoldsTheReply) {
  // Holds the next reply for 3 seconds.
  admin("POST", "/admin/fault", {{"kind", "delay"}, {"count", "1"}, {"seconds", "3"}});
  httplib::Client impatient("127.0.0.1", server_->port());
  // A 1-second read timeout is shorter than the 3-second delay, so Get returns no result.
  impatient.set_read_timeout(1, 0);
  EXPECT_FALSE(impatient.Get("/orvn/phonec_getOilPrice.do")) << "no answer within a second";
  // The fault's count of 1 is used up, so a normal reply follows.
  EXPECT_EQ(code(op("phonec_getOilPrice.do")), 1);
}

TEST_F(WireTest, AdminRefusesBadFaults) {
  // An unknown kind, a non-numeric count and negative seconds are each refused with 400.
  for (const char* q : {"/admin/fault?kind=teapot&count=1", "/admin/fault?kind=delay&count=x", "/admin/fault?kind=delay&count=1&seconds=-2"}) {
    auto res = client_->Post(q);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << q;
  }
  auto sms = client_->Get("/admin/sms?phone=13711111111");
  ASSERT_TRUE(sms);
  // GET /admin/sms for this phone is answered 404 in the fixture's fresh state.
  EXPECT_EQ(sms->status, 404);
}

TEST(AdminPeerTest, OnlyLoopbackPeersAreAdmins) {
  const struct {
    const char* address;
    bool loopback;
  } cases[] = {{"127.0.0.1", true},         {"127.1.2.3", true},     {"::1", true},          {"::ffff:127.0.0.1", true},
               {"10.0.0.1", false},         {"192.168.1.127", false}, {"", false},           {"::ffff:10.0.0.1", false},
               {"127.0.0.1.evil", false},   {"1127.0.0.1", false},    {"fe80::1", false}};
  for (const auto& c : cases) EXPECT_EQ(Admin::isLoopback(c.address), c.loopback) << c.address;
}

// The log form hides the values of pwd, new_pwd, valid_code and msg_id, keeps phone in full and
// escapes the newline, so one request stays one line.
TEST(RequestLogTest, SecretsAreMaskedAndOneRequestIsOneLine) {
  const httplib::Params params{{"pwd", "e10adc"}, {"new_pwd", "abc"}, {"valid_code", "123456"}, {"msg_id", "77"},
                               {"phone", "138"},  {"remark", "a\nb"}};
  const std::string masked = RequestLog::maskedQuery(params);
  // Short secrets are searched with their '=' in front, so that the same characters occurring
  // inside some other text cannot make the check pass.
  for (const char* secret : {"e10adc", "=abc", "123456", "=77"}) EXPECT_EQ(masked.find(secret), std::string::npos) << secret;
  EXPECT_NE(masked.find("pwd=***"), std::string::npos);
  EXPECT_NE(masked.find("phone=138"), std::string::npos);
  EXPECT_EQ(masked.find('\n'), std::string::npos);
}

// printedQuery, the console form, hides more than maskedQuery: login_name and phone keep only
// their last four digits behind seven stars, and key and device_ip are masked. order_code and the
// escaped remark are left as they are.
TEST(RequestLogTest, PrintedLineNamesNoCustomer) {
  const httplib::Params params{{"login_name", "13812345678"}, {"phone", "13987654321"}, {"key", "0a1b2c3d4e5f"},
                               {"device_ip", "192.168.7.42"}, {"pwd", "e10adc"},         {"remark", "a\nb"},
                               {"order_code", "6150000000000123"}};
  const std::string printed = RequestLog::printedQuery(params);
  // "1381234" checks that no leading part of the login name shows either.
  for (const char* hidden : {"13812345678", "1381234", "13987654321", "0a1b2c3d4e5f", "192.168.7.42", "e10adc"})
    EXPECT_EQ(printed.find(hidden), std::string::npos) << hidden << " in " << printed;
  for (const char* shown : {"login_name=*******5678", "phone=*******4321", "key=***", "device_ip=***", "pwd=***",
                            "remark=a\\nb", "order_code=6150000000000123"})
    EXPECT_NE(printed.find(shown), std::string::npos) << shown << " not in " << printed;
  EXPECT_EQ(RequestLog::maskedPhone("13812345678"), "*******5678");
  // 11 digits become 7 stars plus the last 4; a 3-character value is left whole.
  EXPECT_EQ(RequestLog::maskedPhone("567"), "567");
}

// Texts with quotes, semicolons, SQL comment marks, %, _ and a backslash pass through orders,
// addresses, ratings, registration and login and come back byte for byte. Afterwards the demo
// login still works and the orders are all there.
TEST_F(WireTest, SqlMetacharactersAreStoredAndReturnedUnchanged) {
  const std::string texts[] = {"a'); DROP TABLE users;--", "a&b=c 中文+%", "\"; DELETE FROM orders; --", "%_\\'"};
  int n = 0;
  for (const std::string& text : texts) {
    // Order codes 6900 to 6903, one per text.
    const std::string orderCode = "6" + std::to_string(900 + n);
    // The text itself is the order code here, so it also passes through the code column and the
    // lookups by code.
    ASSERT_EQ(code(placeOrder(text, {{"remark", text}, {"addr", text}})), 1) << text;
    ASSERT_EQ(code(op("phonec_addUserAddr.do", {{"user_code", kDemoUser}, {"lng", "120.1"}, {"lat", "30.2"}, {"addr", text}, {"remark", text}})), 1);
    ASSERT_EQ(code(placeOrder(orderCode)), 1);
    advance(orderCode, 3);
    ASSERT_EQ(code(op("phonec_updateOrderRates.do", {{"order_code", orderCode}, {"send_service", "5"}, {"oils_service", "5"},
                                                      {"global_service", "5"}, {"notes", text}, {"driver_code", "D001"},
                                                      {"user_code", kDemoUser}})), 1);
    const QJsonObject order = list("phonec_queryUserOrder.do", {{"state", "-1"}, {"page", "1"}, {"user_code", kDemoUser}})[0].toObject();
    EXPECT_EQ(order.value("code").toString().toStdString(), text);
    EXPECT_EQ(order.value("remark").toString().toStdString(), text);
    EXPECT_EQ(order.value("addr").toString().toStdString(), text);
    const QJsonObject address = list("phonec_queryUsualAddrs.do", {{"user_code", kDemoUser}})[0].toObject();
    EXPECT_EQ(address.value("addr").toString().toStdString(), text);
    EXPECT_EQ(address.value("remark").toString().toStdString(), text);
    const QJsonObject rating = op("phonec_getOrderAppraise.do", {{"user_code", kDemoUser}, {"order_code", orderCode}}).value("return_data").toObject();
    EXPECT_EQ(rating.value("notes").toString().toStdString(), text);
    // Closing by the text as order_code must find the order that carries that code.
    ASSERT_EQ(code(op("phonec_closeOrder.do", {{"order_code", text}, {"user_code", kDemoUser}})), 1) << text;

    // Phones 13600000000 to 13600000003, one per round.
    const std::string phone = "1360000000" + std::to_string(n);
    // Passwords are 32 hex digits (the MD5 the app sends), so the text goes in the name.
    const std::string pwd = "0123456789abcdef0123456789abcde" + std::to_string(n);
    const QJsonObject reg = registerUser(phone, {{"person_name", text}, {"pwd", pwd}, {"other_invite", ""}});
    ASSERT_EQ(code(reg), 1) << info(reg);
    EXPECT_EQ(reg.value("return_data").toObject().value("person_name").toString().toStdString(), text);
    EXPECT_EQ(code(op("phonec_login.do", {{"login_name", phone}, {"pwd", pwd}, {"device_info", text}, {"device_ip", text}})), 1);
    // With the text as user_code or login_name and as pwd, no user is found: the reply is a plain
    // code 0.
    for (const char* key : {"user_code", "login_name"})
      EXPECT_EQ(code(op(key == std::string("login_name") ? "phonec_login.do" : "phonec_getBeanIntegral.do", {{key, text}, {"pwd", text}})), 0);
    // A non-numeric state is refused with code 0.
    EXPECT_EQ(code(op("phonec_queryOwncards.do", {{"user_code", kDemoUser}, {"state", text}})), 0);
    ++n;
  }
  EXPECT_EQ(code(op("phonec_login.do", {{"login_name", kDemoPhone}, {"pwd", kDemoPwd}})), 1) << "tables are all still there";
  // State 6 holds four orders, one for each of the four texts.
  EXPECT_EQ(list("phonec_queryUserOrder.do", {{"state", "6"}, {"page", "1"}, {"user_code", kDemoUser}}).size(), 4);
}

// After a restart on the same database file, the placed order is still listed and there are still
// 3 adverts, not a second seeded set.
TEST_F(WireTest, StateSurvivesARestartWithoutNewDemoData) {
  ASSERT_EQ(code(placeOrder("6123")), 1);
  server_->stop();
  Options options;
  // dir_ is the fixture's directory; the new server opens the database file the first one used.
  options.dbPath = dir_.filePath("data/orvane.db").toStdString();
  server_ = std::make_unique<Server>(options);
  ASSERT_TRUE(server_->start());
  // The new server may listen on another port, so the client is rebuilt for it.
  client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  EXPECT_EQ(list("phonec_queryUserOrder.do", {{"state", "-1"}, {"page", "1"}, {"user_code", kDemoUser}}).size(), 1);
  EXPECT_EQ(list("phonec_queryAdvList.do", {}).size(), 3);

}

// start fails with no database path, with a folder as the database and with a host that cannot be
// parsed, since 256 is out of range for an octet. A plain file path starts, gets a port above 0,
// and stop sets the port back to 0.
TEST(ServerStartTest, RefusesToStartWithoutAUsableDatabaseOrAddress) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Options noDb;
  EXPECT_FALSE(Server(noDb).start());
  Options dbIsAFolder;
  dbIsAFolder.dbPath = dir.path().toStdString();
  EXPECT_FALSE(Server(dbIsAFolder).start());
  Options badHost;
  badHost.host = "256.1.1.1";
  badHost.dbPath = dir.filePath("a.db").toStdString();
  EXPECT_FALSE(Server(badHost).start());
  Options good;
  good.dbPath = dir.filePath("b.db").toStdString();
  Server server(good);
  ASSERT_TRUE(server.start());
  EXPECT_GT(server.port(), 0);
  server.stop();
  EXPECT_EQ(server.port(), 0);
}

// Runs the real binary on port 0 and reads the port from the URL it prints. After one login it is
// stopped with terminate. The log must show the login with masked login_name and pwd and never the
// demo password MD5 or the full phone.
TEST(ServerProcessTest, LogsMaskedRequestsAndStopsOnSigterm) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess process;
  // Merged channels put the log lines and the listening line in one stream.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(ORVANE_SERVER_BIN, {"--host", "127.0.0.1", "--port", "0", "--db", dir.filePath("s.db")});
  ASSERT_TRUE(process.waitForStarted());
  QByteArray out;
  while (!out.contains("listening") && process.waitForReadyRead(10000)) out += process.readAll();
  const QRegularExpressionMatch port = QRegularExpression(":(\\d+)/orvn/").match(QString::fromUtf8(out));
  ASSERT_TRUE(port.hasMatch()) << out.toStdString();
  httplib::Client client("127.0.0.1", port.captured(1).toInt());
  auto res = client.Get(("/orvn/phonec_login.do" + query({{"login_name", kDemoPhone}, {"pwd", kDemoPwd}})).c_str());
  ASSERT_TRUE(res);
  EXPECT_NE(res->body.find("\"return_code\":1"), std::string::npos);
  // terminate sends SIGTERM on Unix; a normal exit with code 0 shows that the server handled the
  // signal.
  process.terminate();
  ASSERT_TRUE(process.waitForFinished(10000));
  out += process.readAll();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_TRUE(out.contains("GET /orvn/phonec_login.do?login_name=*******0000&pwd=*** 200")) << out.toStdString();
  EXPECT_FALSE(out.contains(DemoData::kPasswordMd5));
  EXPECT_FALSE(out.contains(kDemoPhone.c_str())) << out.toStdString();
  // The server also wrote the advert images into the directory of the given database.
  EXPECT_TRUE(QFile::exists(dir.filePath("img_small/adv1.jpg")));
}

}  // namespace
}  // namespace server::test
