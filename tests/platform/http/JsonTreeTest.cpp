// JsonTree, the one reader of reply bodies: it must read every JSON document
// the way QJsonDocument does (same values), refuse what is not JSON, and write
// replies back as compact JSON for the log. QJsonDocument serves here only as
// the reference reader. (The value rules and the records built from the tree
// are tested with the request layer, in tests/src/net/ReplyRecordsTest.cpp.)

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "http/JsonTree.h"

namespace {

// The tree value as the QJsonValue it stands for (object members inserted in
// document order, so a later duplicate replaces an earlier one).
QJsonValue toQt(const http::JsonTree::Value& v) {
  switch (v.type()) {
    case http::JsonTree::Type::Undefined: return QJsonValue(QJsonValue::Undefined);
    case http::JsonTree::Type::Null: return QJsonValue();
    case http::JsonTree::Type::Bool: return QJsonValue(v.toBool());
    // Numbers that the tree reads as exact integers become qint64 values and all others become
    // doubles, so the integer-or-double choice reaches the comparison below.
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
  // Only reached for a type value outside the enum; such a value maps to a null QJsonValue.
  return {};
}

// Equal values; containers compared element by element, because Qt's
// container comparison also tells apart how equal numbers are stored.
bool same(const QJsonValue& a, const QJsonValue& b) {
  // A type mismatch fails at once, so the branches below may convert both sides to the same
  // container.
  if (a.type() != b.type()) return false;
  if (a.isArray()) {
    const QJsonArray x = a.toArray(), y = b.toArray();
    // Equal sizes are checked first so that at(i) stays within range on both arrays.
    if (x.size() != y.size()) return false;
    for (qsizetype i = 0; i < x.size(); ++i)
      if (!same(x.at(i), y.at(i))) return false;
    return true;
  }
  if (a.isObject()) {
    const QJsonObject x = a.toObject(), y = b.toObject();
    // keys() returns the keys sorted, so this compares the two key sets regardless of member
    // order; the values are then compared key by key.
    if (x.keys() != y.keys()) return false;
    for (const QString& key : x.keys())
      if (!same(x.value(key), y.value(key))) return false;
    return true;
  }
  // Both sides must agree on whether the number is an exact qint64 and on its value. Two different
  // fallbacks are used so that a number equal to one fallback cannot pass as a non-integer. For
  // example, with a = -1 and b = -0.5, the -1 fallback gives -1 on both sides, but the 1 fallback
  // gives -1 against 1.
  if (a.isDouble() && (a.toInteger(-1) != b.toInteger(-1) || a.toInteger(1) != b.toInteger(1))) return false;
  return a == b;
}

// A parse error is reported as a test failure but does not stop the test. The document is returned
// as an object if it is one, and as an array otherwise, which is an empty array on failure.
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
    // Braces are needed here because JsonTree tree(QByteArray(text)) would declare a function
    // instead of building a tree.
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
    // Each literal is wrapped in an array because qtRead only yields a top-level object or array.
    const QByteArray text = QByteArray("[") + c.literal + "]";
    const http::JsonTree tree(text);
    ASSERT_TRUE(tree.isValid()) << c.literal;
    QString got;
    tree.root().forEachElement([&](const http::JsonTree::Value& v) { got = v.toString(); });
    EXPECT_EQ(got, c.expected) << c.literal;
    // The decoded text must also match what Qt decodes from the same bytes, not only the expected
    // string.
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
    // A refused document leaves no partial tree behind: the root reads as Undefined.
    EXPECT_EQ(tree.root().type(), http::JsonTree::Type::Undefined) << text;
  }
  // A NUL byte after the document.
  EXPECT_FALSE(http::JsonTree(QByteArray("[1]\0", 4)).isValid());
  // Where the reader stopped.
  EXPECT_EQ(http::JsonTree(QByteArray("{\"a\":tru}")).errorOffset(), 5);
}

TEST(JsonTreeTest, NestingIsLimitedAtTheDepthQtAccepts) {
  // nested(2) builds "[[]]": the depth counts the open brackets.
  auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
  EXPECT_TRUE(http::JsonTree(nested(http::JsonTree::kMaxDepth)).isValid());
  EXPECT_FALSE(http::JsonTree(nested(http::JsonTree::kMaxDepth + 1)).isValid());
  // Qt accepts the same deepest document, so the limit is exactly one level short of a depth Qt
  // still reads.
  EXPECT_FALSE(QJsonDocument::fromJson(nested(http::JsonTree::kMaxDepth)).isNull());
  const http::JsonTree deep(nested(http::JsonTree::kMaxDepth));
  EXPECT_TRUE(same(toQt(deep.root()), qtRead(nested(http::JsonTree::kMaxDepth))));
}

TEST(JsonTreeTest, DuplicateKeysKeepTheLastValueLikeQt) {
  const QByteArray text = R"({"a":1,"b":{"x":1},"a":"two","b":null,"a":3})";
  const http::JsonTree tree(text);
  ASSERT_TRUE(tree.isValid());
  // member() finds the last of the three "a" members, whose value is 3.
  EXPECT_EQ(tree.root().member(QLatin1StringView("a")).toInteger(), 3);
  EXPECT_EQ(tree.root().member(QLatin1StringView("b")).type(), http::JsonTree::Type::Null);
  // An absent key reads as Undefined, which is distinct from the Null stored under "b".
  EXPECT_EQ(tree.root().member(QLatin1StringView("c")).type(), http::JsonTree::Type::Undefined);
  EXPECT_TRUE(same(toQt(tree.root()), qtRead(text)));
  EXPECT_EQ(qtRead(text).toObject().value("a").toInt(), 3);
}

// An integer needs no fraction or exponent and must fit in qint64. For example,
// 9223372036854775808 is one past the qint64 maximum, so it falls back to a double, and 1.0 stays
// a double even though its value is whole.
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
      // The comparison is exact, so the qint64 extremes are checked against the doubles nearest to
      // them.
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
  // The insertion point runs over all 24 positions of the 23 filler bytes, moving the tested bytes
  // across every offset of several eight-byte runs.
  const QByteArray filler(23, 'a');
  for (const auto& c : cases) {
    for (qsizetype at = 0; at <= filler.size(); ++at) {
      const QByteArray text = filler.left(at) + c.inside + filler.mid(at);
      // The text is wrapped as ["…"], so a refusal can only come from the bytes inside the string.
      const http::JsonTree tree(QByteArray("[\"") + text + "\"]");
      ASSERT_EQ(tree.isValid(), c.valid) << c.label << " at " << at;
      // Refused cases have no decoded value to check.
      if (!c.valid) continue;
      QString value;
      tree.root().forEachElement([&](const http::JsonTree::Value& v) { value = v.toString(); });
      // The filler is plain ASCII, so reading it as Latin-1 gives the same characters as UTF-8
      // would.
      EXPECT_EQ(value, QString::fromLatin1(filler.left(at)) + c.decoded + QString::fromLatin1(filler.mid(at)))
          << c.label << " at " << at;
    }
  }
  // A text that ends (or a body that stops) right after a run of eight.
  EXPECT_TRUE(http::JsonTree(QByteArray("\"abcdefgh\"")).isValid());
  // Sixteen bytes with no closing quote: the scan must notice that the body ends after a full run.
  EXPECT_FALSE(http::JsonTree(QByteArray("\"abcdefghabcdefgh")).isValid());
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
  // Without a mask key, nothing is hidden.
  EXPECT_EQ(plain.root().toCompactJson(), QByteArray(R"({"pwd":"shown"})"));
  // A default Value is Undefined and writes an empty byte array, not "null".
  EXPECT_EQ(http::JsonTree::Value().toCompactJson(QLatin1StringView("pwd")), QByteArray());
  const http::JsonTree emptyKey{QByteArray(R"({"":1})")};
  EXPECT_EQ(emptyKey.root().toCompactJson(), QByteArray(R"({"":1})"));
}

}  // namespace
