// How cards write times, amounts and litres, which numbers are dialled and
// how, and coordinates read from texts.

#include <gtest/gtest.h>

#include "order/OrderFormat.h"
#include "order/OrderScreenLinks.h"

namespace {

// Each input with its expected order-time and minute forms.
struct TimeCase {
  const char* in;
  const char* time;    // order times
  const char* minute;  // acceptance, refuel, payment, closing times
};

class ShortTimeTest : public ::testing::TestWithParam<TimeCase> {};

// At twelve characters or more, shortTime drops the first five and shortMinute also drops the last
// three: 19 characters give 14 and 11, 21 give 16 and 13; eleven or fewer come back whole.
TEST_P(ShortTimeTest, ShortensTwelveCharactersOrMore) {
  EXPECT_EQ(OrderFormat::shortTime(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().time));
  EXPECT_EQ(OrderFormat::shortMinute(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().minute));
}

INSTANTIATE_TEST_SUITE_P(Times, ShortTimeTest,
                         ::testing::Values(TimeCase{"2017-05-03 12:30:45", "05-03 12:30:45", "05-03 12:30"},
                                           TimeCase{"05-03 12:30", "05-03 12:30", "05-03 12:30"},      // 11: whole
                                           TimeCase{"2017-05-0312", "05-0312", "05-0"},                // 12: shortened
                                           TimeCase{"", "", ""},
                                           TimeCase{"2017-05-03 12:30:45.5", "05-03 12:30:45.5", "05-03 12:30:4"}));

TEST(OrderFormatTest, TheRecordsTextIsNotChanged) {
  const QString time = QStringLiteral("2017-05-03 12:30:45");
  (void)OrderFormat::shortMinute(time);
  EXPECT_EQ(time, "2017-05-03 12:30:45");
  EXPECT_TRUE(OrderFormat::shortTime(QString()).isEmpty());
}

TEST(OrderFormatTest, AmountsInYuanAndLitres) {
  // Amounts are integer fen shown as yuan with two decimals: 12345 gives ¥123.45, 5 gives ¥0.05.
  EXPECT_EQ(OrderFormat::yuan(12345), "¥123.45");
  EXPECT_EQ(OrderFormat::yuan(0), "¥0.00");
  EXPECT_EQ(OrderFormat::yuan(5), "¥0.05");
  EXPECT_EQ(OrderFormat::yuan(1999999), "¥19999.99");
  // Litres are always written with two decimals and a trailing L.
  EXPECT_EQ(OrderFormat::litres(20), "20.00L");
  EXPECT_EQ(OrderFormat::litres(12.345), "12.35L");
  EXPECT_EQ(OrderFormat::litres(0), "0.00L");
}

TEST(OrderFormatTest, MarksByOrderType) {
  EXPECT_EQ(OrderFormat::markName(OrderType::Now), "qd_now");
  EXPECT_EQ(OrderFormat::markName(OrderType::Booked), "qd_book");
  // Any type other than Now, even a value outside the enum, gets the booked mark.
  EXPECT_EQ(OrderFormat::markName(static_cast<OrderType>(7)), "qd_book");
  // Null, empty and whitespace-only names all fall back to the unassigned text.
  EXPECT_EQ(OrderFormat::orUnassigned(" \t"), "未指派");
  EXPECT_EQ(OrderFormat::orUnassigned(QString()), "未指派");
  EXPECT_EQ(OrderFormat::orUnassigned("李师傅"), "李师傅");
}

struct DialCase {
  const char* number;
  // An empty url means the number is rejected and telUrl encodes to nothing.
  const char* url;  // empty: not dialled
};

class DialTest : public ::testing::TestWithParam<DialCase> {};

TEST_P(DialTest, OnlyPlainNumbersAreDialledEscaped) {
  const QString number = QString::fromUtf8(GetParam().number);
  const QUrl url = OrderFormat::telUrl(number);
  // isDiallable agrees with telUrl: true exactly when a URL is expected.
  EXPECT_EQ(OrderFormat::isDiallable(number), *GetParam().url != 0);
  // Plus signs and spaces are percent-encoded; semicolons, '#', slashes, full-width digits and a
  // text already holding a scheme are all refused.
  EXPECT_EQ(QString::fromLatin1(url.toEncoded()), QString::fromLatin1(GetParam().url));
  if (url.isValid()) { EXPECT_EQ(url.scheme(), "tel"); }
}

INSTANTIATE_TEST_SUITE_P(Numbers, DialTest,
                         ::testing::Values(DialCase{"13900000001", "tel:13900000001"},
                                           DialCase{"400-812-3456", "tel:400-812-3456"},
                                           DialCase{"+86 139 0000 0001", "tel:%2B86%20139%200000%200001"},
                                           DialCase{"", ""}, DialCase{"   ", ""},
                                           DialCase{"139;x", ""}, DialCase{"139#", ""},
                                           DialCase{"139/../sms", ""}, DialCase{"１３９", ""},
                                           DialCase{"tel:139", ""}));

TEST(OrderScreenLinksTest, CoordinatesReadAsTheirLeadingNumber) {
  // Surrounding whitespace is ignored and reading stops at the first character that is not part of
  // the number.
  EXPECT_FLOAT_EQ(OrderScreenLinks::floatValue("30.281000"), 30.281f);
  EXPECT_FLOAT_EQ(OrderScreenLinks::floatValue(" -120.5 "), -120.5f);
  EXPECT_FLOAT_EQ(OrderScreenLinks::floatValue("30.5abc"), 30.5f);
  EXPECT_EQ(OrderScreenLinks::floatValue(""), 0.0f);
  EXPECT_EQ(OrderScreenLinks::floatValue(QString()), 0.0f);
  EXPECT_EQ(OrderScreenLinks::floatValue("abc"), 0.0f);
  // Infinity, NaN and values too large for a float all read as 0, like text with no number.
  EXPECT_EQ(OrderScreenLinks::floatValue("inf"), 0.0f);
  EXPECT_EQ(OrderScreenLinks::floatValue("nan"), 0.0f);
  EXPECT_EQ(OrderScreenLinks::floatValue("1e99"), 0.0f) << "not finite as a float";
}

}  // namespace
