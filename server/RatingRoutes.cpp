/*
 * Handles order ratings for a customer identified by user_code. updateOrderRates checks, in order,
 * the customer, the order and an earlier rating. It then checks the state, the three star scores,
 * the driver and the notes. Only then does it insert the rating and move the order from state 3 to
 * 4. getOrderAppraise reads one rating back; queryAllOrderAppraise pages the shared feed query
 * with no customer check.
 */
#include "RatingRoutes.h"

#include <QRegularExpression>

#include "Call.h"
#include "Check.h"
#include "Context.h"
#include "ListQueries.h"
#include "Reply.h"
#include "Router.h"
#include "Users.h"

namespace server {
namespace {

// Exactly one digit from 1 to 5: "5" passes, "0", "6", "10" and " 5" do not.
bool validStars(const QString& text) {
  static const QRegularExpression kStars(QStringLiteral("^[1-5]$"));
  return kStars.match(text).hasMatch();
}

}  // namespace

void RatingRoutes::install(Router& router) {
  router.get("phonec_updateOrderRates.do", updateOrderRates);
  router.read("phonec_getOrderAppraise.do", getOrderAppraise);
  router.read("phonec_queryAllOrderAppraise.do", queryAllOrderAppraise);
}

QJsonObject RatingRoutes::updateOrderRates(const Call& call) {
  Context& ctx = call.context();
  Database& db = ctx.db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const QString userCode = user.value("code").toString();
  // Matching on both user_code and code means a customer can only rate an order of their own.
  const QJsonObject order =
      db.row("SELECT * FROM orders WHERE user_code = ? AND code = ?", {userCode, call.text("order_code")});
  if (order.isEmpty()) return Reply::refuse("订单不存在");
  // Checked before the state, so a second attempt on an already rated order (now state 4) gets
  // "该订单已评价" rather than the state message.
  if (db.scalar("SELECT COUNT(*) FROM ratings WHERE user_code = ? AND order_code = ?",
                {userCode, order.value("code").toString()}) > 0)
    return Reply::refuse("该订单已评价");
  if (order.value("state").toInteger() != 3) return Reply::refuse("该订单当前不能评价");
  const QString send = call.text("send_service"), oils = call.text("oils_service"), global = call.text("global_service");
  if (!validStars(send) || !validStars(oils) || !validStars(global)) return Reply::refuse("请为每一项评分");
  // The driver_code the app sends must equal the order's driver; the stored rating uses the
  // order's value.
  if (call.text("driver_code") != order.value("driver_code").toString()) return Reply::refuse("司机信息不符");
  if (!Check::plainText(call.text("notes"), Check::kNotesMax)) return Reply::refuse("评价内容不能超过500个字且不能含有特殊字符");

  // The rating is inserted before the order moves to state 4; both run under the caller's database
  // access.
  db.exec("INSERT INTO ratings (order_code, user_code, driver_code, send_service, oils_service, global_service, notes, "
          "create_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {order.value("code").toString(), userCode, order.value("driver_code").toString(), send, oils, global,
           call.text("notes"), ctx.clock.nowTenths()});
  db.exec("UPDATE orders SET state = 4 WHERE id = ?", {order.value("id").toInteger()});
  return Reply::ok(QJsonValue::Undefined, "评价成功");
}

QJsonObject RatingRoutes::getOrderAppraise(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  // Only these columns are returned, not the rating's own ids or codes.
  const QJsonObject rating = db.row(
      "SELECT notes, create_time, global_service, oils_service, send_service, pic_name1, pic_name2, pic_name3 "
      "FROM ratings WHERE user_code = ? AND order_code = ?",
      {user.value("code").toString(), call.text("order_code")});
  if (rating.isEmpty()) return Reply::refuse("该订单暂无评价");
  return Reply::ok(rating, "查询成功");
}

QJsonObject RatingRoutes::queryAllOrderAppraise(const Call& call) {
  const auto page = call.page();
  // A missing or invalid page number is refused before any query runs.
  if (!page) return Reply::refuse("页码不正确");
  return Reply::ok(call.context().db.rows(ListQueries::feed().constData(),
                                          ListQueries::pageArgs({}, *page, Call::kPageSize)),
                   "查询成功");
}

}  // namespace server
