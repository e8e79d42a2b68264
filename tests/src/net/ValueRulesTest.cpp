// How record fields are read from reply values, and how the envelope and
// "return_data" of every shape turn into result records.

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "DalTestSupport.h"
#include "http/JsonTree.h"
#include "model/JsonValue.h"
#include "model/OilPriceModel.h"
#include "model/OrderModel.h"
#include "model/ResultArrayModel.h"
#include "model/ResultModel.h"
#include "model/ResultOilPriceModel.h"
#include "model/ResultPhoneCodeModel.h"
#include "net/OilDAL.h"
#include "net/OrderDAL.h"
#include "net/UserDAL.h"

namespace {

// The integer cases expect values past either end of qint64 to clamp to these bounds instead of
// wrapping. Examples are the 23-digit string and 1e30.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// The value of key "v" in {"v": <literal>}, read as replies are read (by a
// JsonTree); "missing" reads the absent key of {}. The tree lives as long as
// this object, i.e. to the end of the full expression that uses the value.
class valueOf {
 public:
  // The literal is embedded as the value of "v", so one string can test every JSON type. "missing"
  // swaps in {} so the lookup finds no member. The EXPECT flags a case whose literal made the
  // whole text unparseable.
  explicit valueOf(const char* literal)
      : tree_(QByteArray(literal) == "missing" ? QByteArray("{}") : QByteArray("{\"v\":") + literal + "}") {
    EXPECT_TRUE(tree_.root().isObject()) << literal;
  }
  // The implicit conversion lets a temporary valueOf be passed directly where a JsonTree::Value is
  // expected.
  operator http::JsonTree::Value() const { return tree_.root().member(QLatin1StringView("v")); }

 private:
  http::JsonTree tree_;
};

// The integer rule has several parts. Numbers truncate toward zero: 12.9 gives 12 and -12.9 gives
// -12. Strings skip leading whitespace, take an optional sign, then digits up to the first
// non-digit: "12abc" gives 12 and "12.9" gives 12. A space after the sign ("- 7") gives 0. true
// and false give 1 and 0. null, arrays, objects and a missing key give 0.
TEST(JsonValueTest, IntegerRule) {
  const struct {
    const char* literal;
    qint64 expected;
  } cases[] = {
      {"1", 1},          {"-1", -1},        {"\"1\"", 1},        {"\"-1\"", -1},   {"\"2\"", 2},
      {"\"12abc\"", 12}, {"\"  42\"", 42},  {"\"\\t\\n7\"", 7},  {"\"+7\"", 7},    {"\"- 7\"", 0},
      {"\"abc\"", 0},    {"\"\"", 0},       {"12.9", 12},        {"-12.9", -12},   {"\"12.9\"", 12},
      {"true", 1},       {"false", 0},      {"null", 0},         {"[1]", 0},       {"{\"a\":1}", 0},
      {"missing", 0},    {"9223372036854775807", kMax},          {"\"9223372036854775807\"", kMax},
      {"\"9223372036854775808\"", kMax},    {"\"99999999999999999999999\"", kMax},
      {"\"-9223372036854775808\"", kMin},   {"\"-99999999999999999999\"", kMin},
      {"1e30", kMax},    {"-1e30", kMin},   {"9007199254740993", 9007199254740993LL},
  };
  // The last case is 2^53+1, which a double cannot hold. Matching it exactly shows large integers
  // are not read through a double.
  for (const auto& c : cases) EXPECT_EQ(JsonValue::integer(valueOf(c.literal)), c.expected) << c.literal;
}

// The float rule reads the longest numeric prefix of a string. ".5" and "5." are accepted. A
// dangling exponent is dropped, so "2e" gives 2. A comma ends the number, so "3,5" gives 3.
// Overflow clamps to ±FLT_MAX instead of becoming infinity. true gives 1.
TEST(JsonValueTest, FloatRule) {
  const struct {
    const char* literal;
    float expected;
  } cases[] = {
      {"7.5", 7.5f},          {"\"7.5\"", 7.5f},       {"\"12.34\"", 12.34f},     {"\" -3.25xyz\"", -3.25f},
      {"\"4.0\"", 4.0f},      {"4", 4.0f},             {"\".5\"", 0.5f},          {"\"5.\"", 5.0f},
      {"\"1e3\"", 1000.0f},   {"\"2e\"", 2.0f},        {"\"1.5e-1x\"", 0.15f},    {"\"abc\"", 0.0f},
      {"\"\"", 0.0f},         {"\"-\"", 0.0f},         {"\".\"", 0.0f},           {"null", 0.0f},
      {"true", 1.0f},         {"[2]", 0.0f},           {"missing", 0.0f},         {"\"1e40\"", FLT_MAX},
      {"-1e300", -FLT_MAX},   {"\"3,5\"", 3.0f},
  };
  // EXPECT_EQ on floats is exact. It passes because each expected value is itself a float literal,
  // rounded the same way.
  for (const auto& c : cases) EXPECT_EQ(JsonValue::floatValue(valueOf(c.literal)), c.expected) << c.literal;
}

// doubleValue converts through float. "12.34" reads as the double of 12.34f, which differs from
// 12.34. Values exact in a float, such as 12345 and 20.5, arrive unchanged.
TEST(JsonValueTest, DoubleGoesThroughFloatPrecision) {
  const double read = JsonValue::doubleValue(valueOf("\"12.34\""));
  EXPECT_EQ(read, static_cast<double>(12.34f));
  EXPECT_NE(read, 12.34);
  EXPECT_EQ(JsonValue::doubleValue(valueOf("12345")), 12345.0);
  EXPECT_EQ(JsonValue::doubleValue(valueOf("\"20.5\"")), 20.5);
  EXPECT_EQ(JsonValue::doubleValue(valueOf("missing")), 0.0);
}

// The string rule passes strings through. Numbers become their decimal text, e.g. 7.5 gives "7.5",
// and 12345678901234 has no exponent. Booleans become "1" or "0". null, arrays, objects and a
// missing key give a null QString. This is kept apart from the empty QString that "" yields.
TEST(JsonValueTest, StringRule) {
  const struct {
    const char* literal;
    const char* expected;  // nullptr: a null QString
  } cases[] = {
      {"\"abc\"", "abc"}, {"\"中文\"", "中文"}, {"\"\"", ""},      {"12", "12"},        {"-3", "-3"},
      {"7.5", "7.5"},     {"0.1", "0.1"},     {"true", "1"},     {"false", "0"},      {"null", nullptr},
      {"[\"a\"]", nullptr}, {"{\"a\":\"b\"}", nullptr}, {"missing", nullptr}, {"12345678901234", "12345678901234"},
  };
  for (const auto& c : cases) {
    const QString got = JsonValue::string(valueOf(c.literal));
    // isNull is checked separately because comparing with "" would accept a null QString and an
    // empty one alike.
    if (c.expected == nullptr) {
      EXPECT_TRUE(got.isNull()) << c.literal << " gave " << got.toStdString();
    } else {
      EXPECT_FALSE(got.isNull()) << c.literal;
      EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.literal;
    }
  }
}

// --- envelope on the wire ---------------------------------------------------

using dal_test::DalTest;

// Each helper sends one DAL request against a canned reply body. It checks the name of the finish
// notification that comes back, then returns that notification's result model.
class EnvelopeTest : public DalTest {
 protected:
  std::shared_ptr<ResultModel> closeOrderWith(const std::string& body) {
    auto n = runWith(body, "CloseOrder", [] { return OrderDAL::sharedManager()->closeOrder({.order_code = "O1", .user_code = "U1"}); });
    EXPECT_EQ(n.name, "CloseOrderFinished") << body;
    return n.objectAs<ResultModel>();
  }
  std::shared_ptr<ResultArrayModel> ordersWith(const std::string& body) {
    auto n = runWith(body, "QueryOrder", [] { return OrderDAL::sharedManager()->queryOrder({.user_code = "U1", .state = "-1", .page = "1"}); });
    EXPECT_EQ(n.name, "QueryOrderFinished") << body;
    return n.objectAs<ResultArrayModel>();
  }
  std::shared_ptr<ResultOilPriceModel> priceWith(const std::string& body) {
    auto n = runWith(body, "GetOilPrice", [] { return OilDAL::sharedManager()->getOilPrice("U1"); });
    EXPECT_EQ(n.name, "GetOilPriceFinished") << body;
    return n.objectAs<ResultOilPriceModel>();
  }
};

TEST_F(EnvelopeTest, ReturnCodeAndInfoFollowTheValueRules) {
  const struct {
    const char* body;
    qint64 code;
    const char* info;  // nullptr: absent
  } cases[] = {
      {R"({"return_code":"1","return_info":"ok"})", 1, "ok"},
      {R"({"return_code":"-1","return_info":"ok"})", -1, "ok"},
      {R"({"return_code":"2"})", 2, nullptr},
      {R"({"return_code":0,"return_info":"拒绝"})", 0, "拒绝"},
      {R"({"return_info":"no code"})", 0, "no code"},
      {R"({"return_code":"abc","return_info":""})", 0, ""},
      {R"({"return_code":1.9,"return_info":null})", 1, nullptr},
      {R"({"return_code":true,"return_info":120})", 1, "120"},
      {R"({"return_code":null,"return_info":["x"]})", 0, nullptr},
  };
  for (const auto& c : cases) {
    auto r = closeOrderWith(c.body);
    ASSERT_TRUE(r) << c.body;
    EXPECT_EQ(r->return_code, c.code) << c.body;
    if (c.info == nullptr)
      EXPECT_TRUE(r->return_info.isNull()) << c.body;
    else
      EXPECT_EQ(r->return_info, QString::fromUtf8(c.info)) << c.body;
  }
}

// With return_code 1 the list is always present; anything other than an array gives an empty list.
// When the code reads as 0, as 0 and "x" do, the list is absent even if data was sent.
TEST_F(EnvelopeTest, ListDataOfEveryShape) {
  const struct {
    const char* body;
    int count;  // -1: return_data absent
  } cases[] = {
      {R"({"return_code":1,"return_data":[]})", 0},
      {R"({"return_code":1})", 0},
      {R"({"return_code":1,"return_data":null})", 0},
      {R"({"return_code":1,"return_data":{"code":"O1"}})", 0},
      {R"({"return_code":1,"return_data":"O1"})", 0},
      {R"({"return_code":1,"return_data":[{"code":"O1"},{"code":"O2"},{"code":"O3"}]})", 3},
      {R"({"return_code":0,"return_data":[{"code":"O1"}]})", -1},
      {R"({"return_code":"x","return_data":[{"code":"O1"}]})", -1},
  };
  for (const auto& c : cases) {
    auto r = ordersWith(c.body);
    ASSERT_TRUE(r) << c.body;
    // count -1 marks the cases where return_data must be absent, not merely empty.
    if (c.count < 0) {
      EXPECT_FALSE(r->return_data.has_value()) << c.body;
    } else {
      ASSERT_TRUE(r->return_data.has_value()) << c.body;
      EXPECT_EQ(r->return_data->size(), c.count) << c.body;
    }
  }
}

// Non-object elements still take a slot, in reply order, as default records. Their code is null
// and their state 0. A nested array is not searched for records.
TEST_F(EnvelopeTest, ListKeepsReplyOrderAndCountsElementsThatAreNotObjects) {
  auto r = ordersWith(R"({"return_code":1,"return_data":[{"code":"O1"},1,"x",null,[{"code":"Q"}],{"code":"O6","state":"4"}]})");
  ASSERT_TRUE(r && r->return_data);
  auto orders = r->dataAs<OrderModel>();
  ASSERT_EQ(orders.size(), 6);
  EXPECT_EQ(orders[0]->code, "O1");
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(orders[i]->code.isNull()) << i;
    EXPECT_EQ(orders[i]->state, 0) << i;
  }
  EXPECT_EQ(orders[5]->code, "O6");
  EXPECT_EQ(orders[5]->state, 4);
}

// With code 1 there is always a record, but it is filled only when return_data is an object. An
// array, string, null or absent data leaves a default record. Code 0 gives no record at all.
TEST_F(EnvelopeTest, OneRecordDataOfEveryShape) {
  const struct {
    const char* body;
    bool hasRecord;
    float nowPrice;
  } cases[] = {
      {R"({"return_code":1,"return_data":{"now_price":"6.95"}})", true, 6.95f},
      {R"({"return_code":1})", true, 0.0f},
      {R"({"return_code":1,"return_data":null})", true, 0.0f},
      {R"({"return_code":1,"return_data":[{"now_price":6}]})", true, 0.0f},
      {R"({"return_code":1,"return_data":"6.95"})", true, 0.0f},
      {R"({"return_code":0,"return_data":{"now_price":6}})", false, 0.0f},
  };
  for (const auto& c : cases) {
    auto r = priceWith(c.body);
    ASSERT_TRUE(r) << c.body;
    ASSERT_EQ(bool(r->return_data), c.hasRecord) << c.body;
    if (!c.hasRecord) continue;
    EXPECT_EQ(r->return_data->now_price, c.nowPrice) << c.body;
    // A zero price marks the default-record cases, so the other fields must be at their defaults
    // too.
    if (c.nowPrice == 0.0f) {
      EXPECT_TRUE(r->return_data->code.isNull()) << c.body;
      EXPECT_EQ(r->return_data->free_turntables, 0) << c.body;
    }
  }
}

// Each field follows the rule for its type. String fields take numbers and booleans as text, and
// null, arrays and objects as null. "4.9" reads as 4. "1e400" overflows float and clamps. Arrays
// and objects read as 0. The 20-digit integer saturates at kMax.
TEST_F(EnvelopeTest, FieldsOfUnexpectedTypesNeverFail) {
  auto r = ordersWith(R"({"return_code":1,"return_data":[{"code":12,"remark":true,"addr":null,"latitude":[1],
      "longitude":{"a":1},"state":"4.9","order_total":"1e400","oil_liter":[20],"discount_type":{"x":1},
      "driver_name":false,"order_type":99999999999999999999}]})");
  ASSERT_TRUE(r);
  auto orders = r->dataAs<OrderModel>();
  ASSERT_EQ(orders.size(), 1);
  const OrderModel& o = *orders[0];
  EXPECT_EQ(o.code, "12");
  EXPECT_EQ(o.remark, "1");
  EXPECT_EQ(o.driver_name, "0");
  EXPECT_TRUE(o.addr.isNull());
  EXPECT_TRUE(o.latitude.isNull());
  EXPECT_TRUE(o.longitude.isNull());
  EXPECT_EQ(o.state, 4);
  // The expected value is double(FLT_MAX) because order_total is read through float, as
  // doubleValue is.
  EXPECT_EQ(o.order_total, double(FLT_MAX));
  EXPECT_EQ(o.oil_liter, 0.0);
  EXPECT_EQ(o.discount_type, 0);
  EXPECT_EQ(o.order_type, kMax);
}

// phone and code are taken from the top level, not from return_data, and even when return_code is
// 0. The number 13800000000 becomes its digit string under the string rule.
TEST_F(EnvelopeTest, PhoneCodeIsReadFromTheTopLevelEvenWhenRefused) {
  auto n = runWith(R"({"return_code":0,"return_info":"请稍后再试","phone":13800000000,"code":"M1","return_data":{"code":"X"}})",
                   "GetPhoneCode", [] { return UserDAL::sharedManager()->getPhoneCode("13800000000"); });
  auto r = n.objectAs<ResultPhoneCodeModel>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->return_code, 0);
  EXPECT_EQ(r->return_info, "请稍后再试");
  EXPECT_EQ(r->phone, "13800000000");
  EXPECT_EQ(r->code, "M1");
}

}  // namespace
