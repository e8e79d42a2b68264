// The two ledgers of gold beans and points: what each asks for and shows,
// paging, a failed pull-up asking for the same page again, a refused first
// page, and the cell's amount and time formats.

#include "HomeFixture.h"
#include "rewards/BeanIntegralCell.h"
#include "rewards/BeanIntegralDetailVC.h"
#include "ui/views/Colors.h"

namespace home_test {
namespace {

// Half the ledger row height, used as the y offset when a point inside a row is mapped to the
// window, so the sampled pixel falls on the row's vertical middle.
constexpr qreal kRowMiddle = BeanIntegralDetailVC::kRowHeight / 2;

// Each test starts logged in with the My tab selected, then calls open() to push one ledger onto
// the My navigation stack; the other helpers read the ledger that open() stored.
class LedgerTest : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    // If the base fixture failed fatally there is no usable window to log into, so the login and
    // the tab change are skipped.
    if (HasFatalFailure()) return;
    loginThroughServer();
    tabs_->setSelectedIndex(account_test::kMyTab);
    settle();
  }
  // Stores the pushed screen in ledger before returning it, so waitForList, row and footer need
  // open() to have been called first; a null result is caught by each test's ASSERT_NE.
  BeanIntegralDetailVC* open(int tag) {
    myNav_->setNavigationBarHidden(false, false);  // as the My page does before each push
    ledger = BeanIntegralDetailVC::pushLedger(myNav_, tag);
    settle();
    return ledger;
  }
  bool waitForList() { return waitForReply(ledger->view()); }
  // qobject_cast gives null for a missing row or a cell of another class, which is why the first
  // test asserts row(0) before reading its labels.
  BeanIntegralCell* row(int index) {
    return qobject_cast<BeanIntegralCell*>(ledger->tableView()->cellForRowAtIndexPath({0, index}));
  }
  ui::RefreshFooter* footer() { return ledger->tableView()->refreshFooter(); }
  // Counts the recorded requests to the endpoint whose page item equals the given page; a failed
  // pull-up followed by a retry leaves page 2 counted twice.
  qsizetype pagesAsked(const QString& endpoint, int page) {
    qsizetype n = 0;
    for (const QString& q : received(endpoint))
      if (QUrlQuery(q).queryItemValue("page") == QString::number(page)) ++n;
    return n;
  }

  // Entries of a ledger on the server, counted page by page.
  int serverCount(const std::string& endpoint) {
    // Walks the server's pages from 1 and stops at the first short page; with 14 entries, page 1
    // gives 10 and page 2 gives 4, so the total is 14, while exactly 20 entries also costs an
    // empty page 3.
    int total = 0;
    for (int page = 1;; ++page) {
      const int n = static_cast<int>(
          api(endpoint, "user_code=U1001&page=" + std::to_string(page)).value("return_data").toArray().size());
      total += n;
      if (n < 10) return total;
    }
  }

  // Null until open() sets it.
  BeanIntegralDetailVC* ledger = nullptr;
};

// Added as 0, then -30, then 20, and shown newest first, so rows 0 to 2 are +20, -30, +0; zero
// gets the plus sign and the accent colour of a gain, and only the loss is light gray.
TEST_F(LedgerTest, BeanLedgerShowsItsEntriesNewestFirstWithSignsAndColours) {
  ASSERT_TRUE(addBeans(0, "活动赠送"));
  ASSERT_TRUE(addBeans(-30, "加油抵扣"));
  ASSERT_TRUE(addBeans(20, "邀请好友"));
  ASSERT_NE(open(BeanIntegralDetailVC::kBeanTag), nullptr);
  EXPECT_EQ(ledger->navigationItem()->title(), "金豆明细");
  // The tag field keeps the tag it was pushed with; the bean tag is 1.
  EXPECT_EQ(ledger->tag, 1);
  ASSERT_TRUE(waitForList());
  EXPECT_EQ(lastQueryValue("phonec_queryBeanDetail.do", "user_code"), kDemoUser);
  EXPECT_EQ(lastQueryValue("phonec_queryBeanDetail.do", "page"), "1");
  // The bean ledger sends nothing to the points endpoint.
  EXPECT_TRUE(received("phonec_queryIntegralDetail.do").isEmpty());
  ASSERT_GE(ledger->list().size(), 4);
  ASSERT_NE(row(0), nullptr);
  EXPECT_EQ(row(0)->lblSource->text(), "邀请好友");
  EXPECT_EQ(row(0)->lblDetail->text(), "+20");
  EXPECT_EQ(row(0)->lblDetail->textColor(), QColor(244, 101, 33));
  EXPECT_EQ(row(1)->lblDetail->text(), "-30");
  EXPECT_EQ(row(1)->lblDetail->textColor(), ui::Colors::lightGray());
  EXPECT_EQ(row(2)->lblDetail->text(), "+0");
  EXPECT_EQ(row(2)->lblDetail->textColor(), QColor(244, 101, 33));
  // A 16-character time is the date plus hours and minutes, as shortTime cuts it below.
  EXPECT_EQ(row(0)->lblTime->text().size(), 16) << "date, hours and minutes";
  // A first page shorter than ten entries leaves the footer at NoMoreData, where a full page of
  // ten leaves it Idle.
  EXPECT_EQ(footer()->state(), ui::RefreshControl::State::NoMoreData);
  const QImage shot(saveWindowImage("ledger_beans"));
  // The saved image is read at twice the window coordinates, so the mapped point is doubled before
  // the pixel lookup.
  const QPointF rowLeft = row(0)->mapTo(window_.get(), QPointF(4, kRowMiddle));
  EXPECT_GE(rowLeft.y(), 64) << "rows start under the navigation bar";
  EXPECT_EQ(shot.pixelColor((rowLeft * 2).toPoint()), QColor(Qt::white));
  // Tapping a row leaves no row selected afterwards.
  ledger->tableView()->tapRow({0, 0});
  settle();
  EXPECT_FALSE(ledger->tableView()->indexPathForSelectedRow().has_value());
}

// A sign-in adds 5 points and exchanging 40 beans adds 40 points; newest first, the exchange is
// row 0 and the sign-in row 1.
TEST_F(LedgerTest, PointsLedgerAsksForPointsAndShowsSignInAndExchange) {
  ASSERT_EQ(api("phonec_signIn.do", "user_code=U1001").value("return_code").toInt(), 1);
  ASSERT_EQ(api("phonec_exchangeIntegralBean.do", "user_code=U1001&golden_bean=40").value("return_code").toInt(), 1);
  ASSERT_NE(open(BeanIntegralDetailVC::kIntegralTag), nullptr);
  EXPECT_EQ(ledger->navigationItem()->title(), "积分明细");
  ASSERT_TRUE(waitForList());
  EXPECT_EQ(lastQueryValue("phonec_queryIntegralDetail.do", "user_code"), kDemoUser);
  EXPECT_EQ(lastQueryValue("phonec_queryIntegralDetail.do", "page"), "1");
  EXPECT_TRUE(received("phonec_queryBeanDetail.do").isEmpty());
  ASSERT_GE(ledger->list().size(), 2);
  EXPECT_EQ(row(0)->lblSource->text(), "金豆兑换");
  EXPECT_EQ(row(0)->lblDetail->text(), "+40");
  EXPECT_EQ(row(1)->lblSource->text(), "每日签到");
  EXPECT_EQ(row(1)->lblDetail->text(), "+5");
  const QImage shot(saveWindowImage("ledger_points"));
  EXPECT_EQ(row(1)->lblDetail->textColor(), QColor(244, 101, 33));
  const QPointF rowLeft = row(1)->mapTo(window_.get(), QPointF(4, kRowMiddle));
  EXPECT_EQ(shot.pixelColor((rowLeft * 2).toPoint()), QColor(Qt::white));
}

// Amounts 1 to 14, newest first, so the top row is +14; a full first page of ten leaves the footer
// Idle because more may follow.
TEST_F(LedgerTest, PagesOfTenAndAFailedPullUpAsksForTheSamePageAgain) {
  for (int i = 0; i < 14; ++i) ASSERT_TRUE(addBeans(i + 1));
  ASSERT_NE(open(BeanIntegralDetailVC::kBeanTag), nullptr);
  ASSERT_TRUE(waitForList());
  ASSERT_EQ(ledger->list().size(), 10);
  EXPECT_EQ(footer()->state(), ui::RefreshControl::State::Idle);
  EXPECT_EQ(row(0)->lblDetail->text(), "+14");

  // The armed fault fails the next request: the pull-up shows the network toast, keeps the ten
  // rows and puts the footer back to Idle.
  ASSERT_TRUE(armFault("http500"));
  ledger->pullUp();
  ASSERT_TRUE(waitForList());
  EXPECT_TRUE(toasts(ledger->view()).contains("网络异常"));
  EXPECT_EQ(ledger->list().size(), 10) << "the rows stay";
  EXPECT_EQ(footer()->state(), ui::RefreshControl::State::Idle) << "ready for another pull-up";

  // The retried pull-up asks for page 2 again rather than moving on to page 3.
  ledger->pullUp();
  ASSERT_TRUE(waitForList());
  EXPECT_EQ(pagesAsked("phonec_queryBeanDetail.do", 2), 2);
  EXPECT_EQ(pagesAsked("phonec_queryBeanDetail.do", 3), 0);
  // The server total may exceed the 14 added here, so two pages show min(total, 20); with 14 the
  // second page is short and the footer reads NoMoreData, with 20 or more it stays Idle.
  const int total = serverCount("phonec_queryBeanDetail.do");
  EXPECT_EQ(ledger->list().size(), std::min(total, 20));
  EXPECT_EQ(footer()->state(), total < 20 ? ui::RefreshControl::State::NoMoreData : ui::RefreshControl::State::Idle);

  // Pulling down reloads page 1, which brings the list back to ten rows and resets the footer.
  ledger->pullDown();
  ASSERT_TRUE(waitForList());
  EXPECT_EQ(ledger->list().size(), 10);
  EXPECT_EQ(footer()->state(), ui::RefreshControl::State::Idle);
}

// With the stored user code replaced by an unknown one, the server refuses page 1: its message is
// toasted, the list and table are emptied and the footer stops at NoMoreData.
TEST_F(LedgerTest, RefusedFirstPageEmptiesTheList) {
  auto info = Session::userInfo();
  info.insert("user_code", "U9999");
  base::UserDefaults::standard().setDictionary("user_info", info);
  ASSERT_NE(open(BeanIntegralDetailVC::kBeanTag), nullptr);
  ASSERT_TRUE(waitForList());
  EXPECT_TRUE(toasts(ledger->view()).contains("用户不存在"));
  EXPECT_TRUE(ledger->list().isEmpty());
  EXPECT_EQ(ledger->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(footer()->state(), ui::RefreshControl::State::NoMoreData);
}

// Strings of six characters or more lose their last five, shorter ones are kept whole: a
// 21-character timestamp keeps 16, "123456" keeps "1", "12345" and the empty string stay as they
// are.
TEST(BeanIntegralCellTest, TimeLosesItsLastFiveCharactersFromSixOn) {
  const struct {
    const char* time;
    const char* shown;
  } cases[] = {{"2026-12-14 09:30:15.3", "2026-12-14 09:30"}, {"123456", "1"}, {"12345", "12345"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(BeanIntegralCell::shortTime(c.time), c.shown) << c.time;
}

}  // namespace
}  // namespace home_test
