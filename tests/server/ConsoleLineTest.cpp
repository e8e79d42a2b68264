// The request line the server prints on its console hides what names a
// customer as the app's own request log hides it: the customer's code (the
// only credential of most operations) as "***", phone numbers but for their
// last four digits.
#include <gtest/gtest.h>

#include <QString>

#include "RequestLog.h"
#include "http/HttpClient.h"
#include "net/DALRequest.h"

namespace server::test {
namespace {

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
  const std::string line =
      RequestLog::line({"GET", "/orvn/phonec_getOrderAppraise.do", RequestLog::printedQuery(request), 200});
  EXPECT_EQ(line.find("U8K2M9Q4T7XZ1"), std::string::npos) << line;
  EXPECT_NE(line.find("GET /orvn/phonec_getOrderAppraise.do?order_code=6150000000000123&page=1&user_code=*** 200"),
            std::string::npos)
      << line;
}

}  // namespace
}  // namespace server::test
