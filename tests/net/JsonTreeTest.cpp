// JsonTree, the reply reader: it must read every document the way
// QJsonDocument does (same values, same value rules, same records), refuse
// what is not JSON, and give the same records as the QJsonObject path.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

#include "DalTestSupport.h"
#include "model/JsonTree.h"
#include "model/JsonValue.h"
#include "model/OrderModel.h"
#include "model/ResultArrayModel.h"
#include "net/OrderDAL.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"

namespace {

// The tree value as the QJsonValue it stands for (object members inserted in
// document order, so a later duplicate replaces an earlier one).
QJsonValue toQt(const JsonTree::Value& v) {
  // Walks the tree recursively; a Number becomes a Qt integer only when the tree flagged it as an
  // exact integer, otherwise a double, so the kind of number can be compared too.
  switch (v.type()) {
    case JsonTree::Type::Undefined: return QJsonValue(QJsonValue::Undefined);
    case JsonTree::Type::Null: return QJsonValue();
    case JsonTree::Type::Bool: return QJsonValue(v.toBool());
    case JsonTree::Type::Number: return v.isInteger() ? QJsonValue(v.toInteger()) : QJsonValue(v.toDouble());
    case JsonTree::Type::String: return QJsonValue(v.toString());
    case JsonTree::Type::Array: {
      QJsonArray a;
      v.forEachElement([&](const JsonTree::Value& e) { a.append(toQt(e)); });
      return a;
    }
    case JsonTree::Type::Object: {
      QJsonObject o;
      // Members are inserted in document order, so for {"a":1,"a":3} the later insert overwrites
      // and a holds 3, matching what QJsonDocument keeps.
      v.forEachMember([&](const JsonTree::Value& k, const JsonTree::Value& e) { o.insert(k.toString(), toQt(e)); });
      return o;
    }
  }
  // Reached only for a type value outside the enum; gives a null value.
  return {};
}

// Equal values; containers compared element by element, because Qt's
// container comparison also tells apart how equal numbers are stored.
bool same(const QJsonValue& a, const QJsonValue& b) {
  if (a.type() != b.type()) return false;
  if (a.isArray()) {
    const QJsonArray x = a.toArray(), y = b.toArray();
    if (x.size() != y.size()) return false;
    for (qsizetype i = 0; i < x.size(); ++i)
      if (!same(x.at(i), y.at(i))) return false;
    return true;
  }
  if (a.isObject()) {
    const QJsonObject x = a.toObject(), y = b.toObject();
    // keys() comes back sorted, so equal lists mean both objects have the same member names
    // regardless of their order.
    if (x.keys() != y.keys()) return false;
    for (const QString& key : x.keys())
      if (!same(x.value(key), y.value(key))) return false;
    return true;
  }
  // Two different fallbacks reveal when a number is exactly integral on one side only: the integer
  // 9223372036854775807 gives itself for either fallback, while the double 9223372036854775808 has
  // no exact qint64 and gives -1, then 1, so the two differ. Using two fallbacks also keeps a real
  // -1 or 1 from matching a fallback.
  if (a.isDouble() && (a.toInteger(-1) != b.toInteger(-1) || a.toInteger(1) != b.toInteger(1))) return false;
  // Non-containers, and numbers that passed the integer check, fall back to Qt's own equality.
  return a == b;
}

QJsonValue qtRead(const QByteArray& text) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
  // A parse failure fails the test but still returns a value, an empty array, so the caller's
  // comparison also fails rather than crashing.
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text.constData();
  return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

TEST(JsonTreeTest, ValidDocumentsReadAsQJsonDocumentReadsThem) {
  // The last documents cover the int64 edges, values past int64 that must become doubles, the
  // largest and smallest doubles, and a leading UTF-8 byte order mark.
  const char* documents[] = {
      "{}",
      "[]",
      " \t\r\n{ \"a\" : 1 , \"b\" : [ ] , \"c\" : { } } \n",
      "[null,true,false,0,-0,1,-1,12.5,-0.25,1e3,1E-3,2.5e+2,0.0,1.000]",
      R"({"s":"","t":"plain","u":"中文 text","e":"emoji 😀"})",
      R"([[[[[]]]],{"a":{"b":{"c":[1,{"d":null}]}}}])",
      R"({"return_code":1,"return_info":"查询成功","return_data":[{"code":"A1","state":2},3,"x",null,[]]})",
      "[9223372036854775807,-9223372036854775808,9223372036854775808,-9223372036854775809,"
      "123456789012345678901234567890,1.7976931348623157e308,5e-324,2.2250738585072014e-308]",
      "\xEF\xBB\xBF{\"bom\":true}",
  };
  for (const char* text : documents) {
    const JsonTree tree{QByteArray(text)};
    ASSERT_TRUE(tree.isValid()) << text;
    EXPECT_TRUE(same(toQt(tree.root()), qtRead(text))) << text;
  }
}

TEST(JsonTreeTest, EveryEscapeAndSurrogatePairsDecode) {
  const struct {
    const char* literal;
    QString expected;
  } cases[] = {
      {R"("\"")", QStringLiteral("\"")},
      {R"("\\")", QStringLiteral("\\")},
      {R"("\/")", QStringLiteral("/")},
      {R"("\b\f\n\r\t")", QStringLiteral("\b\f\n\r\t")},
      {R"("a\u0041\u00e9\u4E2Dz")", QStringLiteral("aAé中z")},
      {R"("\u0000")", QString(QChar(u'\0'))},
      {R"("\ud83d\ude00")", QStringLiteral("😀")},
      {R"("x\uD834\uDD1Ey")", QStringLiteral("x𝄞y")},
      {R"("中\n文")", QStringLiteral("中\n文")},
      {R"("\\u0041")", QStringLiteral("\\u0041")},
  };
  for (const auto& c : cases) {
    // Each literal is wrapped in a one-element array, since the checks read the single element
    // through forEachElement.
    const QByteArray text = QByteArray("[") + c.literal + "]";
    const JsonTree tree(text);
    ASSERT_TRUE(tree.isValid()) << c.literal;
    QString got;
    tree.root().forEachElement([&](const JsonTree::Value& v) { got = v.toString(); });
    EXPECT_EQ(got, c.expected) << c.literal;
    // Also checks the expected strings themselves, by requiring Qt to decode the same literal to
    // the same text.
    EXPECT_EQ(QJsonValue(got), qtRead(text).toArray().at(0)) << c.literal;
  }
}

TEST(JsonTreeTest, InvalidDocumentsAreRefused) {
  // Besides syntax errors, the list holds numbers whose magnitude leaves the double range,
  // unescaped control characters in strings, lone or unpaired surrogate escapes, and malformed
  // UTF-8 bytes.
  const char* documents[] = {
      "", " ", "{", "}", "[", "[1,]", "[,1]", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "{'a':1}", "{\"a\":1}x",
      "{\"a\":1}{}", "[1 2]", "[01]", "[+1]", "[.5]", "[1.]", "[1e]", "[1e+]", "[-]", "[0x10]", "[NaN]",
      "[Infinity]", "[tru]", "[nul]", "[True]", "[\"a]", "[\"\\x\"]", "[\"\\u12\"]", "[\"\\u12G4\"]",
      "[\"tab\tinside\"]", "[\"line\nbreak\"]", "[\"\\ud800\"]", "[\"\\udc00\"]", "[\"\\ud800\\u0041\"]",
      "[1e400]", "[-1e400]", "[1e-400]", "[-2e-324]", "\xFE", "[\"\xC0\xAF\"]",
      "[\"\xED\xA0\x80\"]", "[\"\xF4\x90\x80\x80\"]",
      "[\"\xE4\xB8\"]", "[\"\x80\"]", "{\"a\":1,\"a\"}",
  };
  for (const char* text : documents) {
    const JsonTree tree{QByteArray(text)};
    EXPECT_FALSE(tree.isValid()) << text;
    // A refused tree exposes an Undefined root rather than a partial result.
    EXPECT_EQ(tree.root().type(), JsonTree::Type::Undefined) << text;
  }
  // A NUL byte after the document.
  EXPECT_FALSE(JsonTree(QByteArray("[1]\0", 4)).isValid());
  // Where the reader stopped.
  EXPECT_EQ(JsonTree(QByteArray("{\"a\":tru}")).errorOffset(), 5);
}

TEST(JsonTreeTest, NestingIsLimitedAtTheDepthQtAccepts) {
  // depth opening brackets, then depth closing ones, so nested(2) is [[]].
  auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
  EXPECT_TRUE(JsonTree(nested(JsonTree::kMaxDepth)).isValid());
  EXPECT_FALSE(JsonTree(nested(JsonTree::kMaxDepth + 1)).isValid());
  // Qt accepts the same deepest document, so the tree's limit is not stricter than Qt's.
  EXPECT_FALSE(QJsonDocument::fromJson(nested(JsonTree::kMaxDepth)).isNull());
  const JsonTree deep(nested(JsonTree::kMaxDepth));
  EXPECT_TRUE(same(toQt(deep.root()), qtRead(nested(JsonTree::kMaxDepth))));
}

TEST(JsonTreeTest, DuplicateKeysKeepTheLastValueLikeQt) {
  const QByteArray text = R"({"a":1,"b":{"x":1},"a":"two","b":null,"a":3})";
  const JsonTree tree(text);
  ASSERT_TRUE(tree.isValid());
  // Of the three a members the last one, 3, is kept; b's object is replaced by null; a key that is
  // never written reads as Undefined.
  EXPECT_EQ(tree.root().member(QLatin1StringView("a")).toInteger(), 3);
  EXPECT_EQ(tree.root().member(QLatin1StringView("b")).type(), JsonTree::Type::Null);
  EXPECT_EQ(tree.root().member(QLatin1StringView("c")).type(), JsonTree::Type::Undefined);
  EXPECT_TRUE(same(toQt(tree.root()), qtRead(text)));
  EXPECT_EQ(qtRead(text).toObject().value("a").toInt(), 3);
}

// A literal counts as an integer only when it has no fraction or exponent and fits in int64.
// 9223372036854775807 does; 9223372036854775808 is one past it and is read as a double; 1.0 is a
// double although it is integral.
TEST(JsonTreeTest, NumbersKeepExactIntegersAndOtherwiseDoubles) {
  const struct {
    const char* literal;
    bool integer;
    double value;
  } cases[] = {
      {"0", true, 0},
      {"-0", true, 0},
      {"9223372036854775807", true, 9223372036854775807.0},
      {"-9223372036854775808", true, -9223372036854775808.0},
      {"9223372036854775808", false, 9223372036854775808.0},
      {"1.0", false, 1.0},
      {"1e2", false, 100.0},
      {"-12.5", false, -12.5},
      {"1.7976931348623157e308", false, 1.7976931348623157e308},
  };
  for (const auto& c : cases) {
    const JsonTree tree(QByteArray("[") + c.literal + "]");
    ASSERT_TRUE(tree.isValid()) << c.literal;
    tree.root().forEachElement([&](const JsonTree::Value& v) {
      EXPECT_EQ(v.isInteger(), c.integer) << c.literal;
      EXPECT_EQ(v.toDouble(), c.value) << c.literal;
    });
  }
}

// Every value rule gives on the tree what it gives on QJsonDocument's value.
TEST(JsonTreeTest, ValueRulesAgreeWithTheQJsonValuePath) {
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
    // The word missing stands for an absent member: the document is then {} and the lookup yields
    // Undefined.
    const bool missing = QByteArray(literal) == "missing";
    const QByteArray text = missing ? QByteArray("{}") : QByteArray("{\"v\":") + literal + "}";
    const QJsonValue qt = qtRead(text).toObject().value("v");
    const JsonTree tree(text);
    ASSERT_TRUE(tree.isValid()) << literal;
    const JsonTree::Value ours = tree.root().member(QLatin1StringView("v"));
    // Each JsonValue rule is applied to both the tree value and the Qt value, so the text,
    // integer, float and double conversions must agree for numbers, numeric-looking strings,
    // booleans, null and containers.
    const QString qtString = JsonValue::string(qt);
    const QString ourString = JsonValue::string(ours);
    EXPECT_EQ(ourString, qtString) << literal;
    // A null string and an empty string compare equal with EXPECT_EQ, so nullness is checked
    // separately.
    EXPECT_EQ(ourString.isNull(), qtString.isNull()) << literal;
    EXPECT_EQ(JsonValue::integer(ours), JsonValue::integer(qt)) << literal;
    EXPECT_EQ(JsonValue::floatValue(ours), JsonValue::floatValue(qt)) << literal;
    EXPECT_EQ(JsonValue::doubleValue(ours), JsonValue::doubleValue(qt)) << literal;
  }
}

// The fields of an order, as texts, to compare whole records.
QStringList fieldsOf(const OrderModel& o) {
  // Null strings are written as <null> so they differ from empty ones, and doubles use 17
  // significant digits so that two different doubles give different texts.
  QStringList f;
  for (const QString* s : {&o.phone, &o.remark, &o.person_name, &o.user_code, &o.addr, &o.order_time,
                           &o.discount_code, &o.driver_code, &o.longitude, &o.latitude, &o.refund_user,
                           &o.refund_time, &o.code, &o.pay_time, &o.trade_type, &o.oil_time, &o.create_time,
                           &o.driver_name, &o.car_num, &o.driver_phone, &o.taking_time, &o.default_name,
                           &o.default_phone, &o.close_time})
    f << (s->isNull() ? QStringLiteral("<null>") : *s);
  for (qint64 n : {o.state, o.discount_type, o.isdel, o.tanker_id, o.order_type, o.close_identity})
    f << QString::number(n);
  for (double d : {o.cash_total, o.bean_total, o.card_total, o.order_total, o.discount_total, o.order_grades,
                   o.oil_liter, o.oil_price})
    f << QString::number(d, 'g', 17);
  return f;
}

TEST(JsonTreeTest, OrderPagesFillTheSameRecordsAsTheQJsonObjectPath) {
  // The first page mixes numbers sent as strings, strings sent as numbers, wrong types, an unknown
  // key, a repeated state, bare non-object elements and an escaped key name. The later bodies vary
  // return_code and return_info and drop or misshape return_data.
  const char* bodies[] = {
      R"({"return_code":1,"return_info":"ok","return_data":[)"
      R"({"code":"A1","cash_total":"12345","remark":"快","state":3,"bean_total":0,"addr":"路1号",)"
      R"("order_time":"2026-12-14 09:30:00","longitude":121.47,"latitude":"31.23","card_total":500,)"
      R"("order_total":12845,"oil_liter":"20.5","oil_price":6.95,"driver_code":null,"car_num":[],)"
      R"("driver_phone":13900000001,"order_type":true,"discount_type":"1x","close_identity":"-3",)"
      R"("close_time":{},"pay_time":"","state":"9","unknown":1},)"
      R"(7,"text",null,{},)"
      R"({"close_time":"late","code":"B2","order_type":1e3,"st\u0061te":"\u0034\u0032","oil_price":"x"}]})",
      R"({"return_code":"2","return_info":7,"return_data":[]})",
      R"({"return_code":0,"return_info":"refused","return_data":[{"code":"A"}]})",
      R"({"return_code":1,"return_data":{"code":"not a list"}})",
      R"({"return_code":1,"return_info":null})",
  };
  // Generic, so the same fill runs on QJsonObject and JsonTree values alike.
  auto fill = [](OrderModel& r, const auto& o) { RecordReader::fill(r, o); };
  for (const char* body : bodies) {
    const auto viaQt = ReplyParser::list<OrderModel>(qtRead(body).toObject(), fill);
    const JsonTree tree{QByteArray(body)};
    ASSERT_TRUE(tree.isValid()) << body;
    const auto viaTree = ReplyParser::list<OrderModel>(tree.root(), fill);
    EXPECT_EQ(viaTree->return_code, viaQt->return_code) << body;
    EXPECT_EQ(viaTree->return_info, viaQt->return_info) << body;
    EXPECT_EQ(viaTree->return_info.isNull(), viaQt->return_info.isNull()) << body;
    // Both paths must agree on whether return_data was present at all before records are compared;
    // with none, only the header fields are checked.
    ASSERT_EQ(viaTree->return_data.has_value(), viaQt->return_data.has_value()) << body;
    if (!viaQt->return_data) continue;
    const auto ours = viaTree->dataAs<OrderModel>();
    const auto theirs = viaQt->dataAs<OrderModel>();
    ASSERT_EQ(ours.size(), theirs.size()) << body;
    for (qsizetype i = 0; i < ours.size(); ++i)
      EXPECT_EQ(fieldsOf(*ours[i]), fieldsOf(*theirs[i])) << body << " #" << i;
  }
}

// The order list is built from a JsonTree of the body; a body that
// QJsonDocument accepts but the tree refuses is built from the QJsonObject.
// Either way the records are those of the QJsonObject path.
class OrderListReplyTest : public dal_test::DalTest {};

// Runs the real queryOrder request against each canned body and compares its records with those of
// the QJsonObject path, whichever reader built them.
TEST_F(OrderListReplyTest, RecordsAreTheSameWhetherOrNotTheTreeReadsTheBody) {
  const struct {
    const char* body;
    bool treeReads;
  } cases[] = {
      {R"({"return_code":1,"return_info":"ok",)"
       R"("return_data":[{"code":"A1","oil_liter":"20.5","state":2,"state":"4"},5]})",
       true},
      // "1." and a lone surrogate: accepted by QJsonDocument, refused by the tree
      {R"({"return_code":1,"return_info":"ok","return_data":[{"code":"A1","oil_liter":1.,"state":2},5]})", false},
      {R"({"return_code":1,"return_info":"ok","return_data":[{"code":"A\ud800","oil_liter":"20.5","state":2},5]})",
       false},
  };
  auto fill = [](OrderModel& r, const QJsonObject& o) { RecordReader::fill(r, o); };
  for (const auto& c : cases) {
    const char* body = c.body;
    // Confirms that each case takes its intended path, so the refused bodies show that the records
    // still match when the tree cannot read the body.
    EXPECT_EQ(JsonTree(QByteArray(body)).isValid(), c.treeReads) << body;
    auto n = runWith(body, "QueryOrder", [] { return OrderDAL::sharedManager()->queryOrder("-1", "1", "U1"); });
    // The reply arrives as a QueryOrderFinished notification carrying the result array.
    ASSERT_EQ(n.name, "QueryOrderFinished") << body;
    const auto got = n.objectAs<ResultArrayModel>();
    ASSERT_TRUE(got) << body;
    const auto expected = ReplyParser::list<OrderModel>(qtRead(body).toObject(), fill);
    EXPECT_EQ(got->return_code, expected->return_code) << body;
    EXPECT_EQ(got->return_info, expected->return_info) << body;
    const auto ours = got->dataAs<OrderModel>();
    const auto theirs = expected->dataAs<OrderModel>();
    // The data array holds an object and a bare 5, and both give a record, so each case must yield
    // exactly two.
    ASSERT_EQ(ours.size(), 2) << body;
    ASSERT_EQ(ours.size(), theirs.size()) << body;
    for (qsizetype i = 0; i < ours.size(); ++i)
      EXPECT_EQ(fieldsOf(*ours[i]), fieldsOf(*theirs[i])) << body << " #" << i;
  }
}

}  // namespace
