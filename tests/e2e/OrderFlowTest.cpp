// One order's whole life as the customer sees it in the Orders tab: placed
// by the app, accepted, on its way, delivered, rated — each step made by the
// service's admin surface (or the customer's rating), each shown under the
// right tab with the right card.

#include <QUrlQuery>

#include "OrdersFixture.h"
#include "util/MyHelper.h"
#include "util/TimeStamps.h"
#include "model/ResultModel.h"
#include "net/CommentDAL.h"
#include "net/OrderDAL.h"
#include "order/Cell_Finished.h"
#include "order/Cell_Sending.h"
#include "order/Cell_WaitAccept.h"
#include "order/Cell_WaitComment.h"
#include "order/Cell_WaitSend.h"
#include "ui/views/Label.h"
#include "web/GlobalWebViewVC.h"
#include "rating/MakeCommentVC.h"
#include "rating/OrderCommentVC.h"

namespace orders_test {
namespace {

// Fixture helpers over OrdersFixture: ask turns one notification-based request into a blocking
// call, refresh reloads the open orders list by a pull-down, and codes reads the order codes
// shown, in list order.
class OrderFlowTest : public OrdersFixture {
 protected:
  // Sends one request through the app's request singleton and waits for its answer.
  template <class Call>
  std::shared_ptr<ResultModel> ask(const QString& name, Call call) {
    // The catcher holds the observer for this call only. The observer is added before the request
    // is sent so that an early answer is not missed, and the request id filters out answers to
    // other requests posted under the same notification name.
    QObject catcher;
    std::shared_ptr<ResultModel> result;
    quint64 id = 0;
    base::NotificationCenter::defaultCenter().addObserver(&catcher, name + "Finished", [&](const base::Notification& n) {
      if (n.requestId == id) result = n.objectAs<ResultModel>();
    });
    id = call();
    // On a timeout the expectation fails and nullptr is returned, so callers must check the result
    // before using it.
    EXPECT_TRUE(waitFor([&] { return result != nullptr; }));
    return result;
  }
  void refresh(OrdersVC* vc) {
    pullDown(vc->tableView);
    // Aborts the test when no reply comes; settle then lets the table redraw its cards from the
    // new list.
    ASSERT_TRUE(waitForReply(vc->view()));
    settle();
  }
  QStringList codes(OrdersVC* vc) {
    QStringList out;
    for (const auto& o : vc->list()) out << o->code;
    return out;
  }
};

TEST_F(OrderFlowTest, AnOrderFromPlacingToTheOwnRating) {
  login();
  const QString userCode = Session::userInfoValue("user_code");
  // The same code is sent with the order and then looked for in each tab.
  const QString code = TimeStamps::getRandoms();
  auto placed = ask(OrderDAL::kPreOrder.operation(), [&] {
    return OrderDAL::sharedManager()->preOrder({.order_code = code,
                                                .type = "0",
                                                .time = "",
                                                .addr = QStringLiteral("杭州市滨江区江南大道3850号"),
                                                .place = {.latitude = "30.209", .longitude = "120.210"},
                                                .user_code = userCode,
                                                .remark = QStringLiteral("白色轿车，停在3号门"),
                                                .discount_type = "0",
                                                .card_code = ""});
  });
  ASSERT_NE(placed, nullptr);
  // The test treats a return_code of 0 as a refusal and prints return_info as the reason.
  ASSERT_NE(placed->return_code, 0) << placed->return_info.toStdString();

  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  ASSERT_EQ(codes(vc), QStringList{code});
  auto* waiting = card<Cell_WaitAccept>(vc->tableView, 0);
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->lblAddress->text(), "杭州市滨江区江南大道3850号");
  EXPECT_EQ(waiting->lblRemark->text(), "白色轿车，停在3号门");
  EXPECT_EQ(waiting->lblToPersonName->text(), "客服专员");

  // moveOrder sets the order's state on the service, here to 1; the list only shows the change
  // after a refresh.
  ASSERT_TRUE(moveOrder(code, 1));
  refresh(vc);
  auto* accepted = card<Cell_WaitSend>(vc->tableView, 0);
  ASSERT_NE(accepted, nullptr);
  EXPECT_EQ(accepted->lblAcceptName->text(), "张师傅");
  // For example 06-14 09:30 is 11 characters; a year or seconds in the text would change the
  // length.
  EXPECT_EQ(accepted->lblAcceptTime->text().size(), 11) << "acceptance time to the minute, without the year";

  ASSERT_TRUE(moveOrder(code, 2));
  refresh(vc);
  auto* sending = card<Cell_Sending>(vc->tableView, 0);
  ASSERT_NE(sending, nullptr);
  tapButton(sending->btnMap);
  settle();
  auto* tanker = qobject_cast<GlobalWebViewVC*>(ordersNav_->topViewController());
  ASSERT_NE(tanker, nullptr);
  EXPECT_EQ(tanker->strTitle, "油罐车位置");
  // The map page is tied to this order through the order_code query item of its URL.
  EXPECT_EQ(QUrlQuery(QUrl(tanker->url)).queryItemValue("order_code"), code);
  ordersNav_->popViewController(false);
  settle();
  ASSERT_TRUE(waitForReply(vc->view()));  // coming back reloads page 1

  // State 3 with 32.5 liters and the payment type; the card below expects these shown as 32.50L
  // and 支付宝.
  ASSERT_TRUE(moveOrder(code, 3, "32.5", "ZFB-MICROPAY"));
  refresh(vc);
  EXPECT_TRUE(vc->list().isEmpty()) << "delivered orders leave the in-progress tab";
  tapTab(vc, 1);
  ASSERT_EQ(codes(vc), QStringList{code});
  auto* toRate = card<Cell_WaitComment>(vc->tableView, 0);
  ASSERT_NE(toRate, nullptr);
  EXPECT_EQ(toRate->lblOilLiter->text(), "32.50L");
  EXPECT_EQ(toRate->lblPayWay->text(), "支付宝");
  EXPECT_EQ(toRate->lblAllMoney->text(), "¥211.25");  // 32.5 L at ¥6.50
  saveWindow("orders_flow_to_rate");

  // The customer rates it in the rating form (five stars each by default).
  tapButton(toRate->btnComment);
  settle();
  auto* form = qobject_cast<MakeCommentVC*>(ordersNav_->topViewController());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->order_code, code);
  tapButton(form->btnAddComment);
  ASSERT_TRUE(waitFor([&] { return ordersNav_->topViewController() == vc; })) << "the form closes once stored";
  // The success alert comes after a delay, so the clock is moved on before the alert is looked
  // for.
  advance(0.5);
  settle();
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->message(), "评价成功");
  topAlert()->tapButtonAtIndex(0);
  ASSERT_TRUE(waitForReply(vc->view()));  // coming back reloads the tab
  refresh(vc);
  EXPECT_TRUE(vc->list().isEmpty());
  tapTab(vc, 2);
  ASSERT_EQ(codes(vc), QStringList{code});
  auto* finished = card<Cell_Finished>(vc->tableView, 0);
  ASSERT_NE(finished, nullptr);
  EXPECT_EQ(finished->lblState->text(), "已完成");
  saveWindow("orders_flow_finished");
  // The flag is set to 1 first, so reading 0 afterwards proves that the tap itself changed it.
  MyHelper::setCommentFlag("1");
  tapButton(finished->btnComment);
  settle();
  EXPECT_EQ(MyHelper::getCommentFlag(), "0") << "the own rating is asked for";
  auto* own = qobject_cast<OrderCommentVC*>(ordersNav_->topViewController());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->order_code, code);
  EXPECT_EQ(own->title(), "我的评价");
  // The rating list loads after the screen opens, so its single entry is waited for.
  ASSERT_TRUE(waitFor([&] { return own->list.size() == 1; })) << "the customer's own rating loads";
  saveWindow("orders_flow_own_rating");
}

}  // namespace
}  // namespace orders_test
