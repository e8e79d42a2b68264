// The home page and rewards end to end against the stand-in server: the home
// page shows today's price and the adverts; the demo customer logs in from the
// grid, signs in for today (points rise on the server), exchanges beans for
// points (both balances move by the amount) and finds the entries in both
// ledgers and in the exchange records.

#include "HomeFixture.h"
#include "account/LoginVC.h"
#include "home/SignVC.h"
#include "rewards/BeanIntegralCell.h"
#include "rewards/BeanIntegralDetailVC.h"
#include "rewards/ExchangeBeanCell.h"
#include "rewards/ExchangeBeanVC.h"
#include "rewards/MakeExchangeBeanVC.h"
#include "ui/views/Button.h"
#include "ui/views/TextField.h"

namespace home_test {
namespace {

class HomeRewardsFlowTest : public HomeFixture {
 protected:
  BeanIntegralCell* ledgerRow(BeanIntegralDetailVC* ledger, int row) {
    return qobject_cast<BeanIntegralCell*>(ledger->tableView()->cellForRowAtIndexPath({0, row}));
  }
};

TEST_F(HomeRewardsFlowTest, SignInExchangeAndLedgersFromTheHomePage) {
  // The home page, logged out: today's price and the server's adverts.
  ASSERT_TRUE(waitForHome());
  const QJsonArray adverts = api("phonec_queryAdvList.do", "").value("return_data").toArray();
  ASSERT_FALSE(adverts.isEmpty());
  EXPECT_EQ(home->cycleScrollView->numberOfItems(), adverts.size());
  EXPECT_EQ(home->cycleScrollView->imageURLStringsGroup().first(), adverts.first().toObject().value("cover").toString());
  const QJsonObject price = api("phonec_getOilPrice.do", "").value("return_data").toObject();
  EXPECT_EQ(home->lblNowPrice->text(), QString::asprintf("%.2f", price.value("now_price").toDouble()));
  EXPECT_EQ(home->lblMarketPrice->text(), QString::asprintf("%.2f", price.value("market_price").toDouble()));

  // The sign-in item asks for a login first.
  tapIcon(0, 1);
  ASSERT_TRUE(loginShown());
  auto* login = qobject_cast<LoginVC*>(loginFlow()->topViewController());
  ASSERT_NE(login, nullptr);
  enter(login->txtPhone, kDemoPhone);
  enter(login->txtPwd, kDemoPassword);
  tapButton(login->btnLogin);
  ASSERT_TRUE(waitFor([this] { return !loginShown(); }));
  settle();
  ASSERT_TRUE(Session::isLoggedIn());
  ASSERT_TRUE(waitFor([this] { return !home->isLoading(); }));

  // Signing in for today.
  const auto [beans0, points0] = balances();
  tapIcon(0, 1);
  auto* sign = topAs<SignVC>();
  ASSERT_NE(sign, nullptr);
  ASSERT_TRUE(waitForReply(sign->view()));
  ASSERT_TRUE(sign->btnSign->isEnabled());
  const qint64 days = sign->lblDay->text().toLongLong();
  tapButton(sign->btnSign);
  ASSERT_TRUE(waitForReply(sign->view()));
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->message(), "签到成功，恭喜您获得5积分");
  topAlert()->tapButtonAtIndex(0);
  settle();
  ASSERT_TRUE(waitForReply(sign->view()));
  EXPECT_EQ(sign->btnSign->currentTitle(), "已签到");
  EXPECT_EQ(sign->lblDay->text().toLongLong(), days + 1);
  EXPECT_EQ(balances(), qMakePair(beans0, points0 + 5));
  homeNav->popViewController(false);
  settle();
  EXPECT_TRUE(homeNav->isNavigationBarHidden());

  // Exchanging beans for points, from the records as the My page opens them.
  tabs_->setSelectedIndex(account_test::kMyTab);
  settle();
  ExchangeBeanVC* records = ExchangeBeanVC::pushRecords(myNav_);
  ASSERT_NE(records, nullptr);
  ASSERT_TRUE(waitForReply(records->view()));
  records->navigationItem()->rightBarButtonItem()->trigger();
  settle();
  auto* form = qobject_cast<MakeExchangeBeanVC*>(myNav_->topViewController());
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(waitFor([&] { return form->lblAllNum->text() == QString::number(beans0); }));
  enter(form->txtNum, "30");
  tapButton(form->btnOK);
  ASSERT_TRUE(waitFor([&] { return myNav_->topViewController() == records; }));
  advance(MyUtil::kDelayAlertSeconds);
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->message(), "兑换成功");
  topAlert()->tapButtonAtIndex(0);
  EXPECT_EQ(balances(), qMakePair(beans0 - 30, points0 + 5 + 30));
  ASSERT_TRUE(waitForReply(records->view()));
  ASSERT_FALSE(records->list().isEmpty());
  auto* exchanged = qobject_cast<ExchangeBeanCell*>(records->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(exchanged, nullptr);
  EXPECT_EQ(exchanged->lblBean->text(), "-30");
  EXPECT_EQ(exchanged->lblIntegral->text(), "+30");
  myNav_->popViewController(false);
  settle();

  // Both ledgers show the entries.
  BeanIntegralDetailVC* beanLedger = BeanIntegralDetailVC::pushLedger(myNav_, BeanIntegralDetailVC::kBeanTag);
  ASSERT_NE(beanLedger, nullptr);
  ASSERT_TRUE(waitForReply(beanLedger->view()));
  ASSERT_NE(ledgerRow(beanLedger, 0), nullptr);
  EXPECT_EQ(ledgerRow(beanLedger, 0)->lblSource->text(), "兑换积分");
  EXPECT_EQ(ledgerRow(beanLedger, 0)->lblDetail->text(), "-30");
  myNav_->popViewController(false);
  settle();

  BeanIntegralDetailVC* pointsLedger = BeanIntegralDetailVC::pushLedger(myNav_, BeanIntegralDetailVC::kIntegralTag);
  ASSERT_NE(pointsLedger, nullptr);
  ASSERT_TRUE(waitForReply(pointsLedger->view()));
  EXPECT_EQ(pointsLedger->navigationItem()->title(), "积分明细");
  ASSERT_NE(ledgerRow(pointsLedger, 1), nullptr);
  EXPECT_EQ(ledgerRow(pointsLedger, 0)->lblSource->text(), "金豆兑换");
  EXPECT_EQ(ledgerRow(pointsLedger, 0)->lblDetail->text(), "+30");
  EXPECT_EQ(ledgerRow(pointsLedger, 1)->lblSource->text(), "每日签到");
  EXPECT_EQ(ledgerRow(pointsLedger, 1)->lblDetail->text(), "+5");
}

}  // namespace
}  // namespace home_test
