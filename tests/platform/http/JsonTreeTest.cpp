// JsonTree, the one reader of reply bodies: it must read every JSON document
// the way QJsonDocument does (same values, same value rules), refuse what is
// not JSON, build the records of a reply, and write replies back as compact
// JSON for the log. QJsonDocument serves here only as the reference reader.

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

// The tree value as the QJsonValue it stands for (object members inserted in
// document order, so a later duplicate replaces an earlier one).
QJsonValue toQt(const http::JsonTree::Value& v) {
  switch (v.type()) {
    case http::JsonTree::Type::Undefined: return QJsonValue(QJsonValue::Undefined);
    case http::JsonTree::Type::Null: return QJsonValue();
    case http::JsonTree::Type::Bool: return QJsonValue(v.toBool());
    case http::JsonTree::Type::Number: return v.isInteger() ? QJsonValue(v.toInteger()) : QJsonValue(v.toDouble());
    case http::JsonTree::Type::String: return QJsonValue(v.toString());
    case http::JsonTree::Type::Array: {
      QJsonArray a;
      v.forEachElement([&](const http::JsonTree::Value& e) { a.append(toQt(e)); });
      return a;
    }
    case http::JsonTree::Type::Object: {
      QJsonObject o;
      v.forEachMember([&](const http::JsonTree::Value& k, const http::JsonTree::Value& e) { o.insert(k.toString(), toQt(e)); });
      return o;
    }
  }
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
    if (x.keys() != y.keys()) return false;
    for (const QString& key : x.keys())
      if (!same(x.value(key), y.value(key))) return false;
    return true;
  }
  if (a.isDouble() && (a.toInteger(-1) != b.toInteger(-1) || a.toInteger(1) != b.toInteger(1))) return false;
  return a == b;
}

QJsonValue qtRead(const QByteArray& text) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text.constData();
  return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

TEST(JsonTreeTest, ValidDocumentsReadAsQJsonDocumentReadsThem) {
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
    const http::JsonTree tree{QByteArray(text)};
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
    const QByteArray text = QByteArray("[") + c.literal + "]";
    const http::JsonTree tree(text);
    ASSERT_TRUE(tree.isValid()) << c.literal;
    QString got;
    tree.root().forEachElement([&](const http::JsonTree::Value& v) { got = v.toString(); });
    EXPECT_EQ(got, c.expected) << c.literal;
    EXPECT_EQ(QJsonValue(got), qtRead(text).toArray().at(0)) << c.literal;
  }
}

TEST(JsonTreeTest, InvalidDocumentsAreRefused) {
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
    const http::JsonTree tree{QByteArray(text)};
    EXPECT_FALSE(tree.isValid()) << text;
    EXPECT_EQ(tree.root().type(), http::JsonTree::Type::Undefined) << text;
  }
  // A NUL byte after the document.
  EXPECT_FALSE(http::JsonTree(QByteArray("[1]\0", 4)).isValid());
  // Where the reader stopped.
  EXPECT_EQ(http::JsonTree(QByteArray("{\"a\":tru}")).errorOffset(), 5);
}

TEST(JsonTreeTest, NestingIsLimitedAtTheDepthQtAccepts) {
  auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
  EXPECT_TRUE(http::JsonTree(nested(http::JsonTree::kMaxDepth)).isValid());
  EXPECT_FALSE(http::JsonTree(nested(http::JsonTree::kMaxDepth + 1)).isValid());
  EXPECT_FALSE(QJsonDocument::fromJson(nested(http::JsonTree::kMaxDepth)).isNull());
  const http::JsonTree deep(nested(http::JsonTree::kMaxDepth));
  EXPECT_TRUE(same(toQt(deep.root()), qtRead(nested(http::JsonTree::kMaxDepth))));
}

TEST(JsonTreeTest, DuplicateKeysKeepTheLastValueLikeQt) {
  const QByteArray text = R"({"a":1,"b":{"x":1},"a":"two","b":null,"a":3})";
  const http::JsonTree tree(text);
  ASSERT_TRUE(tree.isValid());
  EXPECT_EQ(tree.root().member(QLatin1StringView("a")).toInteger(), 3);
  EXPECT_EQ(tree.root().member(QLatin1StringView("b")).type(), http::JsonTree::Type::Null);
  EXPECT_EQ(tree.root().member(QLatin1StringView("c")).type(), http::JsonTree::Type::Undefined);
  EXPECT_TRUE(same(toQt(tree.root()), qtRead(text)));
  EXPECT_EQ(qtRead(text).toObject().value("a").toInt(), 3);
}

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
    const http::JsonTree tree(QByteArray("[") + c.literal + "]");
    ASSERT_TRUE(tree.isValid()) << c.literal;
    tree.root().forEachElement([&](const http::JsonTree::Value& v) {
      EXPECT_EQ(v.isInteger(), c.integer) << c.literal;
      EXPECT_EQ(v.toDouble(), c.value) << c.literal;
    });
  }
}

// Long texts are scanned several bytes at a time: a byte that matters must
// be seen wherever it falls in a text.
TEST(JsonTreeTest, EveryByteOfALongTextIsSeenWhereverItFalls) {
  const struct {
    const char* label;
    QByteArray inside;  // the bytes put into the text
    bool valid;
    QString decoded;    // what they read as
  } cases[] = {
      {"control", QByteArray("\x1f"), false, {}},
      {"tab", QByteArray("\t"), false, {}},
      {"delete is allowed", QByteArray("\x7f"), true, QStringLiteral("\x7f")},
      {"space", QByteArray(" "), true, QStringLiteral(" ")},
      {"two-byte UTF-8", QByteArray("\xc3\xa9"), true, QStringLiteral("\u00e9")},
      {"three-byte UTF-8", QByteArray("\xe4\xb8\xad"), true, QStringLiteral("\u4e2d")},
      {"cut UTF-8", QByteArray("\xc3" "a"), false, {}},
      {"escape", QByteArray("\\n"), true, QStringLiteral("\n")},
      {"escaped quote", QByteArray("\\\""), true, QStringLiteral("\"")},
      {"bare backslash", QByteArray("\\x"), false, {}},
  };
  const QByteArray filler(23, 'a');
  for (const auto& c : cases) {
    for (qsizetype at = 0; at <= filler.size(); ++at) {
      const QByteArray text = filler.left(at) + c.inside + filler.mid(at);
      const http::JsonTree tree(QByteArray("[\"") + text + "\"]");
      ASSERT_EQ(tree.isValid(), c.valid) << c.label << " at " << at;
      if (!c.valid) continue;
      QString value;
      tree.root().forEachElement([&](const http::JsonTree::Value& v) { value = v.toString(); });
      EXPECT_EQ(value, QString::fromLatin1(filler.left(at)) + c.decoded + QString::fromLatin1(filler.mid(at)))
          << c.label << " at " << at;
    }
  }
  // A text that ends (or a body that stops) right after a run of eight.
  EXPECT_TRUE(http::JsonTree(QByteArray("\"abcdefgh\"")).isValid());
  EXPECT_FALSE(http::JsonTree(QByteArray("\"abcdefghabcdefgh")).isValid());
}

// The value rules over QJsonDocument's reading of a value: a reference to
// hold the tree's rules against (the app itself no longer reads QJsonValues).
namespace reference {

QString string(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String: {
      QString text = value.toString();
      return text.isNull() ? QStringLiteral("") : text;
    }
    case QJsonValue::Double: {
      const double d = value.toDouble();
      if (std::trunc(d) == d && std::fabs(d) < 9.0e18) return QString::number(value.toInteger());
      return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
      return QString();
  }
}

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
    const QByteArray text = missing ? QByteArray("{}") : QByteArray("{\"v\":") + literal + "}";
    const QJsonValue qt = qtRead(text).toObject().value("v");
    const http::JsonTree tree(text);
    ASSERT_TRUE(tree.isValid()) << literal;
    const http::JsonTree::Value ours = tree.root().member(QLatin1StringView("v"));
    const QString qtString = reference::string(qt);
    const QString ourString = JsonValue::string(ours);
    EXPECT_EQ(ourString, qtString) << literal;
    EXPECT_EQ(ourString.isNull(), qtString.isNull()) << literal;
    EXPECT_EQ(JsonValue::integer(ours), reference::integer(qt)) << literal;
    EXPECT_EQ(JsonValue::floatValue(ours), reference::floatValue(qt)) << literal;
    EXPECT_EQ(JsonValue::doubleValue(ours), double(reference::floatValue(qt))) << literal;
  }
}

// The fields of an order, as texts, to compare whole records.
QStringList fieldsOf(const OrderModel& o) {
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

// An order page with values of every kind, duplicates, escaped keys and
// elements that are not objects, built into records from the tree.
TEST(JsonTreeTest, OrderPagesBuildTheirRecordsFromTheTree) {
  const char* page =
      R"({"return_code":1,"return_info":"ok","return_data":[)"
      R"({"code":"A1","cash_total":"12345","remark":"快","state":3,"bean_total":0,"addr":"路1号",)"
      R"("order_time":"2026-12-14 09:30:00","longitude":121.47,"latitude":"31.23","card_total":500,)"
      R"("order_total":12845,"oil_liter":"20.5","oil_price":6.95,"driver_code":null,"car_num":[],)"
      R"("driver_phone":13900000001,"order_type":true,"discount_type":"1x","close_identity":"-3",)"
      R"("close_time":{},"pay_time":"","state":"9","unknown":1},)"
      R"(7,"text",null,{},)"
      R"({"close_time":"late","code":"B2","order_type":1e3,"st\u0061te":"\u0034\u0032","oil_price":"x"}]})";
  auto fill = [](OrderModel& r, const http::JsonTree::Value& o) { RecordReader::fill(r, o); };
  const http::JsonTree tree{QByteArray(page)};
  ASSERT_TRUE(tree.isValid());
  const auto result = ReplyParser::list<OrderModel>(tree.root(), fill);
  EXPECT_EQ(result->return_code, 1);
  EXPECT_EQ(result->return_info, "ok");
  const auto orders = result->dataAs<OrderModel>();
  ASSERT_EQ(orders.size(), 6);

  const OrderModel& a = *orders[0];
  EXPECT_EQ(a.code, "A1");
  EXPECT_EQ(a.cash_total, 12345.0);
  EXPECT_EQ(a.remark, QStringLiteral("快"));
  EXPECT_EQ(a.state, 9);  // the later duplicate counts
  EXPECT_EQ(a.bean_total, 0.0);
  EXPECT_EQ(a.addr, QStringLiteral("路1号"));
  EXPECT_EQ(a.order_time, "2026-12-14 09:30:00");
  EXPECT_EQ(a.longitude, "121.47");
  EXPECT_EQ(a.latitude, "31.23");
  EXPECT_EQ(a.card_total, 500.0);
  EXPECT_EQ(a.order_total, 12845.0);
  EXPECT_EQ(a.oil_liter, 20.5);
  EXPECT_EQ(a.oil_price, double(6.95f));
  EXPECT_TRUE(a.driver_code.isNull());
  EXPECT_TRUE(a.car_num.isNull());
  EXPECT_EQ(a.driver_phone, "13900000001");
  EXPECT_EQ(a.order_type, 1);
  EXPECT_EQ(a.discount_type, 1);
  EXPECT_EQ(a.close_identity, -3);
  EXPECT_TRUE(a.close_time.isNull());
  EXPECT_FALSE(a.pay_time.isNull());
  EXPECT_TRUE(a.pay_time.isEmpty());
  EXPECT_TRUE(a.phone.isNull());  // not in the reply

  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(orders[i]->code.isNull()) << i;
    EXPECT_EQ(orders[i]->state, 0) << i;
    EXPECT_EQ(orders[i]->oil_price, 0.0) << i;
  }

  const OrderModel& b = *orders[5];
  EXPECT_EQ(b.code, "B2");
  EXPECT_EQ(b.close_time, "late");
  EXPECT_EQ(b.order_type, 1000);
  EXPECT_EQ(b.state, 42);  // escaped key and escaped digits
  EXPECT_EQ(b.oil_price, 0.0);
}

// The envelope of pages without records.
TEST(JsonTreeTest, OrderPageEnvelopesOfEveryShape) {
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
    ASSERT_EQ(result->return_data.has_value(), c.records >= 0) << c.body;
    if (c.records >= 0) EXPECT_EQ(result->return_data->size(), c.records) << c.body;
  }
}

// A reply is read once, by the tree: a body it refuses is not JSON, even
// where QJsonDocument would tolerate it ("1.", a lone surrogate), and the
// request fails.
class OrderListReplyTest : public dal_test::DalTest {};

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
    EXPECT_EQ(http::JsonTree(QByteArray(body)).isValid(), c.finished) << body;
    EXPECT_EQ(!QJsonDocument::fromJson(body).isNull(), c.qtTolerates) << body;
    auto n = runWith(body, "QueryOrder", [] { return OrderDAL::sharedManager()->queryOrder("-1", "1", "U1"); });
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
    EXPECT_EQ(orders[0]->state, 4);
    EXPECT_TRUE(orders[1]->code.isNull());
    EXPECT_EQ(orders[1]->state, 0);
  }
}

// The log's copy of a reply: compact, members in body order, texts and
// numbers as sent, every "pwd" value hidden at any depth.
TEST(JsonTreeTest, RepliesWriteBackAsCompactJsonWithMaskedKeys) {
  const struct {
    const char* body;
    const char* compact;
  } cases[] = {
      {R"( { "b" : 1 , "a" : [ true , false , null ] } )", R"({"b":1,"a":[true,false,null]})"},
      {R"({"pwd":"h","x":{"pwd":12,"q":[{"pwd":null},{"pwd":{"k":"v"}}]},"pwdx":"keep"})",
       R"({"pwd":"***","x":{"pwd":"***","q":[{"pwd":"***"},{"pwd":"***"}]},"pwdx":"keep"})"},
      {R"({"n":-1.50e+3,"s":"中\u6587\n\"q\"","e":{},"l":[]})", R"({"n":-1.50e+3,"s":"中\u6587\n\"q\"","e":{},"l":[]})"},
      {R"({"p\u0077d":"escaped key","d":1,"d":2})", R"({"p\u0077d":"***","d":1,"d":2})"},
      {R"([{"pwd":"in array"}, 1])", R"([{"pwd":"***"},1])"},
      {"\xEF\xBB\xBF{\"a\":\"\"}", R"({"a":""})"},
  };
  for (const auto& c : cases) {
    const http::JsonTree tree{QByteArray(c.body)};
    ASSERT_TRUE(tree.isValid()) << c.body;
    const QByteArray text = tree.root().toCompactJson(QLatin1StringView("pwd"));
    EXPECT_EQ(text, QByteArray(c.compact)) << c.body;
    // What is written reads back as the same document (masking aside).
    EXPECT_TRUE(http::JsonTree(text).isValid()) << text.constData();
  }
  const http::JsonTree plain{QByteArray(R"({"pwd":"shown"})")};
  EXPECT_EQ(plain.root().toCompactJson(), QByteArray(R"({"pwd":"shown"})"));
  EXPECT_EQ(http::JsonTree::Value().toCompactJson(QLatin1StringView("pwd")), QByteArray());
  const http::JsonTree emptyKey{QByteArray(R"({"":1})")};
  EXPECT_EQ(emptyKey.root().toCompactJson(), QByteArray(R"({"":1})"));
}

}  // namespace
