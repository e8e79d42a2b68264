/*
 * Drives the customer order routes through the fixture's helpers: placing an order and the reasons
 * it is refused, repeated order codes, booked times, cancelling by the customer and by the admin
 * advance route, coupon and bean discounts, the sale price window, and paging of the order list.
 * Orders are created with placeOrder, moved through states with advance, and read back through
 * orders(), which asks phonec_queryUserOrder.do for one state group and page. Counts such as the
 * two usable coupons are what the demo customer starts with in these tests.
 */
#include <QDateTime>

#include "ServerFixture.h"

namespace server::test {
namespace {

class OrderRoutesTest : public ServerFixture {
 protected:
  // State "-1" is the in-progress group (states 0, 1 and 2), and "3", "4" and "6" each list one
  // state. Pages hold ten orders, newest first.
  QJsonArray orders(const std::string& state, int page = 1, const std::string& user = kDemoUser) {
    return list("phonec_queryUserOrder.do", {{"state", state}, {"page", std::to_string(page)}, {"user_code", user}});
  }
  // Booked times are China time (UTC+8), whatever the host's zone.
  static std::string inMinutes(int minutes) {
    // Seconds are dropped by the format. For example, inMinutes(0) at 08:00:59 gives "08:00",
    // which is already in the past by seconds. The route must therefore compare by the minute to
    // accept it.
    return QDateTime::currentDateTimeUtc()
        .toOffsetFromUtc(8 * 3600)
        .addSecs(60 * minutes)
        .toString("yyyy-MM-dd HH:mm")
        .toStdString();
  }
};

TEST_F(OrderRoutesTest, PlacedOrderShowsInProgressWithItsFields) {
  ASSERT_EQ(code(placeOrder("6100", {{"remark", "请按门铃"}})), 1);
  const QJsonArray list = orders("-1");
  ASSERT_EQ(list.size(), 1);
  const QJsonObject order = list[0].toObject();
  EXPECT_EQ(order.value("code").toString(), "6100");
  EXPECT_EQ(order.value("state").toInt(), 0);
  EXPECT_EQ(order.value("order_type").toInt(), 0);
  EXPECT_EQ(order.value("remark").toString(), "请按门铃");
  EXPECT_EQ(order.value("latitude").toString(), "30.281000");
  EXPECT_EQ(order.value("longitude").toString(), "120.135000");
  EXPECT_EQ(order.value("default_phone").toString(), "4008123456");
  EXPECT_TRUE(QDateTime::fromString(order.value("order_time").toString(), "yyyy-MM-dd HH:mm:ss").isValid());
  // 27 is the number of order columns the list query selects, so no field is missing and none is
  // added.
  EXPECT_EQ(order.keys().size(), 27);
}

TEST_F(OrderRoutesTest, RepeatedOrderCodeOfTheSameUserMakesNoSecondOrder) {
  ASSERT_EQ(code(placeOrder("6200")), 1);
  // A repeat with the same fields answers success and writes nothing. The same code with a
  // different address is refused, and the stored address stays the first one.
  EXPECT_EQ(info(placeOrder("6200")), "下单成功") << "the same order again answers as the first time";
  const QJsonObject changed = placeOrder("6200", {{"addr", "另一个地址"}});
  EXPECT_EQ(code(changed), 0) << "another order under a used code";
  EXPECT_EQ(info(changed), "订单编号已被使用，请重新下单");
  EXPECT_EQ(orders("-1").size(), 1);
  EXPECT_EQ(orders("-1")[0].toObject().value("addr").toString(), "杭州市西湖区文三路1号");
  const QJsonObject other = registerUser("13700000040");
  const std::string otherCode = other.value("return_data").toObject().value("code").toString().toStdString();
  // Order codes are unique per customer only, so the new customer can reuse 6200.
  EXPECT_EQ(code(placeOrder("6200", {{"user_code", otherCode}})), 1);
  EXPECT_EQ(orders("-1", 1, otherCode).size(), 1) << "the same code is free for another customer";
}

TEST_F(OrderRoutesTest, BookedTimeNotBeforeNowByTheMinute) {
  // Two minutes ago is refused, while this minute and 90 minutes ahead are accepted. That leaves
  // two orders.
  EXPECT_EQ(info(placeOrder("6301", {{"type", "1"}, {"time", inMinutes(-2)}})), "预约时间不能早于当前时间");
  EXPECT_EQ(code(placeOrder("6302", {{"type", "1"}, {"time", inMinutes(0)}})), 1);
  EXPECT_EQ(code(placeOrder("6303", {{"type", "1"}, {"time", inMinutes(90)}})), 1);
  const QJsonArray list = orders("-1");
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].toObject().value("order_type").toInt(), 1);
  // Newest first: list[0] is 6303, and its stored time is the booked minute with ":00" appended.
  EXPECT_EQ(list[0].toObject().value("order_time").toString().toStdString(), inMinutes(90) + ":00");
}

// Each case changes only the listed parameters of placeOrder's defaults. Every case reuses code
// 6400, which stays free because each one is refused. The cases cover a blank code, zero
// coordinates and a non-numeric latitude, all counted as missing input.
TEST_F(OrderRoutesTest, PlacingRefusals) {
  const struct {
    Params overrides;
    const char* message;
  } cases[] = {
      {{{"user_code", ""}}, "用户不存在"},
      {{{"user_code", "U0000"}}, "用户不存在"},
      {{{"order_code", " "}}, "订单编号不能为空"},
      {{{"type", "2"}}, "下单类型不正确"},
      {{{"type", "1"}, {"time", "tomorrow"}}, "预约时间格式不正确"},
      {{{"addr", ""}}, "请选择加油地址"},
      {{{"lat", "0"}, {"lng", "0"}}, "请选择加油地址"},
      {{{"lat", "north"}}, "请选择加油地址"},
      {{{"discount_type", "5"}}, "优惠方式不正确"},
      {{{"discount_type", "1"}, {"card_code", "C-none"}}, "优惠券不可用"},
      {{{"discount_type", "1"}, {"card_code", ""}}, "优惠券不可用"},
  };
  for (const auto& c : cases) {
    const QJsonObject reply = placeOrder("6400", c.overrides);
    EXPECT_EQ(code(reply), 0) << c.message;
    EXPECT_EQ(info(reply), c.message);
  }
  // None of the refusals above left an order behind.
  EXPECT_EQ(orders("-1").size(), 0);
}

TEST_F(OrderRoutesTest, CouponIsUsedByAnOrderAndReturnedWhenItIsCancelled) {
  const QJsonArray coupons = list("phonec_queryOwncardsUseful.do", {{"user_code", kDemoUser}});
  ASSERT_EQ(coupons.size(), 2);
  const std::string card = coupons[0].toObject().value("code").toString().toStdString();
  // Using one of the two usable coupons leaves one. Placing another order with the same coupon is
  // refused.
  ASSERT_EQ(code(placeOrder("6500", {{"discount_type", "1"}, {"card_code", card}})), 1);
  EXPECT_EQ(list("phonec_queryOwncardsUseful.do", {{"user_code", kDemoUser}}).size(), 1);
  EXPECT_EQ(info(placeOrder("6501", {{"discount_type", "1"}, {"card_code", card}})), "优惠券不可用");

  // A cancellation by the customer sets close_identity 0 and a close time, moves the order to
  // state 6 and gives the coupon back.
  ASSERT_EQ(code(op("phonec_closeOrder.do", {{"order_code", "6500"}, {"user_code", kDemoUser}})), 1);
  const QJsonArray cancelled = orders("6");
  ASSERT_EQ(cancelled.size(), 1);
  EXPECT_EQ(cancelled[0].toObject().value("close_identity").toInt(), 0);
  EXPECT_FALSE(cancelled[0].toObject().value("close_time").toString().isEmpty());
  EXPECT_EQ(orders("-1").size(), 0);
  EXPECT_EQ(list("phonec_queryOwncardsUseful.do", {{"user_code", kDemoUser}}).size(), 2);
}

TEST_F(OrderRoutesTest, CancellingRefusals) {
  ASSERT_EQ(code(placeOrder("6600")), 1);
  EXPECT_EQ(info(op("phonec_closeOrder.do", {{"order_code", "6600"}, {"user_code", "U1002"}})), "订单不存在");
  EXPECT_EQ(info(op("phonec_closeOrder.do", {{"order_code", "nope"}, {"user_code", kDemoUser}})), "订单不存在");
  EXPECT_EQ(info(op("phonec_closeOrder.do", {{"order_code", "6600"}, {"user_code", ""}})), "用户不存在");
  // Once the order is in state 2 it is being delivered, so the customer can no longer cancel it. A
  // second cancel of an already cancelled order is refused with its own message.
  advance("6600", 2);
  EXPECT_EQ(info(op("phonec_closeOrder.do", {{"order_code", "6600"}, {"user_code", kDemoUser}})), "订单配送中，无法取消");
  ASSERT_EQ(code(placeOrder("6601")), 1);
  ASSERT_EQ(code(op("phonec_closeOrder.do", {{"order_code", "6601"}, {"user_code", kDemoUser}})), 1);
  EXPECT_EQ(info(op("phonec_closeOrder.do", {{"order_code", "6601"}, {"user_code", kDemoUser}})), "订单已取消");
}

TEST_F(OrderRoutesTest, AdminAdvanceFillsDriverTimesAndTotals) {
  ASSERT_EQ(code(placeOrder("6700")), 1);
  QJsonObject order = advance("6700", 1);
  EXPECT_EQ(order.value("driver_code").toString(), "D001");
  EXPECT_EQ(order.value("driver_name").toString(), "张师傅");
  EXPECT_FALSE(order.value("taking_time").toString().isEmpty());
  EXPECT_TRUE(order.value("oil_time").toString().isEmpty());
  // Reaching state 3 with 40 litres sets the fill and pay times and the totals. The order then
  // lists under "3" and no longer under "-1".
  order = advance("6700", 3, {{"liters", "40"}});
  EXPECT_FALSE(order.value("oil_time").toString().isEmpty());
  EXPECT_FALSE(order.value("pay_time").toString().isEmpty());
  EXPECT_DOUBLE_EQ(order.value("oil_liter").toDouble(), 40.0);
  EXPECT_DOUBLE_EQ(order.value("order_total").toDouble(), 26000.0);  // 40 L x 6.50
  EXPECT_DOUBLE_EQ(order.value("cash_total").toDouble(), 26000.0);
  EXPECT_EQ(order.value("trade_type").toString(), "MICROPAY");
  const QJsonArray toRate = orders("3");
  ASSERT_EQ(toRate.size(), 1);
  EXPECT_EQ(toRate[0].toObject().value("code").toString(), "6700");
  EXPECT_EQ(orders("-1").size(), 0);
  // Moving 6700 back from state 3 to 1 is answered with HTTP 400.
  auto res = client_->Post("/admin/order?code=6700&state=1");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400) << "states only move forward";
}

TEST_F(OrderRoutesTest, ServiceCancellationHasCloseIdentityOne) {
  ASSERT_EQ(code(placeOrder("6800")), 1);
  // A cancellation through the admin route sets close_identity 1, where a customer's own
  // cancellation sets 0.
  advance("6800", 6);
  const QJsonArray cancelled = orders("6");
  ASSERT_EQ(cancelled.size(), 1);
  EXPECT_EQ(cancelled[0].toObject().value("close_identity").toInt(), 1);
}

TEST_F(OrderRoutesTest, BeanDiscountIsTakenFromTheLedgerOnDelivery) {
  ASSERT_EQ(code(placeOrder("6900", {{"discount_type", "2"}})), 1);
  const QJsonObject order = advance("6900", 3, {{"liters", "10"}});
  EXPECT_DOUBLE_EQ(order.value("bean_total").toDouble(), 100.0);
  // 10 L at 6.50 gives 6500, and the 100 bean discount leaves 6400 in cash. balances().first then
  // reads 0, so the next bean order is refused.
  EXPECT_DOUBLE_EQ(order.value("cash_total").toDouble(), 6500.0 - 100.0);
  EXPECT_EQ(balances().first, 0);
  EXPECT_EQ(info(placeOrder("6901", {{"discount_type", "2"}})), "金豆余额不足");
}

TEST_F(OrderRoutesTest, SalePriceAppliesInsideItsWindow) {
  const std::string today = serviceToday().toString("yyyy-MM-dd").toStdString();
  // The sale window is today only. The order placed now gets the sale price and discount_type 3.
  // The order booked for midnight tomorrow falls outside the window and keeps 6.5 with type 0.
  // Newest first, list[1] is 7000 and list[0] is 7001.
  admin("POST", "/admin/price", {{"sale_price", "5.8"}, {"sale_start_date", today}, {"sale_end_date", today}});
  ASSERT_EQ(code(placeOrder("7000")), 1);
  const std::string afterSale = serviceToday().addDays(1).toString("yyyy-MM-dd").toStdString() + " 00:00";
  ASSERT_EQ(code(placeOrder("7001", {{"type", "1"}, {"time", afterSale}})), 1);
  const QJsonArray list = orders("-1");
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1].toObject().value("discount_type").toInt(), 3);
  EXPECT_FLOAT_EQ(list[1].toObject().value("oil_price").toDouble(), 5.8);
  EXPECT_EQ(list[0].toObject().value("discount_type").toInt(), 0);
  EXPECT_FLOAT_EQ(list[0].toObject().value("oil_price").toDouble(), 6.5);
}

TEST_F(OrderRoutesTest, ListsArePagedTenNewestFirst) {
  // Codes run from 8100 to 8122. 23 orders fill pages 1 and 2 with ten each, page 3 holds 8102
  // down to 8100, and page 4 is empty.
  for (int i = 0; i < 23; ++i) ASSERT_EQ(code(placeOrder("8" + std::to_string(100 + i))), 1);
  const QJsonArray first = orders("-1", 1);
  ASSERT_EQ(first.size(), 10);
  EXPECT_EQ(first[0].toObject().value("code").toString(), "8122");
  EXPECT_EQ(first[9].toObject().value("code").toString(), "8113");
  const QJsonArray third = orders("-1", 3);
  ASSERT_EQ(third.size(), 3);
  EXPECT_EQ(third[2].toObject().value("code").toString(), "8100");
  EXPECT_EQ(orders("-1", 4).size(), 0);
  // Zero, negative, non-numeric, empty and fractional page numbers are all refused with the same
  // message.
  for (const char* page : {"0", "-1", "x", "", "1.5"})
    EXPECT_EQ(info(op("phonec_queryUserOrder.do", {{"state", "-1"}, {"page", page}, {"user_code", kDemoUser}})), "页码不正确")
        << page;
  // A single in-progress state such as "0" is refused because only "-1" names that group. Unknown
  // states, empty text and SQL-like text are refused as states rather than run.
  for (const char* state : {"0", "5", "", "-1 OR 1=1"})
    EXPECT_EQ(info(op("phonec_queryUserOrder.do", {{"state", state}, {"page", "1"}, {"user_code", kDemoUser}})),
              "订单状态不正确")
        << state;
}

}  // namespace
}  // namespace server::test
