// The service runs on China time (UTC+8) whatever the host's zone: the day of
// a sign-in and the check of a booked time follow it, and the admin clock
// still moves it.
#include <QDateTime>

#include "Clock.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

class ServiceTimeTest : public ServerFixture {
 protected:
  // Moves the service's clock so that UTC reads `utc` now (to the second, rounded down:
  // targets sit half a minute into their minute).
  void setUtc(const QDateTime& utc) {
    const qint64 offset = QDateTime::currentDateTimeUtc().secsTo(utc);
    admin("POST", "/admin/clock", {{"offset", std::to_string(offset)}});
  }
};

TEST(ClockTest, NowIsChinaTimeWhateverTheHostZone) {
  Clock clock;
  EXPECT_EQ(clock.now().offsetFromUtc(), 8 * 3600);
  clock.setOffset(3600);
  const qint64 ahead = QDateTime::currentDateTimeUtc().secsTo(clock.now());
  EXPECT_GE(ahead, 3599);
  EXPECT_LE(ahead, 3601);
  EXPECT_EQ(Clock::parseMinute("2026-03-01 07:30").toUTC(), QDateTime(QDate(2026, 2, 28), QTime(23, 30), Qt::UTC));
  EXPECT_FALSE(Clock::parseMinute("2026-03-01 7:30 pm").isValid());
}

TEST_F(ServiceTimeTest, SignInDayIsTheChinaDay) {
  // 20:00 UTC is already 04:00 of the next day in China.
  const QDateTime utc(QDate::currentDate().addDays(-1), QTime(20, 0, 30), Qt::UTC);
  setUtc(utc);
  ASSERT_EQ(code(op("phonec_signIn.do", {{"user_code", kDemoUser}})), 1);
  const QJsonArray signs = list("phonec_querySignInfo.do", {{"user_code", kDemoUser}, {"page", "1"}});
  ASSERT_EQ(signs.size(), 1);
  const QString expected = utc.addDays(1).date().toString("yyyy-MM-dd") + " 04:00";
  EXPECT_TRUE(signs[0].toObject().value("create_time").toString().startsWith(expected))
      << signs[0].toObject().value("create_time").toString().toStdString();
  EXPECT_EQ(info(op("phonec_querySignInfo.do", {{"user_code", kDemoUser}, {"page", "1"}})), "1,1");
  // Four hours later (08:00 China, 00:00 UTC of that same China day) it is still signed.
  setUtc(utc.addSecs(4 * 3600));
  EXPECT_EQ(info(op("phonec_signIn.do", {{"user_code", kDemoUser}})), "今天已经签到过了");
  // 16:00 UTC is midnight in China: a new day.
  setUtc(utc.addSecs(20 * 3600));
  EXPECT_EQ(code(op("phonec_signIn.do", {{"user_code", kDemoUser}})), 1);
}

TEST_F(ServiceTimeTest, BookedTimesAreChinaTimes) {
  const QDateTime utc(QDate::currentDate(), QTime(2, 0, 30), Qt::UTC);  // 10:00:30 in China
  setUtc(utc);
  const std::string day = utc.toOffsetFromUtc(8 * 3600).date().toString("yyyy-MM-dd").toStdString();
  EXPECT_EQ(info(placeOrder("6701", {{"type", "1"}, {"time", day + " 09:59"}})), "预约时间不能早于当前时间");
  EXPECT_EQ(code(placeOrder("6702", {{"type", "1"}, {"time", day + " 10:00"}})), 1);
  EXPECT_EQ(code(placeOrder("6703", {{"type", "1"}, {"time", day + " 10:30"}})), 1);
  const QJsonArray orders = list("phonec_queryUserOrder.do", {{"state", "-1"}, {"page", "1"}, {"user_code", kDemoUser}});
  ASSERT_EQ(orders.size(), 2);
  EXPECT_EQ(orders[0].toObject().value("order_time").toString().toStdString(), day + " 10:30:00");
}

}  // namespace
}  // namespace server::test
