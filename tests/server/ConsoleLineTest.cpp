// The request line the server prints on its console hides what names a
// customer as the app's own request log hides it: the customer's code (the
// only credential of most operations) as "***", phone numbers but for their
// last four digits; so too any value shaped like either, whatever its key.
// Bytes that are not UTF-8 are shown as \xNN, Chinese text as it is.
#include <gtest/gtest.h>

#include <QString>

#include "RequestLog.h"
#include "http/HttpClient.h"
#include "net/DALRequest.h"

namespace server::test {
namespace {

// The console's line of a GET answered 200.
std::string printedLine(const std::string& path, const httplib::Params& params) {
  RequestLog::Entry entry;
  entry.method = "GET";
  entry.path = path;
  entry.query = RequestLog::printedQuery(params);
  entry.status = 200;
  return RequestLog::line(entry);
}

TEST(ConsoleLineTest, CustomerCodesAreHiddenAsTheAppHidesThem) {
  const struct {
    const char* key;
    const char* value;
    const char* shown;
  } cases[] = {
      {"user_code", "U8K2M9Q4T7XZ1", "user_code=***"},
      {"user_code", "U1001", "user_code=***"},
      {"phone", "13812345678", "phone=*******5678"},
      {"order_code", "6150000000000123", "order_code=6150000000000123"},
      {"page", "2", "page=2"},
  };
  for (const auto& c : cases) {
    const std::string printed = RequestLog::printedQuery(httplib::Params{{c.key, c.value}});
    EXPECT_EQ(printed, c.shown) << c.key;
    // The app's own log of the same request shows the same.
    const QByteArray logged = http::HttpClient::encodeQuery(http::Params{{QString(c.key), QString(c.value)}},
                                                            DALRequest::secretKeys(), DALRequest::phoneKeys());
    EXPECT_EQ(logged.toStdString(), printed) << c.key;
  }

  const httplib::Params request{{"user_code", "U8K2M9Q4T7XZ1"}, {"order_code", "6150000000000123"}, {"page", "1"}};
  const std::string line = printedLine("/orvn/phonec_getOrderAppraise.do", request);
  EXPECT_EQ(line.find("U8K2M9Q4T7XZ1"), std::string::npos) << line;
  EXPECT_NE(line.find("GET /orvn/phonec_getOrderAppraise.do?order_code=6150000000000123&page=1&user_code=*** 200"),
            std::string::npos)
      << line;
}

TEST(ConsoleLineTest, ValuesShapedLikeACustomerCodeOrAPhoneAreHiddenUnderAnyKey) {
  const struct {
    const char* key;
    std::string value;
    std::string shown;
  } cases[] = {
      {"other_invite", "U1001", "other_invite=***"},
      {"other_invite", "U8K2M9Q4T7XZ1", "other_invite=***"},
      {"other_invite", " U8K2M9Q4T7XZ1 ", "other_invite=***"},
      {"remark", "U7QZK2X", "remark=***"},
      {"person_name", "13812345678", "person_name=*******5678"},
      {"remark", " 13812345678", "remark=*******5678"},
      {"remark", "+8613812345678", "remark=**********5678"},
      {"remark", "138 1234-5678", "remark=*********5678"},
      // Not shaped like either: shown as they are.
      {"order_code", "6150000000000123", "order_code=6150000000000123"},
      {"order_code", "61500000001", "order_code=61500000001"},
      {"remark", "U1", "remark=U1"},
      {"remark", "u1001", "remark=u1001"},
      {"remark", "U1001 到了打电话", "remark=U1001 到了打电话"},
      {"remark", "1381234567", "remark=1381234567"},
      {"remark", "138123456789", "remark=138123456789"},
      {"remark", "138--12345678", "remark=138--12345678"},
      {"amount", "25", "amount=25"},
  };
  for (const auto& c : cases) EXPECT_EQ(RequestLog::printedQuery({{c.key, c.value}}), c.shown) << c.key << "=" << c.value;

  // The whole line of a registration with an invitation names nobody.
  const httplib::Params request{{"other_invite", "U8K2M9Q4T7XZ1"}, {"person_name", "王小明"}, {"phone", "13812345678"}};
  const std::string line = printedLine("/orvn/phonec_register.do", request);
  for (const char* hidden : {"U8K2M9Q4T7XZ1", "13812345678", "1381234"})
    EXPECT_EQ(line.find(hidden), std::string::npos) << hidden << " in " << line;
  EXPECT_NE(line.find("other_invite=***&person_name=王小明&phone=*******5678 200"), std::string::npos) << line;
}

TEST(ConsoleLineTest, BytesThatAreNotUtf8AreEscaped) {
  const struct {
    const char* label;
    std::string raw, shown;
  } cases[] = {
      {"Chinese", "加满92号", "加满92号"},
      {"an emoji (four bytes)", "\xf0\x9f\x98\x80ok", "\xf0\x9f\x98\x80ok"},
      {"latin", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"stray bytes", "a\xff\xfe" "b", "a\\xff\\xfeb"},
      {"a lone continuation byte", "\x80", "\\x80"},
      {"a character cut short", "\xe5\x8a", "\\xe5\\x8a"},
      {"a character cut short before text", "\xe5\x8ax", "\\xe5\\x8ax"},
      {"Latin-1 text", "caf\xe9 au lait", "caf\\xe9 au lait"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"an overlong three bytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"a C1 control", "\xc2\x9b" "2J", "\\xc2\\x9b2J"},
      {"a control", "a\x1b[2J", "a\\x1b[2J"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RequestLog::escaped(c.raw), c.shown) << c.label;
    EXPECT_EQ(RequestLog::printedQuery({{"remark", c.raw}}), "remark=" + c.shown) << c.label;
  }
}

}  // namespace
}  // namespace server::test
