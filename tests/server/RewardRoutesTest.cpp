/*
 * Tests the bean and point routes for the demo customer, who starts with 100 beans and 0 points.
 * It covers ledgers whose entries sum to the balances, exchanging beans for points, daily sign-in,
 * paging and refusing unknown customers. Admin calls add ledger entries and move the server clock,
 * and balances() gives the pair of beans then points.
 */
#include "ServerFixture.h"

namespace server::test {
namespace {

class RewardRoutesTest : public ServerFixture {
 protected:
  // Exchanges amount beans of the demo customer for points. The amount is passed as text so that
  // malformed values can be sent.
  QJsonObject exchange(const std::string& amount) {
    return op("phonec_exchangeIntegralBean.do", {{"user_code", kDemoUser}, {"golden_bean", amount}});
  }
  QJsonObject signInfo(int page = 1) {
    return op("phonec_querySignInfo.do", {{"user_code", kDemoUser}, {"page", std::to_string(page)}});
  }
};

// 100 opening beans plus 25 minus 5 gives 120 across three ledger entries, and the bean fields of
// the first page also sum to 120.
TEST_F(RewardRoutesTest, BalancesAreTheLedgerSums) {
  EXPECT_EQ(balances(), std::make_pair(qint64(100), qint64(0)));
  admin("POST", "/admin/beans", {{"user_code", kDemoUser}, {"amount", "25"}});
  admin("POST", "/admin/beans", {{"user_code", kDemoUser}, {"amount", "-5"}});
  EXPECT_EQ(balances().first, 120);
  const QJsonArray ledger = list("phonec_queryBeanDetail.do", {{"user_code", kDemoUser}, {"page", "1"}});
  ASSERT_EQ(ledger.size(), 3);
  qint64 sum = 0;
  for (const QJsonValue& v : ledger) sum += v.toObject().value("bean").toInteger();
  EXPECT_EQ(sum, 120);
  EXPECT_EQ(ledger[0].toObject().value("bean").toInt(), -5) << "newest first";
  for (const char* key : {"main_code", "create_time", "bead_id", "source", "source_id", "bean"})
    EXPECT_TRUE(ledger[0].toObject().contains(key)) << key;
}

// Beans become points one for one here. Exchanging 40 leaves 60 beans and 40 points, with one
// record on each side. Exchanging the remaining 60 leaves 0 and 100.
TEST_F(RewardRoutesTest, ExchangeMovesBeansToPoints) {
  ASSERT_EQ(code(exchange("40")), 1);
  EXPECT_EQ(balances(), std::make_pair(qint64(60), qint64(40)));
  const QJsonArray history = list("phonec_exchangeBeanList.do", {{"user_code", kDemoUser}, {"page", "1"}});
  ASSERT_EQ(history.size(), 1);
  EXPECT_EQ(history[0].toObject().value("bean").toInt(), 40);
  EXPECT_EQ(history[0].toObject().value("integral").toInt(), 40);
  const QJsonArray points = list("phonec_queryIntegralDetail.do", {{"user_code", kDemoUser}, {"page", "1"}});
  ASSERT_EQ(points.size(), 1);
  EXPECT_EQ(points[0].toObject().value("integral").toInt(), 40);
  EXPECT_TRUE(points[0].toObject().contains("integral_id"));
  ASSERT_EQ(code(exchange("60")), 1) << "the whole balance may be exchanged";
  EXPECT_EQ(balances(), std::make_pair(qint64(0), qint64(100)));
}

// Amounts must be whole positive numbers no larger than the balance; a huge well-formed number is
// refused as too large rather than as malformed. No refusal may move the balances from 100 and 0.
TEST_F(RewardRoutesTest, ExchangeRefusals) {
  const struct {
    const char* amount;
    const char* message;
  } cases[] = {{"0", "请输入正确的兑换数量"},  {"-10", "请输入正确的兑换数量"}, {"1.5", "请输入正确的兑换数量"},
               {"abc", "请输入正确的兑换数量"}, {"", "请输入正确的兑换数量"},    {"10abc", "请输入正确的兑换数量"},
               {"101", "金豆余额不足"},           {"99999999999999", "金豆余额不足"}};
  for (const auto& c : cases) {
    const QJsonObject reply = exchange(c.amount);
    EXPECT_EQ(code(reply), 0) << c.amount;
    EXPECT_EQ(info(reply), c.message) << c.amount;
  }
  EXPECT_EQ(balances(), std::make_pair(qint64(100), qint64(0)));
  EXPECT_EQ(info(op("phonec_exchangeIntegralBean.do", {{"user_code", ""}, {"golden_bean", "1"}})), "用户不存在");
}

// The sign-in info gives today's sign-in and then a count: 0,0 before, 1,1 after one sign-in, and
// a day later on the server clock 0,1 until the next sign-in makes it 1,2. Each sign-in earns 5
// points, so two give 10.
TEST_F(RewardRoutesTest, SignInOncePerCalendarDay) {
  QJsonObject reply = signInfo();
  ASSERT_EQ(code(reply), 1);
  EXPECT_EQ(info(reply), "0,0");
  reply = op("phonec_signIn.do", {{"user_code", kDemoUser}});
  ASSERT_EQ(code(reply), 1);
  EXPECT_EQ(info(reply), "5");
  EXPECT_EQ(info(signInfo()), "1,1");
  EXPECT_EQ(info(op("phonec_signIn.do", {{"user_code", kDemoUser}})), "今天已经签到过了");
  EXPECT_EQ(balances().second, 5);

  admin("POST", "/admin/clock", {{"offset", "86400"}});
  EXPECT_EQ(info(signInfo()), "0,1");
  ASSERT_EQ(code(op("phonec_signIn.do", {{"user_code", kDemoUser}})), 1);
  reply = signInfo();
  EXPECT_EQ(info(reply), "1,2");
  const QJsonArray records = reply.value("return_data").toArray();
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0].toObject().value("integral").toInt(), 5);
  EXPECT_TRUE(QDateTime::fromString(records[0].toObject().value("create_time").toString(), "yyyy-MM-dd HH:mm:ss").isValid());
  EXPECT_EQ(balances().second, 10);
}

// 14 credits plus the opening 100-bean entry make 15 entries. Page 1 holds the newest 10, starting
// with 14. Page 2 holds the other 5, ending with the opening 100. Page 3 is empty.
TEST_F(RewardRoutesTest, LedgersArePaged) {
  for (int i = 1; i <= 14; ++i) admin("POST", "/admin/beans", {{"user_code", kDemoUser}, {"amount", std::to_string(i)}});
  const QJsonArray first = list("phonec_queryBeanDetail.do", {{"user_code", kDemoUser}, {"page", "1"}});
  ASSERT_EQ(first.size(), 10);
  EXPECT_EQ(first[0].toObject().value("bean").toInt(), 14);
  const QJsonArray second = list("phonec_queryBeanDetail.do", {{"user_code", kDemoUser}, {"page", "2"}});
  ASSERT_EQ(second.size(), 5);
  EXPECT_EQ(second[4].toObject().value("bean").toInt(), 100);
  EXPECT_EQ(list("phonec_queryBeanDetail.do", {{"user_code", kDemoUser}, {"page", "3"}}).size(), 0);
}

// Each route is tried with an empty code, a code of spaces and an unknown code, and every one must
// give the same unknown-customer refusal.
TEST_F(RewardRoutesTest, UnknownCustomerIsRefusedEverywhere) {
  const char* endpoints[] = {"phonec_getBeanIntegral.do", "phonec_queryBeanDetail.do", "phonec_queryIntegralDetail.do",
                             "phonec_exchangeBeanList.do", "phonec_querySignInfo.do",  "phonec_signIn.do"};
  for (const char* endpoint : endpoints)
    for (const char* user : {"", "  ", "U9999"}) {
      const QJsonObject reply = op(endpoint, {{"user_code", user}, {"page", "1"}});
      EXPECT_EQ(code(reply), 0) << endpoint << " " << user;
      EXPECT_EQ(info(reply), "用户不存在") << endpoint;
    }
}

}  // namespace
}  // namespace server::test
