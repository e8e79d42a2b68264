/*
 * Tests the static helpers of WebPageLink: escaping of query values, building page URLs from a
 * base and an ordered query, prefixing the configured server base URL, accepting only http and
 * https links, and a log form of a URL that masks sensitive values. Two checks compare the results
 * with http::HttpClient, so that links and requests escape alike and the link log matches the
 * request log.
 */
#include <gtest/gtest.h>

#include "web/WebPageLink.h"
#include "http/HttpClient.h"
#include "net/ServerConfig.h"

namespace {

// Unreserved characters, "/" and "?" pass as they are; every other byte of the UTF-8 value becomes
// an upper-case %XX, including "%" itself (giving %25) and "&" and "=", so a value cannot start a
// new parameter.
TEST(WebPageLinkTest, EscapesQueryValuesByTheRequestQueryRule) {
  struct Case {
    const char* value;
    const char* escaped;
  } cases[] = {
      {"U20160504", "U20160504"},                 // plain codes: the same bytes
      {"6146234567890123", "6146234567890123"},
      {"a-b.c_d~e/f?g", "a-b.c_d~e/f?g"},         // unreserved, "/" and "?" stay
      {":#[]@", "%3A%23%5B%5D%40"},
      {"!$&'()*+,;=", "%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
      {"a b", "a%20b"},
      {"x&order_code=1", "x%26order_code%3D1"},   // a value cannot add a parameter
      {"%41", "%2541"},                           // no double meaning of "%"
      {"油罐车", "%E6%B2%B9%E7%BD%90%E8%BD%A6"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebPageLink::escapeQueryValue(QString::fromUtf8(c.value)), QByteArray(c.escaped)) << c.value;
  }
}

// An empty query leaves the page as it is; a page that already has "?" gets "&" and then the
// parameters; only the values are escaped, for example "n#1&x=2" becomes n%231%26x%3D2.
TEST(WebPageLinkTest, MakesServerPageUrlsWithKeysInTheGivenOrder) {
  const QString base = QStringLiteral("http://127.0.0.1:18080/orvn/");
  struct Case {
    QString page;
    WebPageLink::Query query;
    QString url;
  } cases[] = {
      {base + "phone_toIosTurntable.do", {}, base + "phone_toIosTurntable.do"},
      {base + "phone_toIosMapNav.do",
       {{"user_code", "U1"}, {"order_code", "6146"}},
       base + "phone_toIosMapNav.do?user_code=U1&order_code=6146"},
      {base + "phone_toIosNewsInfo.do",
       {{"user_code", "U 1"}, {"code", "n#1&x=2"}},
       base + "phone_toIosNewsInfo.do?user_code=U%201&code=n%231%26x%3D2"},
      {base + "phone_toIosInvite.do?from=app", {{"user_code", "U1"}}, base + "phone_toIosInvite.do?from=app&user_code=U1"},
  };
  for (const Case& c : cases) EXPECT_EQ(WebPageLink::make(c.page, c.query), c.url) << c.url.toStdString();
}

TEST(WebPageLinkTest, ServerPagesStartAtTheServersBaseUrlAndEscapeLikeRequests) {
  // The base URL is a global setting, so it is reset before the test ends.
  ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:9/orvn/"));
  EXPECT_EQ(WebPageLink::serverPage(QStringLiteral("phone_toIosMapNav.do"),
                                    {{QStringLiteral("user_code"), QStringLiteral("U1")},
                                     {QStringLiteral("order_code"), QStringLiteral("6:1")}}),
            QStringLiteral("http://127.0.0.1:9/orvn/phone_toIosMapNav.do?user_code=U1&order_code=6%3A1"));
  ServerConfig::resetBaseUrl();
  // The same inputs escaped by the request client must give the same bytes.
  for (const char* value : {"abc", "a b&c=d", "油:#[]@!$&'()*+,;=/?"}) {
    const QString v = QString::fromUtf8(value);
    EXPECT_EQ(WebPageLink::escapeQueryValue(v), http::HttpClient::percentEscape(v)) << value;
  }
}

TEST(WebPageLinkTest, LoadsOnlyHttpAndHttpsLinks) {
  struct Case {
    const char* url;
    bool loadable;
  } cases[] = {
      {"http://127.0.0.1:18080/orvn/phone_toIosTurntable.do", true},
      {"https://example.com/ad?id=3", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"tel:4008123456", false},
      {"data:text/html,<b>x</b>", false},
      {"ftp://example.com/x", false},
      {"//example.com/x", false},
      {"http://", false},
      {"", false},
      {"not a url", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WebPageLink::isLoadable(QString::fromUtf8(c.url)), c.loadable) << c.url;
}

// user_code, pwd and valid_code are replaced whole by "***", even when empty or escaped; phone and
// login_name keep their last four characters, so 11 digits give 7 stars and 4 digits. Keys must
// match exactly (user_codes stays), a key without "=" stays, and the fragment is kept.
TEST(WebPageLinkTest, LogFormMasksTheCustomerCodeAndPhonesAsTheRequestLogDoes) {
  const QString base = QStringLiteral("http://127.0.0.1:18080/orvn/");
  struct Case {
    QString url;
    QString logged;
  } cases[] = {
      {base + "phone_toIosShop.do?user_code=U1001", base + "phone_toIosShop.do?user_code=***"},
      {base + "phone_toIosMapNav.do?user_code=U1001&order_code=6146",
       base + "phone_toIosMapNav.do?user_code=***&order_code=6146"},  // order kept, other values as they are
      {base + "phone_toIosInvite.do?order_code=7&user_code=U%2020%261",
       base + "phone_toIosInvite.do?order_code=7&user_code=***"},     // an escaped code is masked whole
      {base + "page.do?phone=13800000000&user_code=U1", base + "page.do?phone=*******0000&user_code=***"},
      {base + "page.do?login_name=13800000000#top", base + "page.do?login_name=*******0000#top"},
      {base + "page.do?pwd=abc&valid_code=123456", base + "page.do?pwd=***&valid_code=***"},
      {base + "page.do?user_code=", base + "page.do?user_code=***"},
      {base + "page.do?user_codes=U1&user_code", base + "page.do?user_codes=U1&user_code"},  // other keys, no value
      {base + "phone_toIosTurntable.do", base + "phone_toIosTurntable.do"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebPageLink::forLog(c.url), c.logged) << c.url.toStdString();
  }
  // The very masking of the request log: a value shows as the log shows it in a request's query.
  const QString phone = QStringLiteral("13912345678");
  // The third argument names the keys that encodeQuery masks, so the expected text is the request
  // log's own masking of the same phone.
  const QByteArray requestLog = http::HttpClient::encodeQuery({{QStringLiteral("phone"), phone}}, {}, {QStringLiteral("phone")});
  EXPECT_EQ(WebPageLink::forLog(base + "p.do?phone=" + phone), base + "p.do?" + QString::fromLatin1(requestLog));
}

}  // namespace
