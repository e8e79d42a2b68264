// The coupon list: three tabs asking for states 0, 1 and 3 and replacing the
// rows, a tap on the selected tab that sends nothing, the overlay that keeps
// a second request from starting, a failed tab change that goes back to the
// tab whose rows are shown, and only its own answers taken.

#include "OrderFixture.h"
#include "model/ResultArrayModel.h"
#include "net/CouponDAL.h"
#include "rewards/GlobalCouponVC.h"
#include "ui/views/Colors.h"

namespace order_test {
namespace {

class GlobalCouponVCTest : public OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    if (HasFatalFailure()) return;
    const int balances = replies("GetBeanIntegral");
    tabs_->setSelectedIndex(kMyTab);
    settle();
    // The My page asks for the balances as it appears; that answer is in
    // before a test arms a fault meant for the list's own request.
    ASSERT_TRUE(waitFor([&] { return replies("GetBeanIntegral") > balances; }));
    settle();
  }
  // The list as the My page opens it, and its first answer.
  GlobalCouponVC* openList(bool wait = true) {
    const int before = replies("QueryMyCoupon");
    auto* list = storyboards::push(myNav_, storyboards::kGlobalCouponVC,
                                                   [](GlobalCouponVC* vc) {
                                                     vc->strTitle = "我的优惠券";
                                                     vc->showDetail = false;
                                                   });
    settle();
    if (wait && !waitForReplies("QueryMyCoupon", before + 1)) return nullptr;
    settle();
    return list;
  }
  // A tap on a tab of the strip; waits for the answer when one is due.
  void tapTab(GlobalCouponVC* list, int index, bool expectReply = true) {
    const int before = replies("QueryMyCoupon");
    tapButton(list->segment()->buttonsArray().at(index));
    if (expectReply) {
      ASSERT_TRUE(waitForReplies("QueryMyCoupon", before + 1));
    }
    settle();
  }
  static QStringList titles(GlobalCouponVC* list) {
    QStringList out;
    for (int row = 0; row < list->tableView->numberOfRowsInSection(0); ++row) {
      auto* cell = qobject_cast<CellCoupon*>(list->tableView->cellForRowAtIndexPath(ui::IndexPath{0, row}));
      out << (cell ? cell->lblCoupon->text() : QString());
    }
    return out;
  }
  QStringList serverTitles(int state) {
    QStringList out;
    for (const QJsonValue& c :
         serverList("phonec_queryOwncards.do?state=" + std::to_string(state) + "&user_code=U1001&probe=1"))
      out << c.toObject().value("title").toString();
    return out;
  }
  QStringList statesSent() {
    QStringList out;
    for (const auto& params : sent("phonec_queryOwncards.do"))
      if (!params.contains("probe")) out << params.value("state");
    return out;
  }
  void grantAllStates() {
    ASSERT_FALSE(grantCoupon("加油券 20元").isEmpty());
    ASSERT_FALSE(grantCoupon("已用加油券 8元", 1).isEmpty());
    ASSERT_FALSE(grantCoupon("洗车券 15元", 1).isEmpty());
    ASSERT_FALSE(grantCoupon("过期保养券 30元", 3).isEmpty());
  }
};

TEST_F(GlobalCouponVCTest, EachTabAsksForItsStateAndShowsThoseCoupons) {
  grantAllStates();
  GlobalCouponVC* list = openList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->title(), "我的优惠券");
  ASSERT_EQ(list->segment()->dataArray(), QStringList({"未使用", "已使用", "已过期"}));
  EXPECT_EQ(list->segment()->selectedItemIndex(), 0);
  EXPECT_EQ(list->segment()->frame().topLeft(), QPointF(0, 0)) << "right under the navigation bar";
  EXPECT_EQ(list->segment()->frame().width(), 375);
  EXPECT_EQ(titles(list), serverTitles(0));
  EXPECT_TRUE(titles(list).contains("加油券 20元"));
  auto* first = qobject_cast<CellCoupon*>(list->tableView->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->accessoryType(), ui::TableViewCell::AccessoryType::None);
  const ui::Image placeholder = ui::Image::named(CellCoupon::kPlaceholder);
  ASSERT_TRUE(waitFor([&] { return first->imgIcon->image().pixels() != placeholder.pixels(); }));
  QImage shot(saveWindowImage("coupon_list_unused"));
  // The selected tab's title in the accent colour over the white strip.
  EXPECT_EQ(list->segment()->buttonsArray().at(0)->currentTitleColor(), ui::Colors::accent());

  tapTab(list, 1);
  EXPECT_EQ(list->state(), 1);
  EXPECT_EQ(titles(list), serverTitles(1));
  EXPECT_EQ(titles(list).size(), 2);
  saveWindow("coupon_list_used");

  tapTab(list, 2);
  EXPECT_EQ(list->state(), 3);
  EXPECT_EQ(titles(list), QStringList{"过期保养券 30元"});
  shot = saveWindowImage("coupon_list_expired");
  const QPoint logo = first->imgIcon->mapTo(window_.get(), QPoint(4, 30));
  EXPECT_NE(shot.pixelColor(logo * 2), QColor(Qt::white)) << "the row shows its logo";

  EXPECT_EQ(statesSent(), QStringList({"0", "1", "3"}));
  for (const auto& params : sent("phonec_queryOwncards.do")) {
    EXPECT_EQ(params.value("user_code"), kDemoUser);
  }
}

TEST_F(GlobalCouponVCTest, TheSelectedTabSendsNothingAndGoingAndComingBackSendsTwo) {
  GlobalCouponVC* list = openList();
  ASSERT_NE(list, nullptr);
  tapTab(list, 0, false);
  EXPECT_EQ(statesSent(), QStringList{"0"});
  tapTab(list, 1);
  tapTab(list, 0);
  EXPECT_EQ(statesSent(), QStringList({"0", "1", "0"}));
  EXPECT_EQ(list->nowIndex(), 0);
}

TEST_F(GlobalCouponVCTest, AnEmptyTabShowsNoRowsAndNoMoreWithoutAMessage) {
  GlobalCouponVC* list = openList();
  ASSERT_NE(list, nullptr);
  ASSERT_GT(titles(list).size(), 0);
  tapTab(list, 2);
  EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 0);
  EXPECT_EQ(list->tableView->refreshFooter()->state(), ui::RefreshControl::State::NoMoreData);
  EXPECT_TRUE(toasts(list->view()).isEmpty());
}

TEST_F(GlobalCouponVCTest, AFailedTabChangeGoesBackToTheTabWhoseRowsAreShown) {
  grantAllStates();
  GlobalCouponVC* list = openList();
  ASSERT_NE(list, nullptr);
  const QStringList unused = titles(list);
  ASSERT_TRUE(armFault("http500"));
  tapTab(list, 1);
  EXPECT_EQ(toasts(list->view()), QStringList{"网络异常"});
  EXPECT_EQ(list->segment()->selectedItemIndex(), 0);
  EXPECT_EQ(list->nowIndex(), 0);
  EXPECT_EQ(list->state(), 0);
  EXPECT_EQ(titles(list), unused);
  EXPECT_FALSE(progressShowing(list->view()));

  advance(MyUtil::kToastSeconds);
  tapTab(list, 1);
  EXPECT_EQ(list->segment()->selectedItemIndex(), 1);
  EXPECT_EQ(titles(list), serverTitles(1));
}

TEST_F(GlobalCouponVCTest, TheOverlayCoversTheStripWhileARequestRuns) {
  GlobalCouponVC* list = openList();
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(adminPost("/admin/fault?kind=delay&count=1&seconds=1").isEmpty());
  tapTab(list, 1, false);
  EXPECT_TRUE(progressShowing(list->view()));
  tapTab(list, 2, false);
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 2));
  settle();
  EXPECT_EQ(statesSent(), QStringList({"0", "1"})) << "the second tap hit the overlay";
  EXPECT_EQ(list->segment()->selectedItemIndex(), 1);
}

TEST_F(GlobalCouponVCTest, NeverShowsAnotherScreensCoupons) {
  // The list's own answer is held until the other request has been answered.
  ASSERT_FALSE(adminPost("/admin/fault?kind=delay&count=1&seconds=120").isEmpty());
  GlobalCouponVC* list = openList(false);
  ASSERT_NE(list, nullptr);
  // The list's request has reached the server and is held there before the
  // other one leaves: sent close together, either could be the one held.
  ASSERT_TRUE(waitFor([&] { return adminGet("/admin/fault/state").value("remaining").toInt(-1) == 0; }));
  // The order form's usable-coupon check answers under the same name meanwhile.
  QObject owner;
  quint64 foreignId = 0;
  int foreignAnswers = 0;
  base::NotificationCenter::defaultCenter().addObserver(&owner, CouponDAL::kQueryMyCoupon.finished(),
                                                        [&](const base::Notification& n) {
                                                          if (n.requestId == foreignId) ++foreignAnswers;
                                                        });
  ASSERT_TRUE(grantCoupon("只在下单页可见", 0).value("code").isString());
  foreignId = CouponDAL::sharedManager()->queryMyUsefulCoupon(kDemoUser);
  ASSERT_TRUE(waitFor([&] { return foreignAnswers == 1; }));
  settle();
  EXPECT_TRUE(list->list().isEmpty()) << "still waiting for its own answer";
  EXPECT_TRUE(progressShowing(list->view()));
  ASSERT_FALSE(adminPost("/admin/fault/release").isEmpty());
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 2));
  settle();
  EXPECT_EQ(titles(list), serverTitles(0));
}

TEST_F(GlobalCouponVCTest, PullingUpNeverSends) {
  GlobalCouponVC* list = openList();
  ASSERT_NE(list, nullptr);
  list->tableView->refreshFooter()->beginRefreshing();
  settle();
  EXPECT_NE(list->tableView->refreshFooter()->state(), ui::RefreshControl::State::Refreshing);
  EXPECT_EQ(statesSent(), QStringList{"0"});
  list->tableView->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 2));
  EXPECT_EQ(statesSent(), QStringList({"0", "0"})) << "pulling down loads the tab again";
}

}  // namespace
}  // namespace order_test
