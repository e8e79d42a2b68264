// The reply protocol around every operation: which replies end in Finished or
// Failed, request ids on shared names, the logs and what they hide, and the
// parameters that callers leave null.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUrl>

#include "DalTestSupport.h"
#include "base/Log.h"
#include "model/ResultArrayModel.h"
#include "model/ResultCommentModel.h"
#include "model/ResultModel.h"
#include "model/ResultUserModel.h"
#include "net/AddressDAL.h"
#include "net/CommentDAL.h"
#include "net/CouponDAL.h"
#include "net/GoldBeanIntegralDAL.h"
#include "net/OrderDAL.h"
#include "net/UserDAL.h"

namespace {

using dal_test::DalTest;
using dal_test::Replies;

// Collects the console log while it lives.
class LogCapture {
 public:
  // The sink lambda captures this, so the destructor removes the sink by the id that addLogSink
  // returned. The tests make one capture per case, so each case sees only the lines logged while
  // that capture is alive.
  LogCapture() : id_(base::addLogSink([this](const QString& line) { lines << line; })) {}
  ~LogCapture() { base::removeLogSink(id_); }
  QString text() const { return lines.join('\n'); }
  // Matches a whole logged line exactly, while text().contains matches a substring anywhere in the
  // joined lines.
  bool has(const QString& line) const { return lines.contains(line); }
  QStringList lines;

 private:
  int id_;
};

// Sends a close-order request for order O1 of user U1 through the shared OrderDAL and returns its
// request id. Tests use it wherever only the reply protocol matters and the parameters do not.
quint64 closeOrder() { return OrderDAL::sharedManager()->closeOrder({.order_code = "O1", .user_code = "U1"}); }

// Each case swaps in its own canned reply for the close-order call and checks that the result is
// Finished with an object or Failed with none. The cases show that status and content type both
// count: a 404 with a valid JSON body fails, and a 200 with a text/html type fails. An empty or
// blank JSON body finishes. Of the non-empty bodies listed, only a top-level object finishes; an
// array, a string and null all fail.
TEST_F(DalTest, RepliesEndInTheRightNotification) {
  const struct {
    const char* label;
    int status;
    const char* contentType;
    const char* body;
    bool finished;  // otherwise Failed
  } cases[] = {
      {"ok", 200, "application/json", R"({"return_code":1,"return_info":"ok"})", true},
      {"status 404", 404, "application/json", R"({"return_code":1})", false},
      {"status 500", 500, "text/html", "<h1>boom</h1>", false},
      {"text/html", 200, "text/html", R"({"return_code":1})", false},
      {"empty body", 200, "application/json", "", true},
      {"single space", 200, "application/json", " ", true},
      {"not JSON", 200, "application/json", "return_code=1", false},
      {"top-level array", 200, "application/json", R"([{"return_code":1}])", false},
      {"top-level string", 200, "application/json", R"("ok")", false},
      {"top-level null", 200, "application/json", "null", false},
  };
  for (const auto& c : cases) {
    wire::Canned canned;
    canned.status = c.status;
    canned.contentType = c.contentType;
    canned.body = c.body;
    // setDefault replaces the previous case's reply, so each pass of the loop is answered only by
    // its own canned status, type and body.
    server.setDefault(canned);
    const base::Notification n = run("CloseOrder", closeOrder);
    EXPECT_EQ(n.name, c.finished ? "CloseOrderFinished" : "CloseOrderFailed") << c.label;
    // The object is expected exactly when the name is Finished, so a Failed notification must
    // never carry a record.
    EXPECT_EQ(n.hasObject(), c.finished) << c.label;
  }
}

// An empty or blank body still ends in Finished, with a ResultArrayModel whose return_code is 0,
// whose return_info is a null QString rather than an empty one, and with no return_data. A caller
// therefore reads it as a refusal that has no message.
TEST_F(DalTest, ReplyWithoutContentIsARefusalWithoutMessage) {
  for (const char* body : {"", " "}) {
    wire::Canned canned;
    canned.body = body;
    server.setDefault(canned);
    // The query parameters are incidental; an empty body is what this test is about.
    auto list = run("QueryOrder", [] { return OrderDAL::sharedManager()->queryOrder({.user_code = "U1", .state = "-1", .page = "1"}); })
                    .objectAs<ResultArrayModel>();
    // The body is printed in brackets so that the single-space case shows up in the failure
    // message.
    ASSERT_TRUE(list) << "[" << body << "]";
    EXPECT_EQ(list->return_code, 0);
    EXPECT_TRUE(list->return_info.isNull());
    EXPECT_FALSE(list->return_data.has_value());
  }
}

TEST_F(DalTest, TimeOutEndsInFailed) {
  // The client gives up after 250 ms while the server waits 1200 ms before answering.
  http::HttpClient::setTimeoutMs(250);
  wire::Canned slow;
  slow.delayMs = 1200;
  server.setDefault(slow);
  LogCapture log;
  QElapsedTimer timer;
  timer.start();
  const base::Notification n = run("CloseOrder", closeOrder);
  EXPECT_EQ(n.name, "CloseOrderFailed");
  // The bound of 1100 ms is below the server's 1200 ms delay, so the Failed notification must come
  // from the client timeout and not from the late reply.
  EXPECT_LT(timer.elapsed(), 1100);
  EXPECT_TRUE(log.text().contains("Error: ")) << log.text().toStdString();
}

// Two endpoints answer under the one name QueryComment. The request ids alone decide which reply
// belongs to which call, and each reply carries its own record class.
TEST_F(DalTest, SharedNameCarriesEachRequestsIdAndRecordType) {
  server.setReply("/orvn/phonec_getOrderAppraise.do", wire::json(R"({"return_code":1,"return_data":{"notes":"mine"}})"));
  wire::Canned slowList = wire::json(R"({"return_code":1,"return_data":[{"notes":"a"},{"notes":"b"}]})");
  slowList.delayMs = 100;  // usually answers after the other request; the ids tell them apart either way
  server.setReply("/orvn/phonec_queryAllOrderAppraise.do", slowList);
  // Collects every notification under QueryComment from here on, whatever order they arrive in.
  Replies replies({"QueryComment"});
  const quint64 feed = CommentDAL::sharedManager()->queryComment("1");
  const quint64 own = CommentDAL::sharedManager()->queryCommentByOrderCode({.order_code = "O1", .user_code = "U1"});
  // Two distinct ids are what the rest of the test relies on to tell the replies apart.
  ASSERT_NE(feed, own);
  // The test waits for both replies without assuming which comes first; forRequest then picks each
  // reply by its id.
  ASSERT_TRUE(waitFor([&] { return replies.all.size() == 2; }));
  auto ownReply = replies.forRequest(own);
  auto feedReply = replies.forRequest(feed);
  ASSERT_EQ(ownReply.size(), 1u);
  ASSERT_EQ(feedReply.size(), 1u);
  // A handler that expects the other record class gets nothing from objectAs.
  EXPECT_TRUE(ownReply[0].objectAs<ResultCommentModel>());
  EXPECT_FALSE(ownReply[0].objectAs<ResultArrayModel>());
  EXPECT_EQ(ownReply[0].objectAs<ResultCommentModel>()->return_data->notes, "mine");
  ASSERT_TRUE(feedReply[0].objectAs<ResultArrayModel>());
  EXPECT_FALSE(feedReply[0].objectAs<ResultCommentModel>());
  EXPECT_EQ(feedReply[0].objectAs<ResultArrayModel>()->return_data->size(), 2);
}

// An operation sends what its method sends and answers under its name with
// its record; operations sharing a name each go to their own endpoint.
TEST_F(DalTest, AnOperationSendsItsMethodsRequestAndAnswersUnderItsName) {
  // One default reply serves every case, so the cases differ only in what is sent and in the
  // record class each reply is decoded into.
  server.setDefault(wire::json(R"({"return_code":1,"return_info":"ok"})"));
  // The latitude is held in a variable so it can be changed after the operation has been built.
  QString place = QStringLiteral("31.230000");
  // Calling kPreOrder with parameters only builds an Operation<ResultModel>; nothing goes out
  // until its send() runs inside the loop.
  const Operation<ResultModel> order = OrderDAL::kPreOrder({.order_code = "C1",
                                                            .type = "0",
                                                            .time = "",
                                                            .addr = "A",
                                                            .place = {.latitude = place, .longitude = "121.470000"},
                                                            .user_code = "U1",
                                                            .remark = "",
                                                            .discount_type = "0",
                                                            .card_code = ""});
  place = QStringLiteral("0");  // the operation keeps what it was made with
  const struct {
    const char* name;
    QString answersUnder;
    std::function<quint64()> send;
    bool arrayRecord;
    std::string path;
    std::string query;
  } cases[] = {
      {"preOrder", OrderDAL::kPreOrder.operation(), [&] { return order.send(); }, false, "/orvn/phonec_toPreOrder.do",
       "addr=A&card_code=&discount_type=0&lat=31.230000&lng=121.470000&order_code=C1&remark=&time=&type=0&user_code=U1"},
      {"closeOrder", "CloseOrder", [] { return OrderDAL::kCloseOrder({.order_code = "O1", .user_code = "U1"}).send(); }, false,
       "/orvn/phonec_closeOrder.do", "order_code=O1&user_code=U1"},
      {"queryMyUsefulCoupon", "QueryMyCoupon", [] { return CouponDAL::kQueryMyUsefulCoupon("U1").send(); }, true,
       "/orvn/phonec_queryOwncardsUseful.do", "user_code=U1"},
      {"queryIntegralDetail", "QueryBeanIntegralDetail",
       [] { return GoldBeanIntegralDAL::kQueryIntegralDetail({.user_code = "U1", .page = "2"}).send(); }, true,
       "/orvn/phonec_queryIntegralDetail.do", "page=2&user_code=U1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const base::Notification n = run(c.answersUnder, c.send);
    EXPECT_EQ(n.name, c.answersUnder + "Finished");
    // Exactly one record class matches per case: an array operation yields a ResultArrayModel and
    // no ResultModel, and the reverse holds for the others.
    EXPECT_EQ(c.arrayRecord, n.objectAs<ResultArrayModel>() != nullptr);
    EXPECT_EQ(!c.arrayRecord, n.objectAs<ResultModel>() != nullptr);
    EXPECT_EQ(server.last().path, c.path);
    // The raw query is compared verbatim, which also checks the key order and that empty values
    // such as time= and remark= are still sent.
    EXPECT_EQ(server.last().rawQuery(), c.query);
  }
}

// Both requests fail against a 500. Sorting the delivered ids and comparing them with the two
// returned ids shows that each Failed carries its own request's id, whatever order the replies
// arrive in.
TEST_F(DalTest, FailedNotificationsCarryTheirRequestIds) {
  wire::Canned broken;
  broken.status = 500;
  server.setDefault(broken);
  Replies replies({"CloseOrder"});
  const quint64 a = closeOrder();
  const quint64 b = closeOrder();
  ASSERT_TRUE(waitFor([&] { return replies.all.size() == 2; }));
  std::vector<quint64> ids{replies.all[0].requestId, replies.all[1].requestId};
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<quint64>{std::min(a, b), std::max(a, b)}));
  for (const auto& n : replies.all) {
    EXPECT_EQ(n.name, "CloseOrderFailed");
    EXPECT_FALSE(n.hasObject());
  }
}

// The handler copies id as it stands at delivery time. Since id is only set from closeOrder's
// return value, idSeenByHandler equals it only when the notification comes after the call has
// returned. This must hold even for a base URL that fails straight away. Exactly one delivery
// means a call never posts both Finished and Failed.
TEST_F(DalTest, AnswerNeverArrivesBeforeTheCallReturnsItsId) {
  // Each base URL fails or answers at a different stage: at once (unknown
  // scheme), on connecting (nothing listening), or with a reply.
  int closedPort = 0;
  {
    // This server is destroyed at the end of the inner block, so requests to its port find nothing
    // listening.
    wire::WireServer gone;
    closedPort = gone.port();
  }
  const QString bases[] = {"nosuchscheme://host/orvn/", QStringLiteral("http://127.0.0.1:%1/orvn/").arg(closedPort),
                           server.baseUrl()};
  for (const QString& base : bases) {
    // Each later request in this pass goes to this base URL.
    ServerConfig::setBaseUrl(base);
    quint64 id = 0;
    quint64 idSeenByHandler = 0;
    int deliveries = 0;
    QObject screen;
    for (const char* name : {"CloseOrderFinished", "CloseOrderFailed"})
      base::NotificationCenter::defaultCenter().addObserver(&screen, name, [&](const base::Notification& n) {
        ++deliveries;
        idSeenByHandler = id;
        EXPECT_EQ(n.requestId, id);
      });
    id = closeOrder();
    ASSERT_TRUE(waitFor([&] { return deliveries > 0; })) << base.toStdString();
    EXPECT_EQ(idSeenByHandler, id) << base.toStdString();
    EXPECT_EQ(deliveries, 1) << base.toStdString();
  }
}

// Null addr and remark strings still appear in the query as addr= and remark=, the same as empty
// strings would. The id comes from the first argument, 17.
TEST_F(DalTest, NullParametersGoOutAsEmptyStrings) {
  run("ChangeAddress", [] {
    return AddressDAL::sharedManager()->resetAddress(
        "17", {.user_code = "U1", .place = {.latitude = "31.230000", .longitude = "121.470000"}, .addr = QString(),
               .remark = QString()});
  });
  EXPECT_EQ(server.last().rawQuery(), "addr=&id=17&lat=31.230000&lng=121.470000&remark=&user_code=U1");
}

// In each case the wire query carries the real values, while the logged request line masks them.
// Phone numbers and login names keep their last four digits behind seven asterisks. Passwords,
// codes, names and even the empty other_invite become ***. Device fields are shown as they are.
TEST_F(DalTest, RequestLogHidesSecretsButTheWireCarriesThem) {
  const struct {
    const char* label;
    const char* name;
    std::function<quint64()> call;
    const char* wireQuery;
    const char* loggedQuery;
  } cases[] = {
      {"login", "Login",
       [] {
         return UserDAL::sharedManager()->login({.login_name = "13800000000", .pwd = "e10adc3949ba59abbe56e057f20f883e",
                                                 .device_ver = "103", .device_info = "PC", .device_ip = "1.2.3.4"});
       },
       "device_info=PC&device_ip=1.2.3.4&device_ver=103&login_name=13800000000&pwd=e10adc3949ba59abbe56e057f20f883e",
       "device_info=PC&device_ip=1.2.3.4&device_ver=103&login_name=*******0000&pwd=***"},
      {"reg", "Reg",
       [] {
         return UserDAL::sharedManager()->reg({.pwd = "e10adc3949ba59abbe56e057f20f883e", .person_name = "A",
                                               .phone = "13800000000", .other_invite = "", .device_ver = "103",
                                               .msg_id = "M77", .valid_code = "654321"});
       },
       "device_ver=103&msg_id=M77&other_invite=&person_name=A&phone=13800000000&pwd=e10adc3949ba59abbe56e057f20f883e&valid_code=654321",
       "device_ver=103&msg_id=***&other_invite=***&person_name=***&phone=*******0000&pwd=***&valid_code=***"},
      {"resetPwd", "ResetPwd",
       [] { return UserDAL::sharedManager()->resetPwd({.user_code = "U7QZK2X", .pwd = "0ldhash", .new_pwd = "n3whash"}); },
       "new_pwd=n3whash&pwd=0ldhash&user_code=U7QZK2X", "new_pwd=***&pwd=***&user_code=***"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    const base::Notification n = run(c.name, c.call);
    EXPECT_EQ(server.last().rawQuery(), c.wireQuery) << c.label;
    // The path prefix is stripped to get the endpoint, so urlFor can rebuild the full URL that the
    // log line prints before the masked query.
    const QString endpoint = QString::fromStdString(server.last().path).mid(QStringLiteral("/orvn/").size());
    // The expected line is the request id after #, a space, the address label, the URL, ? and the
    // masked query.
    EXPECT_TRUE(log.has(QStringLiteral("#%1 ").arg(n.requestId) + "请求地址:" + ServerConfig::urlFor(endpoint) + "?" +
                        c.loggedQuery))
        << c.label << "\n" << log.text().toStdString();
    // Every secret is checked in every case. A leading fragment of the password hash is enough to
    // fail the test.
    for (const char* secret : {"e10adc39", "654321", "M77", "0ldhash", "n3whash", "13800000000", "U7QZK2X"})
      EXPECT_FALSE(log.text().contains(secret)) << c.label << " leaks " << secret;
  }
}

// A login or registration reply keeps the real password and customer code in its record, but the
// reply log masks them. The phone is hidden in the reply log even down to its last four digits,
// 5678, which the request log keeps.
TEST_F(DalTest, ReplyLogHidesThePasswordPhoneAndCustomerCodeOfLoginAndRegistration) {
  const std::string reply =
      R"({"return_code":1,"return_info":"ok","return_data":{"code":"U7QZK2","pwd":"s3cretHash","person_name":"A",)"
      R"("phone":"13912345678","login_name":"13912345678"}})";
  for (const char* name : {"Login", "Reg"}) {
    LogCapture log;
    // The lambda captures the name pointer, which points to a string literal, and picks login or
    // reg from it.
    auto n = runWith(reply, name, [name] {
      return QString(name) == "Login"
                 ? UserDAL::sharedManager()->login(
                       {.login_name = "1", .pwd = "2", .device_ver = "103", .device_info = "PC", .device_ip = "ip"})
                 : UserDAL::sharedManager()->reg({.pwd = "2", .person_name = "A", .phone = "1", .other_invite = "",
                                                  .device_ver = "103", .msg_id = "m", .valid_code = "v"});
    });
    auto user = n.objectAs<ResultUserModel>();
    ASSERT_TRUE(user && user->return_data) << name;
    EXPECT_EQ(user->return_data->pwd, "s3cretHash") << name;  // the record keeps it
    // The customer code in the record comes from the reply's code field.
    EXPECT_EQ(user->return_data->user_code, "U7QZK2") << name;
    for (const char* hidden : {"s3cretHash", "U7QZK2", "13912345678", "5678"})
      EXPECT_FALSE(log.text().contains(hidden)) << name << " leaks " << hidden << "\n" << log.text().toStdString();
    // The reply line must still be logged with its JSON; the check is that values are masked, not
    // that the line is dropped.
    EXPECT_TRUE(log.text().contains(R"(JSON: {)")) << name;
    EXPECT_TRUE(log.text().contains(R"("pwd":"***")")) << name;
    EXPECT_TRUE(log.text().contains(R"("person_name":"***")")) << name;
  }
}

// What the customer types (his name, addresses, remarks, ratings, an
// invitation code) and the names and phones of an order's people go to the
// server as typed and reach neither the request log nor the reply log.
TEST_F(DalTest, LogsShowNoNameAddressOrRemarkTheCustomerTyped) {
  const QString name = QStringLiteral("欧阳明月");
  const QString addr = QStringLiteral("杭州市西湖区文三路90号东部软件园3号楼");
  const QString remark = QStringLiteral("放在地库B2入口左侧");
  const QString notes = QStringLiteral("师傅很准时Thanks");
  const QString invite = QStringLiteral("U7QZK2");
  // QString::arg fills %1, %2 and %3 in order, and %3 appears twice, so both person_name and
  // default_name carry the typed name.
  const std::string orderRow = QStringLiteral(R"({"code":"O1","addr":"%1","remark":"%2","person_name":"%3",)"
                                              R"("default_name":"%3","default_phone":"13912345678",)"
                                              R"("driver_name":"王建国","driver_phone":"13798765432","state":0})")
                                   .arg(addr, remark, name)
                                   .toStdString();
  const struct {
    const char* label;
    const char* notification;
    std::function<quint64()> call;
    std::string reply;
    QStringList typed;  // in the request, the reply or both
  } cases[] = {
      {"order", "PreOrder",
       [&] {
         return OrderDAL::sharedManager()->preOrder({.order_code = "C1", .type = "0", .time = "", .addr = addr,
                                                     .place = {.latitude = "30.281000", .longitude = "120.135000"},
                                                     .user_code = "U1", .remark = remark, .discount_type = "0",
                                                     .card_code = ""});
       },
       R"({"return_code":1,"return_info":"下单成功"})", {addr, remark}},
      {"orders", "QueryOrder",
       [] { return OrderDAL::sharedManager()->queryOrder({.user_code = "U1", .state = "-1", .page = "1"}); },
       R"({"return_code":1,"return_data":[)" + orderRow + "]}",
       {addr, remark, name, "13912345678", "王建国", "13798765432"}},
      {"new address", "AddNewAddress",
       [&] {
         return AddressDAL::sharedManager()->addNewAddress(
             {.user_code = "U1", .place = {.latitude = "30.281000", .longitude = "120.135000"}, .addr = addr,
              .remark = remark});
       },
       R"({"return_code":1,"return_info":"ok"})", {addr, remark}},
      {"addresses", "QueryMyAddress", [] { return AddressDAL::sharedManager()->queryMyAddress("U1"); },
       QStringLiteral(R"({"return_code":1,"return_data":[{"id":3,"addr":"%1","remark":"%2"}]})")
           .arg(addr, remark)
           .toStdString(),
       {addr, remark}},
      {"registration", "Reg",
       [&] {
         return UserDAL::sharedManager()->reg({.pwd = "2", .person_name = name, .phone = "13800000000",
                                               .other_invite = invite, .device_ver = "103", .msg_id = "m",
                                               .valid_code = "v"});
       },
       QStringLiteral(R"({"return_code":1,"return_data":{"code":"U9","person_name":"%1"}})").arg(name).toStdString(),
       {name, invite}},
      {"rating", "MakeComment",
       [&] {
         return CommentDAL::sharedManager()->makeComment({.order_code = "O1", .send_service = "5", .oils_service = "4",
                                                          .global_service = "5", .notes = notes, .driver_code = "D1",
                                                          .user_code = "U1"});
       },
       R"({"return_code":1,"return_info":"ok"})", {notes}},
      {"own rating", "QueryComment",
       [] { return CommentDAL::sharedManager()->queryCommentByOrderCode({.order_code = "O1", .user_code = "U1"}); },
       QStringLiteral(R"({"return_code":1,"return_data":{"notes":"%1","person_name":"%2"}})")
           .arg(notes, name)
           .toStdString(),
       {notes, name}},
  };
  for (const auto& c : cases) {
    LogCapture log;
    const base::Notification n = runWith(c.reply, c.notification, c.call);
    ASSERT_TRUE(dal_test::isFinished(n)) << c.label;
    // The raw query is percent-encoded, so it is decoded before it is searched for the typed
    // Chinese text.
    const QString sent = QUrl::fromPercentEncoding(QByteArray::fromStdString(server.last().rawQuery()));
    const QString text = log.text();
    const QString reply = QString::fromStdString(c.reply);
    for (const QString& typed : c.typed) {
      // Each typed value must really appear in the request or the reply, so the log check below
      // cannot pass just because the value was never there.
      ASSERT_TRUE(sent.contains(typed) || reply.contains(typed)) << c.label << ": " << typed.toStdString();
      EXPECT_FALSE(text.contains(typed)) << c.label << " logs " << typed.toStdString() << "\n" << text.toStdString();
      // Nor its end, as a phone's last digits show (digits alone could be
      // part of a port or an id).
      static const QRegularExpression digits(QStringLiteral("^\\d+$"));
      // Digits-only values skip the tail check. For the rating notes the tail is anks, which must
      // not appear anywhere in the log.
      if (!digits.match(typed).hasMatch())
        EXPECT_FALSE(text.contains(typed.right(4))) << c.label << " logs the end of " << typed.toStdString();
    }
    // The request and reply lines must both still be logged under the notification's id, so
    // masking hides values without removing lines.
    EXPECT_TRUE(text.contains(QStringLiteral("#%1 请求地址:").arg(n.requestId))) << c.label;
    EXPECT_TRUE(text.contains(QStringLiteral("#%1 JSON: {").arg(n.requestId))) << c.label;
  }
}

// Reply masking follows keys wherever they sit: a top-level code in the SMS reply, user_code
// inside array elements, and msg_id, valid_code and new_pwd inside arrays nested in objects. code
// stays visible in order records (O1), so whether code is masked depends on the reply.
TEST_F(DalTest, ReplyLogHidesMessageIdsCodesAndPasswordsWhereverTheyAre) {
  const struct {
    const char* label;
    const char* name;
    std::function<quint64()> call;
    std::string reply;
    std::vector<const char*> secrets;
    std::vector<const char*> shown;
  } cases[] = {
      // The SMS reply carries the message id as "code".
      {"sms", "GetPhoneCode", [] { return UserDAL::sharedManager()->getPhoneCode("13800000000"); },
       R"({"return_code":1,"return_info":"ok","phone":"13800000000","code":"17349M77"})", {"17349M77", "13800000000"},
       {R"("code":"***")", R"("phone":"***")", "phone=*******0000"}},
      // Lists of records name their customer as "user_code".
      {"orders", "QueryOrder", [] { return OrderDAL::sharedManager()->queryOrder({.user_code = "U1", .state = "-1", .page = "1"}); },
       R"({"return_code":1,"return_data":[{"code":"O1","user_code":"U7QZK2","phone":"13912345678"}]})",
       {"U7QZK2", "13912345678"}, {R"("user_code":"***")", R"("code":"O1")"}},
      {"nested", "CloseOrder", [] { return OrderDAL::sharedManager()->closeOrder({.order_code = "O1", .user_code = "U1"}); },
       R"({"return_code":1,"return_data":{"msg_id":"M42","x":[{"valid_code":"654321","new_pwd":"n3w"}],"code":"O1"}})",
       {"M42", "654321", "n3w"}, {R"("msg_id":"***")", R"("valid_code":"***")", R"("code":"O1")"}},
  };
  for (const auto& c : cases) {
    LogCapture log;
    // Only the log matters here, so the notification is not kept.
    runWith(c.reply, c.name, c.call);
    for (const char* secret : c.secrets)
      EXPECT_FALSE(log.text().contains(secret)) << c.label << " leaks " << secret << "\n" << log.text().toStdString();
    for (const char* text : c.shown) EXPECT_TRUE(log.text().contains(text)) << c.label << ": " << text;
  }
}

// For each kind of call, the log line that starts with the notification's id must begin with the
// expected text. A GET that succeeds logs JSON: and the body, and one that fails logs Error:.
// Uploads log the prefix 上传成功 or 上传失败 instead. For the successful cases, the expected text shows
// the body that a Canned with only its status set sends.
TEST_F(DalTest, LogsOfGetsAndUploads) {
  const QByteArray jpeg("\xff\xd8\xff\xd9", 4);
  const struct {
    const char* label;
    const char* name;
    std::function<quint64()> call;
    int status;
    const char* expected;
  } cases[] = {
      {"get ok", "CloseOrder", closeOrder, 200, "JSON: {\"return_code\":1,\"return_info\":\"ok\"}"},
      {"get failed", "CloseOrder", closeOrder, 500, "Error: "},
      {"avatar ok", "UploadCoverImg", [jpeg] { return UserDAL::sharedManager()->uploadCoverImg(jpeg, "U1_6123.jpg"); },
       200, "上传成功 {\"return_code\":1,\"return_info\":\"ok\"}"},
      {"avatar failed", "UploadCoverImg", [jpeg] { return UserDAL::sharedManager()->uploadCoverImg(jpeg, "U1_6123.jpg"); },
       500, "上传失败 "},
      {"photo failed", "UploadCommentImg", [jpeg] { return CommentDAL::sharedManager()->uploadCommentImg(jpeg, "O1_6123.jpg"); },
       404, "上传失败 "},
  };
  for (const auto& c : cases) {
    wire::Canned canned;
    canned.status = c.status;
    server.setDefault(canned);
    LogCapture log;
    const base::Notification n = run(c.name, c.call);
    // Request and reply lines both carry the id the notification carries.
    const QString id = QStringLiteral("#%1 ").arg(n.requestId);
    // startsWith rather than contains requires the id to open the line and be followed directly by
    // the expected text.
    const bool found = std::any_of(log.lines.begin(), log.lines.end(),
                                   [&](const QString& line) { return line.startsWith(id + QString::fromUtf8(c.expected)); });
    EXPECT_TRUE(found) << c.label << "\n" << log.text().toStdString();
    // The request line carries the same id and the test server's base URL, for uploads as well as
    // GETs.
    EXPECT_TRUE(log.text().contains(id + "请求地址:" + server.baseUrl())) << c.label;
  }
}

// Each upload is a POST to the bare path with no query, sent as multipart form data with a single
// part named file. That part carries the given file name, the type image/jpg, and the bytes
// unchanged.
TEST_F(DalTest, UploadsSendOneFilePartAndNoQuery) {
  // The explicit length keeps the zero bytes; without it QByteArray would stop at the first NUL.
  const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\xff\xd9", 14);
  const struct {
    const char* name;
    std::function<quint64()> call;
    const char* path;
    const char* fileName;
  } cases[] = {
      {"UploadCoverImg", [jpeg] { return UserDAL::sharedManager()->uploadCoverImg(jpeg, "U1001_61700000000000123.jpg"); },
       "/orvn/phonec_updateUserCover.do", "U1001_61700000000000123.jpg"},
      {"UploadCommentImg", [jpeg] { return CommentDAL::sharedManager()->uploadCommentImg(jpeg, "O1_61700000000000456.jpg"); },
       "/orvn/phonec_updateOrderImg.do", "O1_61700000000000456.jpg"},
  };
  for (const auto& c : cases) {
    const auto n = run(c.name, c.call);
    EXPECT_EQ(n.name, QString(c.name) + "Finished");
    const wire::Recorded sent = server.last();
    EXPECT_EQ(sent.method, "POST") << c.name;
    EXPECT_EQ(sent.target, c.path) << c.name;
    // rfind with position 0 equal to 0 is a starts-with test; the boundary value itself is not
    // checked.
    EXPECT_EQ(sent.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u) << c.name;
    ASSERT_EQ(sent.parts.size(), 1u) << c.name;
    EXPECT_EQ(sent.parts[0].name, "file");
    EXPECT_EQ(sent.parts[0].filename, c.fileName);
    EXPECT_EQ(sent.parts[0].content_type, "image/jpg");
    // The part's content is compared byte for byte, including the embedded zeros.
    EXPECT_EQ(sent.parts[0].content, jpeg.toStdString());
  }
}

// The fixture points the base URL at the test server, and the image prefix is that base plus
// img_small/. After resetBaseUrl the base is the compile-time macro, and urlFor is simply the base
// followed by the endpoint.
TEST_F(DalTest, BaseUrlAndImagePrefixFollowTheConfiguration) {
  EXPECT_EQ(ServerConfig::imageUrlPrefix(), server.baseUrl() + "img_small/");
  ServerConfig::resetBaseUrl();
  EXPECT_EQ(ServerConfig::baseUrl(), QStringLiteral(ORVANE_SERVER_URL));
  EXPECT_EQ(ServerConfig::urlFor("phonec_toPreOrder.do"), QStringLiteral(ORVANE_SERVER_URL "phonec_toPreOrder.do"));
}

// Eight threads fetch the singleton at the same time, each writing only its own slot of seen. All
// eight must get the same non-null pointer, and UserDAL's singleton must be a different object.
// The pointers are cast to void* because pointers to unrelated types cannot be compared directly.
TEST(DalSingletonTest, SharedManagerIsOneInstanceFromAnyThread) {
  std::vector<OrderDAL*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = OrderDAL::sharedManager(); });
  for (auto& t : threads) t.join();
  for (OrderDAL* p : seen) EXPECT_EQ(p, OrderDAL::sharedManager());
  EXPECT_NE(OrderDAL::sharedManager(), nullptr);
  EXPECT_NE(static_cast<void*>(UserDAL::sharedManager()), static_cast<void*>(OrderDAL::sharedManager()));
}

}  // namespace
