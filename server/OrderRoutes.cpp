/*
 * Serves the customer's order routes and moves orders through their states. preOrder checks the
 * user, code, timing, address and discount, answers a resend of the same order as a success, and
 * inserts the order with the price per litre for its time, marking a used coupon as spent.
 * queryUserOrder pages one state tab through ListQueries. closeOrder cancels an order that is not
 * yet under way. advance steps an order towards a target state: it assigns a driver, stamps times
 * and, at payment, splits the total between coupon, beans and cash.
 */
#include "OrderRoutes.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

#include "Call.h"
#include "Check.h"
#include "Context.h"
#include "Coupons.h"
#include "ListQueries.h"
#include "Price.h"
#include "Reply.h"
#include "Router.h"
#include "Users.h"

namespace server {

void OrderRoutes::install(Router& router) {
  router.get("phonec_toPreOrder.do", preOrder);
  router.read("phonec_queryUserOrder.do", queryUserOrder);
  router.get("phonec_closeOrder.do", closeOrder);
}

QJsonObject OrderRoutes::preOrder(const Call& call) {
  Context& ctx = call.context();
  Database& db = ctx.db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const QString userCode = user.value("code").toString();
  const QString orderCode = call.text("order_code");
  if (orderCode.trimmed().isEmpty()) return Reply::refuse("订单编号不能为空");
  if (!Check::plainText(orderCode, Check::kCodeMax)) return Reply::refuse("订单编号格式不正确");

  const QString type = call.text("type");
  if (type != "0" && type != "1") return Reply::refuse("下单类型不正确");
  const QString discount = call.text("discount_type");
  // A card code is kept only for discount 1, so a stray card_code sent with another discount is
  // neither stored nor compared.
  const QString cardCode = discount == "1" ? call.text("card_code") : QString();
  // The app sends an order again when it did not see the answer: the same
  // order answers as the first time; another order under a used code is refused.
  const QJsonObject earlier =
      db.row("SELECT * FROM orders WHERE user_code = ? AND code = ?", {userCode, orderCode});
  // A resend matches only when every sent field equals the stored one. The time counts only for
  // reservations (type 1), and a stored discount 3, set below when a sale applied, compares as the
  // 0 the app sent.
  if (!earlier.isEmpty()) {
    const qint64 storedDiscount = earlier.value("discount_type").toInteger();
    const bool same =
        QString::number(earlier.value("order_type").toInteger()) == type &&
        (type == "0" || earlier.value("order_time").toString() == Clock::text(Clock::parseMinute(call.text("time")))) &&
        earlier.value("addr").toString() == call.text("addr") && earlier.value("latitude").toString() == call.text("lat") &&
        earlier.value("longitude").toString() == call.text("lng") &&
        earlier.value("remark").toString() == call.text("remark") &&
        QString::number(storedDiscount == 3 ? 0 : storedDiscount) == discount &&
        earlier.value("card_code").toString() == cardCode;
    return same ? Reply::ok(QJsonValue::Undefined, "下单成功") : Reply::refuse("订单编号已被使用，请重新下单");
  }

  const QDateTime now = ctx.clock.now();
  QDateTime when = now;
  if (type == "1") {
    when = Clock::parseMinute(call.text("time"));
    if (!when.isValid()) return Reply::refuse("预约时间格式不正确");
    // The current time is cut to its minute, so a reservation for the present minute is still
    // accepted after its seconds have passed.
    const QDateTime thisMinute = Clock::at(now.date(), QTime(now.time().hour(), now.time().minute()));
    if (when < thisMinute) return Reply::refuse("预约时间不能早于当前时间");
  }
  const QString addr = call.text("addr");
  double lat = 0, lng = 0;
  // A location of 0,0 counts as no address picked.
  if (addr.trimmed().isEmpty() || !Check::latitude(call.text("lat"), &lat) ||
      !Check::longitude(call.text("lng"), &lng) || (lat == 0 && lng == 0))
    return Reply::refuse("请选择加油地址");
  if (!Check::plainText(addr, Check::kAddrMax)) return Reply::refuse("地址格式不正确");
  if (!Check::plainText(call.text("remark"), Check::kRemarkMax)) return Reply::refuse("备注不能超过200个字且不能含有特殊字符");

  if (discount != "0" && discount != "1" && discount != "2") return Reply::refuse("优惠方式不正确");
  // The coupon is checked against the clock's present time, not the reservation time.
  if (discount == "1" && Coupons::useful(db, ctx.clock, userCode, cardCode).isEmpty())
    return Reply::refuse("优惠券不可用");
  // Here the beans only need to be positive; advance settles the amount taken at payment.
  if (discount == "2" && Users::beans(db, userCode) <= 0) return Reply::refuse("金豆余额不足");

  const QJsonObject price = Price::current(db);
  std::int64_t discountType = discount.toInt();
  // An order with no discount that falls within a sale is stored as discount type 3.
  if (discountType == 0 && Price::saleApplies(price, when)) discountType = 3;

  const int changed = db.exec(
      "INSERT INTO orders (code, user_code, order_type, order_time, addr, latitude, longitude, remark, "
      "discount_type, card_code, oil_price, default_name, default_phone, create_time) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {orderCode, userCode, std::int64_t(type.toInt()), Clock::text(when), addr, call.text("lat"), call.text("lng"),
       call.text("remark"), discountType, cardCode, Price::perLitre(price, when), QString(kDefaultName),
       QString(kDefaultPhone), Clock::text(now)});
  // The insert must change exactly one row; when it does not, the coupon is left untouched and the
  // request is refused.
  if (changed != 1) return Reply::refuse("下单失败，请稍后再试");
  if (!cardCode.isEmpty())
    db.exec("UPDATE coupons SET state = 1 WHERE user_code = ? AND code = ?", {userCode, cardCode});
  return Reply::ok(QJsonValue::Undefined, "下单成功");
}

QJsonObject OrderRoutes::queryUserOrder(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const auto page = call.page();
  if (!page) return Reply::refuse("页码不正确");
  const QByteArray sql = ListQueries::orders(call.text("state"));
  if (sql.isEmpty()) return Reply::refuse("订单状态不正确");
  // Binds the user code twice, then the offset and page size, as pageArgs lays them out.
  return Reply::ok(db.rows(sql.constData(),
                           ListQueries::pageArgs({user.value("code").toString()}, *page, Call::kPageSize)),
                   "查询成功");
}

QJsonObject OrderRoutes::closeOrder(const Call& call) {
  Context& ctx = call.context();
  Database& db = ctx.db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const QString userCode = user.value("code").toString();
  const QJsonObject order =
      db.row("SELECT * FROM orders WHERE user_code = ? AND code = ?", {userCode, call.text("order_code")});
  if (order.isEmpty()) return Reply::refuse("订单不存在");
  const qint64 state = order.value("state").toInteger();
  if (state == 6) return Reply::refuse("订单已取消");
  // This route cancels only in states 0 and 1; advance allows cancelling up to state 2.
  if (state != 0 && state != 1) return Reply::refuse("订单配送中，无法取消");
  db.exec("UPDATE orders SET state = 6, close_identity = 0, close_time = ? WHERE id = ?",
          {ctx.clock.nowText(), order.value("id").toInteger()});
  // The coupon is made usable again only if it is still marked used (state 1).
  if (!order.value("card_code").toString().isEmpty())
    db.exec("UPDATE coupons SET state = 0 WHERE user_code = ? AND code = ? AND state = 1",
            {userCode, order.value("card_code").toString()});
  return Reply::ok(QJsonValue::Undefined, "订单已取消");
}

QString OrderRoutes::advance(Context& ctx, const QJsonObject& order, const Advance& to) {
  Database& db = ctx.db;
  const std::int64_t id = order.value("id").toInteger();
  const qint64 from = order.value("state").toInteger();
  const QString now = ctx.clock.nowText();
  const QString userCode = order.value("user_code").toString();

  // Cancelling is handled before the forward checks, so it works from any state up to 2 and
  // records close_identity 1 instead of the 0 written by closeOrder.
  if (to.state == 6) {
    if (from > 2) return "order can no longer be cancelled";
    db.exec("UPDATE orders SET state = 6, close_identity = 1, close_time = ? WHERE id = ?", {now, id});
    if (!order.value("card_code").toString().isEmpty())
      db.exec("UPDATE coupons SET state = 0 WHERE user_code = ? AND code = ? AND state = 1",
              {userCode, order.value("card_code").toString()});
    return {};
  }
  if (to.state < 0 || to.state > 4) return "unknown state";
  if (from == 6) return "order is cancelled";
  // Each call must raise the state; repeating a state or going back is refused.
  if (to.state <= from) return "state must move forward";

  // Jumping straight to a later state still fills the earlier steps: a driver is set once for any
  // state from 1, and the first driver by id is used when none is named.
  if (to.state >= 1 && order.value("driver_code").toString().isEmpty()) {
    const QJsonObject driver = to.driverCode.isEmpty()
                                   ? db.row("SELECT * FROM drivers ORDER BY id LIMIT 1")
                                   : db.row("SELECT * FROM drivers WHERE code = ?", {to.driverCode});
    if (driver.isEmpty()) return "unknown driver";
    db.exec("UPDATE orders SET driver_code = ?, driver_name = ?, driver_phone = ?, car_num = ?, taking_time = ? "
            "WHERE id = ?",
            {driver.value("code").toString(), driver.value("name").toString(), driver.value("phone").toString(),
             driver.value("car_num").toString(), now, id});
  }
  // Each stamp is written only when it is empty in the order passed in, so a later call neither
  // overwrites it nor charges twice.
  if (to.state >= 2 && order.value("oil_time").toString().isEmpty())
    db.exec("UPDATE orders SET oil_time = ? WHERE id = ?", {now, id});
  if (to.state >= 3 && order.value("pay_time").toString().isEmpty()) {
    // The total is rounded to hundredths of the price: 10 litres at 7.5 gives round(10·7.5·100) =
    // 7500.
    const double total = std::round(to.liters * order.value("oil_price").toDouble() * 100.0);
    double card = 0, beans = 0;
    const QString cardCode = order.value("card_code").toString();
    // The coupon covers at most the whole total.
    if (!cardCode.isEmpty())
      card = std::min<double>(total, db.scalar("SELECT amount FROM coupons WHERE user_code = ? AND code = ?",
                                               {userCode, cardCode}));
    if (order.value("discount_type").toInteger() == 2) {
      // Beans cover at most what the coupon left and at most the balance. With a total of 7500, a
      // 2000 coupon and 9000 beans, 5500 beans are taken and cash is 0.
      beans = std::min<double>(total - card, static_cast<double>(Users::beans(db, userCode)));
      if (beans > 0) Users::addBeans(db, userCode, -static_cast<std::int64_t>(beans), "加油抵扣", id, ctx.clock.nowTenths());
    }
    db.exec("UPDATE orders SET oil_liter = ?, order_total = ?, card_total = ?, bean_total = ?, cash_total = ?, "
            "trade_type = ?, pay_time = ? WHERE id = ?",
            {to.liters, total, card, beans, total - card - beans, to.tradeType, now, id});
  }
  // The state is written last, after the fields each step needs.
  db.exec("UPDATE orders SET state = ? WHERE id = ?", {std::int64_t(to.state), id});
  return {};
}

}  // namespace server
