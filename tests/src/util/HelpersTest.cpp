/*
 * Checks the static helper classes with table-driven gtest cases: blank detection and trimming in
 * NSStringQel, whole-second timestamps and random codes in TimeStamps, digests and input
 * validation in TextChecks, model-name lookup in DeviceInfo, and display names plus a stored
 * comment flag in MyHelper. The tests share no fixture. The comment-flag test is the one that
 * relies on state: it expects the flag to be null, so nothing earlier in the same process may have
 * set it.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include "util/MyHelper.h"
#include "util/DeviceInfo.h"
#include "util/TextChecks.h"
#include "util/TimeStamps.h"
#include "util/NSStringQel.h"

namespace {

// Each case pairs a string with whether isNullOrEmpty counts it as blank. Tabs and the ideographic
// space count as whitespace, but a lone line break does not, so "\n" is expected to be non-blank.
TEST(NSStringQelTest, IsNullOrEmpty) {
  struct Case {
    QString text;
    bool expected;
  } cases[] = {
      {QString(), true},           {QStringLiteral(""), true},   {QStringLiteral("   "), true},
      {QStringLiteral("\t\t"), true}, {QStringLiteral("\u3000 "), true},  // ideographic space is a space separator
      {QStringLiteral("\n"), false},  {QStringLiteral(" a "), false},
  };
  // Streaming the text after the assertion names the failing case in the gtest output.
  for (const auto& c : cases) EXPECT_EQ(NSStringQel::isNullOrEmpty(c.text), c.expected) << c.text.toStdString();
}

TEST(NSStringQelTest, TrimKeepsInnerSpacesAndLineBreaks) {
  // trim strips spaces and tabs at the two ends only. The second case shows that line breaks at
  // the ends survive, together with the spaces inside them.
  EXPECT_EQ(NSStringQel::trim(" \ta b\t "), "a b");
  EXPECT_EQ(NSStringQel::trim("\n x \n"), "\n x \n");
  EXPECT_EQ(NSStringQel::trim(" 13800000000 "), "13800000000");
}

TEST(TimeStampsTest, TimeStampIsWholeSeconds) {
  EXPECT_EQ(TimeStamps::getTimeStamp(QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc())), "0");
  // 1700000000999 ms gives "1700000000": the trailing 999 ms is dropped, not rounded up to the
  // next second.
  EXPECT_EQ(TimeStamps::getTimeStamp(QDateTime::fromMSecsSinceEpoch(1700000000999, QTimeZone::utc())), "1700000000");
}

TEST(TimeStampsTest, RandomsHaveTheCodeShape) {
  // A code is a 6, then 13 digits, then 1 to 3 more digits, so its length is 15 to 17. The 200
  // draws give the variable-length tail a chance to take each length.
  static const QRegularExpression shape("^6[0-9]{13}[0-9]{1,3}$");
  for (int i = 0; i < 200; ++i) {
    const QString code = TimeStamps::getRandoms();
    ASSERT_TRUE(shape.match(code).hasMatch()) << code.toStdString();
    EXPECT_GE(code.size(), 15);
    EXPECT_LE(code.size(), 17);
  }
}

TEST(TextChecksTest, Md5IsLowerCaseHex) {
  // Digests are 32 lowercase hex characters. Empty input still yields a fixed digest, not an empty
  // string. The UTF-8 case checks only the length.
  EXPECT_EQ(TextChecks::MD5_Encode("123456"), "e10adc3949ba59abbe56e057f20f883e");
  EXPECT_EQ(TextChecks::MD5_Encode(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(TextChecks::MD5_Encode("中文").size(), 32);
}

// The accepted pattern is 6 to 16 letters, digits or underscores. "abc12" (5 characters) and a
// 17-character string fail, as do a space, a hyphen, non-ASCII text and the empty string.
TEST(TextChecksTest, ValidUserPwd) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"abc_12", true},        {"abcdefghij123456", true}, {"abc12", false},   {"abcdefghij1234567", false},
      {"abc 123", false},      {"abc-123", false},         {"密码123456", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TextChecks::validUserPwd(QString::fromUtf8(c.text)), c.ok) << c.text;
}

// An amount has no leading zero except a bare "0", at most two decimals, at least one digit after
// a point, and no sign.
TEST(TextChecksTest, ValidMoney) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"0", true},     {"12", true},   {"12.5", true},  {"12.50", true}, {"012", false},
               {"12.", false},  {"12.345", false}, {"0.5", true}, {"", false},    {"-1", false}};
  for (const auto& c : cases) EXPECT_EQ(TextChecks::validMoney(c.text), c.ok) << c.text;
}

TEST(DeviceInfoTest, DeviceModelNames) {
  // Both model identifiers in a family map to the same display name. The two desktop architectures
  // map to the simulator name, and an unknown identifier such as "aarch64" is returned unchanged.
  EXPECT_EQ(DeviceInfo::deviceModelName("iPhone3,1"), "iPhone 4 (A1332)");
  EXPECT_EQ(DeviceInfo::deviceModelName("iPhone3,2"), "iPhone 4 (A1332)");
  EXPECT_EQ(DeviceInfo::deviceModelName("x86_64"), "iPhone Simulator");
  EXPECT_EQ(DeviceInfo::deviceModelName("i386"), "iPhone Simulator");
  EXPECT_EQ(DeviceInfo::deviceModelName("aarch64"), "aarch64");
  // The result depends on the host running the test; only non-emptiness is checked.
  EXPECT_FALSE(DeviceInfo::getCurrentDeviceModel().isEmpty());
  EXPECT_EQ(DeviceInfo::getIPAddress(), "127.0.0.1");
}

TEST(MyHelperTest, DisplayNames) {
  // The lookup is case-sensitive: lowercase "micropay" and a null string both fall through to the
  // unknown label.
  EXPECT_EQ(MyHelper::getPayWay("MICROPAY"), "微支付");
  EXPECT_EQ(MyHelper::getPayWay("ZFB-MICROPAY"), "支付宝");
  EXPECT_EQ(MyHelper::getPayWay("OFFLINE"), "现金支付");
  EXPECT_EQ(MyHelper::getPayWay("micropay"), "未知");
  EXPECT_EQ(MyHelper::getPayWay(QString()), "未知");
  const char* types[] = {"无", "优惠券", "金豆", "特价活动"};
  // DiscountType values 0 to 3 map in order to the four labels. The values 4 and -1 both give the
  // unknown label, so the lookup bounds both ends.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MyHelper::getDiscountType(static_cast<DiscountType>(i)), QString::fromUtf8(types[i]));
  EXPECT_EQ(MyHelper::getDiscountType(static_cast<DiscountType>(4)), "未知");
  EXPECT_EQ(MyHelper::getDiscountType(static_cast<DiscountType>(-1)), "未知");
}

TEST(MyHelperTest, CommentFlagIsNullUntilSet) {
  // The flag persists between calls; each set overwrites the previous value.
  EXPECT_TRUE(MyHelper::getCommentFlag().isNull());
  MyHelper::setCommentFlag("1");
  EXPECT_EQ(MyHelper::getCommentFlag(), "1");
  MyHelper::setCommentFlag("0");
  EXPECT_EQ(MyHelper::getCommentFlag(), "0");
}

}  // namespace
