// The records of a reply, built from JsonTree: the value rules give on the
// tree what they give on QJsonDocument's reading of the same text, order pages
// of every shape become records, and a body the tree refuses fails the request.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <limits>

#include "DalTestSupport.h"
#include "http/JsonTree.h"
#include "model/JsonValue.h"
#include "model/OrderModel.h"
#include "model/ResultArrayModel.h"
#include "net/OrderDAL.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"

namespace {

// Parses text with QJsonDocument and records a non-fatal failure if Qt refuses it, so the loop
// still goes on to the tree's side. An object document is returned as an object; anything else is
// returned through doc.array().
QJsonValue qtRead(const QByteArray& text) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text.constData();
  return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

// The value rules over QJsonDocument's reading of a value: a reference to
// hold the tree's rules against (the app itself no longer reads QJsonValues).
namespace reference {

// Null, arrays, objects and absent members give a null QString, while a JSON string always gives a
// non-null one. An empty string literal therefore yields "" and not null, and the test can tell
// the two apart with isNull.
QString string(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String: {
      QString text = value.toString();
      return text.isNull() ? QStringLiteral("") : text;
    }
    case QJsonValue::Double: {
      const double d = value.toDouble();
      // Integral doubles below 9e18 in magnitude are printed as integers, so "1e3" gives "1000"
      // and 13900000001 keeps all its digits. "9000000000000000000" is not below the bound, so it
      // takes the shortest 'g' form instead.
      if (std::trunc(d) == d && std::fabs(d) < 9.0e18) return QString::number(value.toInteger());
      return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
      return QString();
  }
}

// toInteger returns the sentinel when the double has no exact qint64 value, and only then does the
// value fall back to JsonValue::truncate. The literal -9223372036854775808 equals the sentinel
// itself, so it also goes through truncate. Strings take their leading integer, so "1x" gives 1;
// null, arrays, objects and absent members give 0.
qint64 integer(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Double: {
      const qint64 sentinel = std::numeric_limits<qint64>::min();
      const qint64 exact = value.toInteger(sentinel);
      if (exact != sentinel) return exact;
      return JsonValue::truncate(value.toDouble());
    }
    case QJsonValue::String:
      return JsonValue::leadingInteger(QStringView(value.toString()));
    case QJsonValue::Bool:
      return value.toBool() ? 1 : 0;
    default:
      return 0;
  }
}

// Doubles and the leading number of a string are both narrowed to float, so 6.95 becomes 6.95f.
// Non-numeric kinds give 0, the same way integer does.
float floatValue(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Double:
      return JsonValue::narrow(value.toDouble());
    case QJsonValue::String:
      return JsonValue::narrow(JsonValue::leadingDouble(QStringView(value.toString())));
    case QJsonValue::Bool:
      return value.toBool() ? 1.0f : 0.0f;
    default:
      return 0.0f;
  }
}

}  // namespace reference

// Every value rule gives on the tree what the reference gives on
// QJsonDocument's value of the same text.
TEST(JsonTreeTest, ValueRulesAgreeWithTheReferenceOverQtsReading) {
  // The literals sit on the edges the rules care about. They include qint64 max, min and one past
  // each, the 9e18 print bound, float max and just beyond it, the smallest denormal, and strings
  // whose leading number is cut by junk, whitespace escapes, full-width digits or a sign alone.
  const char* literals[] = {
      "missing", "null", "true", "false", "0", "-0", "-0.0", "7", "-7", "7.5", "-7.9", "1e3", "1.5e300", "-1.5e300",
      "9223372036854775807", "-9223372036854775808", "9223372036854775808", "8999999999999999999",
      "9000000000000000000", "-9100000000000000000", "123456789012345678901234567890", "0.1", "3.4028235e38",
      "3.5e38", "5e-324", "\"\"", "\" 42abc\"", "\"-12.5e1x\"", "\"+7\"", "\"abc\"", "\"99999999999999999999\"",
      "\"1e40\"", "\"中文\"", "\"\\u0031\\u0032\"", "[]", "[1]", "{}", "{\"a\":1}",
      // numbers read out of texts, plain and with escapes
      "\" 12 \"", "\"1e\"", "\"1e+\"", "\".5\"", "\"-.5e-1x\"", "\"5.\"", "\"0x10\"", "\"１２\"", "\"12中\"",
      "\"-\"", "\"+-1\"", "\"-9223372036854775809\"", "\"\\t\\n12.5e+3tail\"", "\"\\u0020-7\"",
      "\"\\f\\u000b3\"", "\"00012\"", "\"1234567890123456789012345678901234567890123456789012345678901234567890.5\"",
  };
  for (const char* literal : literals) {
    const bool missing = QByteArray(literal) == "missing";
    // A "missing" literal becomes an empty object, so "v" is absent and every rule is checked on a
    // member that isn't there; any other literal becomes the value of "v".
    const QByteArray text = missing ? QByteArray("{}") : QByteArray("{\"v\":") + literal + "}";
    const QJsonValue qt = qtRead(text).toObject().value("v");
    const http::JsonTree tree(text);
    ASSERT_TRUE(tree.isValid()) << literal;
    // The value is read through the same member lookup that RecordReader uses on records.
    const http::JsonTree::Value ours = tree.root().member(QLatin1StringView("v"));
    const QString qtString = reference::string(qt);
    const QString ourString = JsonValue::string(ours);
    EXPECT_EQ(ourString, qtString) << literal;
    // QString == treats a null and an empty string as equal, so nullness is compared on its own.
    EXPECT_EQ(ourString.isNull(), qtString.isNull()) << literal;
    EXPECT_EQ(JsonValue::integer(ours), reference::integer(qt)) << literal;
    EXPECT_EQ(JsonValue::floatValue(ours), reference::floatValue(qt)) << literal;
    // doubleValue must equal the float reference widened back to double, so it keeps float
    // precision and does not give the full double.
    EXPECT_EQ(JsonValue::doubleValue(ours), double(reference::floatValue(qt))) << literal;
  }
}

// An order page with values of every kind, duplicates, escaped keys and
// elements that are not objects, built into records from the tree.
TEST(JsonTreeTest, OrderPagesBuildTheirRecordsFromTheTree) {
  // The first object repeats "state" and has an unknown key. Four elements follow (7, "text",
  // null, {}), and none of them carries any field. The last object spells "state" with an escape
  // and sets a non-numeric oil_price.
  const char* page =
      R"({"return_code":1,"return_info":"ok","return_data":[)"
      R"({"code":"A1","cash_total":"12345","remark":"快","state":3,"bean_total":0,"addr":"路1号",)"
      R"("order_time":"2026-12-14 09:30:00","longitude":121.47,"latitude":"31.23","card_total":500,)"
      R"("order_total":12845,"oil_liter":"20.5","oil_price":6.95,"driver_code":null,"car_num":[],)"
      R"("driver_phone":13900000001,"order_type":true,"discount_type":"1x","close_identity":"-3",)"
      R"("close_time":{},"pay_time":"","state":"9","unknown":1},)"
      R"(7,"text",null,{},)"
      R"({"close_time":"late","code":"B2","order_type":1e3,"st\u0061te":"\u0034\u0032","oil_price":"x"}]})";
  // Adapts RecordReader::fill to the callback shape that ReplyParser::list takes for each element.
  auto fill = [](OrderModel& r, const http::JsonTree::Value& o) { RecordReader::fill(r, o); };
  const http::JsonTree tree{QByteArray(page)};
  ASSERT_TRUE(tree.isValid());
  const auto result = ReplyParser::list<OrderModel>(tree.root(), fill);
  EXPECT_EQ(result->return_code, 1);
  EXPECT_EQ(result->return_info, "ok");
  const auto orders = result->dataAs<OrderModel>();
  // The count is six because each array element yields a record, objects or not: two filled
  // objects plus the four elements that carry no fields.
  ASSERT_EQ(orders.size(), 6);

  const OrderModel& a = *orders[0];
  EXPECT_EQ(a.code, "A1");
  // A numeric string becomes a double through the rules, so "12345" gives 12345.0.
  EXPECT_EQ(a.cash_total, 12345.0);
  EXPECT_EQ(a.remark, QStringLiteral("快"));
  EXPECT_EQ(a.state, 9);  // the later duplicate counts
  EXPECT_EQ(a.bean_total, 0.0);
  EXPECT_EQ(a.addr, QStringLiteral("路1号"));
  EXPECT_EQ(a.order_time, "2026-12-14 09:30:00");
  // The number 121.47 is read as text through the string rule's shortest form.
  EXPECT_EQ(a.longitude, "121.47");
  EXPECT_EQ(a.latitude, "31.23");
  EXPECT_EQ(a.card_total, 500.0);
  EXPECT_EQ(a.order_total, 12845.0);
  EXPECT_EQ(a.oil_liter, 20.5);
  // oil_price passes through float, so 6.95 comes back as double(6.95f), not as 6.95.
  EXPECT_EQ(a.oil_price, double(6.95f));
  EXPECT_TRUE(a.driver_code.isNull());
  EXPECT_TRUE(a.car_num.isNull());
  EXPECT_EQ(a.driver_phone, "13900000001");
  EXPECT_EQ(a.order_type, 1);
  // "1x" keeps its leading integer 1, and "-3" below keeps its sign.
  EXPECT_EQ(a.discount_type, 1);
  EXPECT_EQ(a.close_identity, -3);
  EXPECT_TRUE(a.close_time.isNull());
  // An empty string member gives an empty but non-null string, unlike null, [] or {}, which give
  // null.
  EXPECT_FALSE(a.pay_time.isNull());
  EXPECT_TRUE(a.pay_time.isEmpty());
  EXPECT_TRUE(a.phone.isNull());  // not in the reply

  // Elements 1 to 4 are 7, "text", null and {}. Each becomes a record with nothing set: null
  // strings and zero numbers.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(orders[i]->code.isNull()) << i;
    EXPECT_EQ(orders[i]->state, 0) << i;
    EXPECT_EQ(orders[i]->oil_price, 0.0) << i;
  }

  const OrderModel& b = *orders[5];
  EXPECT_EQ(b.code, "B2");
  EXPECT_EQ(b.close_time, "late");
  // 1e3 is an integral double, so it gives the integer 1000.
  EXPECT_EQ(b.order_type, 1000);
  EXPECT_EQ(b.state, 42);  // escaped key and escaped digits
  EXPECT_EQ(b.oil_price, 0.0);
}

// The envelope of pages without records.
TEST(JsonTreeTest, OrderPageEnvelopesOfEveryShape) {
  // Each case gives a body together with the envelope it should produce and the record count it
  // expects.
  const struct {
    const char* body;
    qint64 code;
    const char* info;  // nullptr: null
    int records;       // -1: no return_data
  } cases[] = {
      {R"({"return_code":"2","return_info":7,"return_data":[]})", 2, "7", 0},
      {R"({"return_code":0,"return_info":"refused","return_data":[{"code":"A"}]})", 0, "refused", -1},
      {R"({"return_code":1,"return_data":{"code":"not a list"}})", 1, nullptr, 0},
      {R"({"return_code":1,"return_info":null})", 1, nullptr, 0},
  };
  auto fill = [](OrderModel& r, const http::JsonTree::Value& o) { RecordReader::fill(r, o); };
  for (const auto& c : cases) {
    const http::JsonTree tree{QByteArray(c.body)};
    ASSERT_TRUE(tree.isValid()) << c.body;
    const auto result = ReplyParser::list<OrderModel>(tree.root(), fill);
    EXPECT_EQ(result->return_code, c.code) << c.body;
    if (c.info == nullptr)
      EXPECT_TRUE(result->return_info.isNull()) << c.body;
    else
      EXPECT_EQ(result->return_info, QString::fromUtf8(c.info)) << c.body;
    // From the cases, return_code 0 leaves return_data empty even when a list is present. A
    // non-zero code gives a list even when return_data is an object or absent, and that list has
    // no records.
    ASSERT_EQ(result->return_data.has_value(), c.records >= 0) << c.body;
    if (c.records >= 0) { EXPECT_EQ(result->return_data->size(), c.records) << c.body; }
  }
}

// A reply is read once, by the tree: a body it refuses is not JSON, even
// where QJsonDocument would tolerate it ("1.", a lone surrogate), and the
// request fails.
class OrderListReplyTest : public dal_test::DalTest {};

// The first body needs the later duplicate "state" to win and the bare 5 to become a record. The
// others hold "1.", a lone surrogate and a trailing comma. Qt reads the first three, but the tree
// accepts only the first one.
TEST_F(OrderListReplyTest, RecordsComeFromTheTreeAndRefusedBodiesFail) {
  const struct {
    const char* body;
    bool qtTolerates;
    bool finished;
  } cases[] = {
      {R"({"return_code":1,"return_info":"ok",)"
       R"("return_data":[{"code":"A1","oil_liter":"20.5","state":2,"state":"4"},5]})",
       true, true},
      {R"({"return_code":1,"return_info":"ok","return_data":[{"code":"A1","oil_liter":1.,"state":2},5]})", true,
       false},
      {R"({"return_code":1,"return_info":"ok","return_data":[{"code":"A\ud800","oil_liter":"20.5","state":2},5]})",
       true, false},
      {R"({"return_code":1,"return_info":"ok","return_data":[{"code":"A1"},]})", false, false},
  };
  for (const auto& c : cases) {
    const char* body = c.body;
    // The request may finish exactly when the tree accepts the body, whatever Qt makes of it.
    EXPECT_EQ(http::JsonTree(QByteArray(body)).isValid(), c.finished) << body;
    EXPECT_EQ(!QJsonDocument::fromJson(body).isNull(), c.qtTolerates) << body;
    // Runs queryOrder with the body as the reply. The outcome is checked only through the
    // notification's name and object.
    auto n = runWith(body, "QueryOrder", [] { return OrderDAL::sharedManager()->queryOrder({.user_code = "U1", .state = "-1", .page = "1"}); });
    // A refused body gives the failure notification, and that notification carries no object.
    if (!c.finished) {
      EXPECT_EQ(n.name, "QueryOrderFailed") << body;
      EXPECT_FALSE(n.object.has_value()) << body;
      continue;
    }
    ASSERT_EQ(n.name, "QueryOrderFinished") << body;
    const auto got = n.objectAs<ResultArrayModel>();
    ASSERT_TRUE(got) << body;
    EXPECT_EQ(got->return_code, 1) << body;
    EXPECT_EQ(got->return_info, "ok") << body;
    const auto orders = got->dataAs<OrderModel>();
    ASSERT_EQ(orders.size(), 2) << body;
    EXPECT_EQ(orders[0]->code, "A1");
    EXPECT_EQ(orders[0]->oil_liter, 20.5);
    // Here the later string "4" overrides the earlier number 2 and is read as an integer.
    EXPECT_EQ(orders[0]->state, 4);
    // The bare 5 still fills a record whose fields keep their defaults.
    EXPECT_TRUE(orders[1]->code.isNull());
    EXPECT_EQ(orders[1]->state, 0);
  }
}

}  // namespace
