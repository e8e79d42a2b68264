// The cancelled orders: who closed an order, the number shown and called,
// paging, refusals and failures, and the screen opened with nobody logged in.

#include <QUrlQuery>

#include "OrdersFixture.h"
#include "address/GloablShowMapVC.h"
#include "order/Cell_Cancel.h"
#include "order/OrderCancelVC.h"
#include "ui/views/Label.h"

namespace orders_test {
namespace {

// Opens screens the same way the app does, so each test starts from the orders list.
class OrderCancelVCTest : public OrdersFixture {
 protected:
  // Opens the cancelled orders from the list's bar button and waits for page 1.
  OrderCancelVC* openCancelled() {
    OrdersVC* list = openOrders();
    if (!list) return nullptr;
    list->btnCanceled_Click();
    settle();
    // The cast gives null when the button pushed some other screen; then no reply is awaited.
    auto* vc = qobject_cast<OrderCancelVC*>(ordersNav_->topViewController());
    // EXPECT, not ASSERT, because gtest's ASSERT macros only work in functions that return void.
    if (vc) { EXPECT_TRUE(waitForReply(vc->view())); }
    settle();
    return vc;
  }
  // Customer-closed orders get their closing fields written straight into the record with a fixed
  // close time; the others are moved through the server by moveOrder.
  QString cancelledOrder(bool byCustomer) {
    const QString code = placeInState(byCustomer ? 0 : 1);
    if (byCustomer) {
      setOrderField(code, "state", std::int64_t(6));
      setOrderField(code, "close_identity", std::int64_t(0));
      // Shown on the card as "12-14 09:30": the year is dropped and the seconds cut off.
      setOrderField(code, "close_time", QStringLiteral("2026-12-14 09:30:15"));
    } else {
      moveOrder(code, 6);
    }
    return code;
  }
};

// The record's closer and contact fields for one case, then the name and phone the card must show
// and the number the call button must dial.
struct CloserCase {
  const char* name;
  int closeIdentity;
  const char* driverName;
  const char* defaultName;
  const char* driverPhone;
  const char* defaultPhone;
  const char* shownCloser;
  const char* shownPhone;
  const char* called;  // empty: "暂无指派人"
};

class CloserTest : public OrderCancelVCTest, public ::testing::WithParamInterface<CloserCase> {};

TEST_P(CloserTest, CloserAndNumberShownAndCalled) {
  const CloserCase c = GetParam();
  login();
  // Every case starts from the same closed order and then overwrites the closer and contact
  // fields.
  const QString code = cancelledOrder(false);
  setOrderField(code, "close_identity", std::int64_t(c.closeIdentity));
  setOrderField(code, "driver_name", QString::fromUtf8(c.driverName));
  setOrderField(code, "default_name", QString::fromUtf8(c.defaultName));
  setOrderField(code, "driver_phone", QString::fromUtf8(c.driverPhone));
  setOrderField(code, "default_phone", QString::fromUtf8(c.defaultPhone));
  OrderCancelVC* vc = openCancelled();
  ASSERT_NE(vc, nullptr);
  ASSERT_EQ(vc->list().size(), 1);
  auto* cell = card<Cell_Cancel>(vc->tableView(), 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->lblCloseName->text(), QString::fromUtf8(c.shownCloser));
  EXPECT_EQ(cell->lblAcceptPhone->text(), QString::fromUtf8(c.shownPhone));
  tapButton(cell->btnCall);
  ASSERT_NE(topAlert(), nullptr);
  // A non-empty number means a confirmation alert whose second button dials it.
  if (*c.called) {
    EXPECT_EQ(topAlert(), vc->alertCall());
    EXPECT_EQ(topAlert()->message(), QStringLiteral("确定拨打电话：%1？").arg(QString::fromUtf8(c.called)));
    topAlert()->tapButtonAtIndex(1);
    // opened collects each URL the screen tried to open, whether or not a call could go out.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("tel:") + QString::fromUtf8(c.called));
    EXPECT_TRUE(toasts(vc->view()).isEmpty()) << "a call that went out needs no word";
    // Where nothing places calls, the customer is told so.
    machineCanCall = false;
    tapButton(cell->btnCall);
    ASSERT_EQ(topAlert(), vc->alertCall());
    topAlert()->tapButtonAtIndex(1);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(toasts(vc->view()), QStringList{"此设备无法拨打电话"});
  } else {
    // With no number, a separate alert only reports that nobody is assigned; dismissing it opens
    // nothing.
    EXPECT_NE(topAlert(), vc->alertCall());
    EXPECT_EQ(topAlert()->message(), "暂无指派人");
    topAlert()->tapButtonAtIndex(0);
    EXPECT_TRUE(opened.isEmpty());
  }
}

// With a driver present the driver's name and phone show; with none, the contact fields take over;
// whitespace-only values count as blank and show the unassigned text.
INSTANTIATE_TEST_SUITE_P(
    Closers, CloserTest,
    ::testing::Values(
        CloserCase{"CustomerHimself", 0, "张师傅", "客服专员", "13900000001", "4008123456", "演示用户", "13900000001",
                   "13900000001"},
        CloserCase{"ServiceWithDriver", 1, "张师傅", "客服专员", "13900000001", "4008123456", "张师傅", "13900000001",
                   "13900000001"},
        CloserCase{"ServiceContactOnly", 1, "", "客服专员", "", "4008123456", "客服专员", "4008123456", "4008123456"},
        CloserCase{"NobodyAssigned", 1, " ", "", "", "  ", "未指派", "未指派", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderCancelVCTest, CardShowsTimesPlaceAndLooksLikeTheOtherCards) {
  login();
  const QString code = cancelledOrder(true);
  setOrderField(code, "order_time", QStringLiteral("2026-12-14 08:05:00"));
  // A second, non-customer order, so the customer's card is checked on the second row.
  cancelledOrder(false);
  OrderCancelVC* vc = openCancelled();
  ASSERT_NE(vc, nullptr);
  EXPECT_EQ(vc->personName(), "演示用户");
  ASSERT_EQ(vc->list().size(), 2);
  auto* cell = card<Cell_Cancel>(vc->tableView(), 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->lblOrderCode->text(), code);
  // The order time loses its year: "2026-12-14 08:05:00" shows as "12-14 08:05:00".
  EXPECT_EQ(cell->lblTime->text(), "12-14 08:05:00");
  EXPECT_EQ(cell->lblCloseTime->text(), "12-14 09:30");
  EXPECT_EQ(cell->lblToAddress->text(), "杭州市西湖区文三路90号");
  EXPECT_EQ(cell->lblState->text(), "已取消");
  // Both buttons share the rounded orange outline of the other order cards.
  for (ui::Button* b : {cell->btnCall, cell->btnMap}) {
    EXPECT_EQ(b->cornerRadius(), 17.5);
    EXPECT_EQ(b->borderColor(), QColor(244, 101, 33));
  }
  // Scrolls to the top so the first card is inside the screenshot.
  vc->tableView()->setContentOffset({0, 0});
  const QImage shot(saveWindowImage("orders_cancelled"));
  EXPECT_EQ(vc->title(), "已取消订单");
  // The first card's header, between the time and the state, is white.
  ui::TableViewCell* first = vc->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_NE(first, nullptr);
  // (200, 30) in card points, doubled for the saved image's pixels, lies in the header band
  // between time and state.
  EXPECT_EQ(shot.pixelColor((first->mapTo(window_.get(), QPointF(200, 30)) * 2).toPoint()), QColor(Qt::white));
}

TEST_F(OrderCancelVCTest, MapButtonOpensTheMapViewerAtTheOrdersPlace) {
  login();
  const QString code = cancelledOrder(false);
  setOrderField(code, "latitude", QStringLiteral("30.25"));
  // A coordinate text that is no number must still open the viewer, reading as 0.
  setOrderField(code, "longitude", QStringLiteral("not a number"));
  OrderCancelVC* vc = openCancelled();
  ASSERT_NE(vc, nullptr);
  auto* cell = card<Cell_Cancel>(vc->tableView(), 0);
  ASSERT_NE(cell, nullptr);
  tapButton(cell->btnMap);
  settle();
  auto* viewer = qobject_cast<GloablShowMapVC*>(ordersNav_->topViewController());
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->strTitle, "地图查看");
  EXPECT_FLOAT_EQ(viewer->lat, 30.25f);
  EXPECT_EQ(viewer->lng, 0.0f) << "a coordinate that is no number reads as 0";
  EXPECT_EQ(viewer->address, "杭州市西湖区文三路90号");
}

TEST_F(OrderCancelVCTest, TappingARowOnlyDeselectsIt) {
  login();
  cancelledOrder(true);
  OrderCancelVC* vc = openCancelled();
  ASSERT_NE(vc, nullptr);
  vc->tableView()->tapRow({0, 0});
  settle();
  EXPECT_FALSE(vc->tableView()->indexPathForSelectedRow().has_value());
  EXPECT_EQ(ordersNav_->topViewController(), vc);
}

// Records on the server and whether load-more should stay available after page 1.
struct CancelPageCase {
  int records;
  bool moreToLoad;
};
class CancelFooterTest : public OrderCancelVCTest, public ::testing::WithParamInterface<CancelPageCase> {};

TEST_P(CancelFooterTest, AFullPageLeavesLoadMoreReady) {
  login();
  // Alternates both closing paths so the page mixes customer and non-customer closings.
  for (int i = 0; i < GetParam().records; ++i) cancelledOrder(i % 2 == 0);
  OrderCancelVC* vc = openCancelled();
  ASSERT_NE(vc, nullptr);
  EXPECT_EQ(vc->list().size(), GetParam().records);
  EXPECT_EQ(vc->tableView()->refreshFooter()->state() == ui::RefreshControl::State::NoMoreData,
            !GetParam().moreToLoad);
}

// Ten records fill the first page and leave load-more ready; nine end paging at once.
INSTANTIATE_TEST_SUITE_P(Pages, CancelFooterTest, ::testing::Values(CancelPageCase{10, true}, CancelPageCase{9, false}),
                         [](const auto& info) { return "Records" + std::to_string(info.param.records); });

TEST_F(OrderCancelVCTest, AFailedPageIsAskedForAgainByTheNextPullUp) {
  login();
  // Twelve orders: ten on page 1 and two left for page 2.
  for (int i = 0; i < 12; ++i) cancelledOrder(false);
  OrderCancelVC* vc = openCancelled();
  ASSERT_NE(vc, nullptr);
  ASSERT_TRUE(armFault("http500"));
  pullUp(vc->tableView());
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_EQ(toasts(vc->view()), QStringList{"网络异常"});
  EXPECT_EQ(vc->list().size(), 10);
  pullUp(vc->tableView());
  ASSERT_TRUE(waitForReply(vc->view()));
  // Page 1 at opening, page 2 that failed, then page 2 asked for again rather than page 3.
  EXPECT_EQ(pagesAsked("6"), (QList<int>{1, 2, 2}));
  EXPECT_EQ(vc->list().size(), 12);
}

TEST_F(OrderCancelVCTest, ARefusedPullDownEmptiesTheTableWithAToast) {
  login();
  cancelledOrder(true);
  OrderCancelVC* vc = openCancelled();
  ASSERT_NE(vc, nullptr);
  ASSERT_EQ(vc->list().size(), 1);
  // The customer's record is gone on the server: it refuses the list.
  ASSERT_EQ(db_.exec("UPDATE users SET code = 'GONE' WHERE code = ?", {QString(kDemoUser)}), 1);
  pullDown(vc->tableView());
  ASSERT_TRUE(waitForReply(vc->view()));
  settle();
  EXPECT_EQ(toasts(vc->view()), QStringList{"用户不存在"});
  EXPECT_TRUE(vc->list().isEmpty());
  EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 0);
  // A refusal clears the table and ends paging, unlike a network failure, which keeps the rows.
  EXPECT_EQ(vc->tableView()->refreshFooter()->state(), ui::RefreshControl::State::NoMoreData);
}

TEST_F(OrderCancelVCTest, OpenedWithNobodyLoggedInSendsNothingAndGoesBack) {
  OrdersVC* list = openOrders();
  ASSERT_NE(list, nullptr);
  // Pushed directly, without logging in, so the screen starts with no user code.
  auto* vc = storyboards::push(ordersNav_, storyboards::kOrderCancelVC, false);
  ASSERT_NE(vc, nullptr);
  settle();
  EXPECT_TRUE(received(kQueryEndpoint).isEmpty()) << "no request with a null user code";
  // The screen removes itself, leaving the orders list on top.
  EXPECT_EQ(ordersNav_->topViewController(), list);
}

}  // namespace
}  // namespace orders_test
