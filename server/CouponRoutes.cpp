/*
 * Serves two read-only coupon lists for the customer named by user_code: one filtered by the
 * requested state, and one of the coupons usable at this moment. Both refuse an unknown customer
 * before querying. Both pass the service clock's current time as text with tenths, the layout
 * coupon times are stored in.
 */
#include "CouponRoutes.h"

#include "Call.h"
#include "Context.h"
#include "ListQueries.h"
#include "Reply.h"
#include "Router.h"
#include "Users.h"

namespace server {

void CouponRoutes::install(Router& router) {
  router.read("phonec_queryOwncards.do", queryOwncards);
  router.read("phonec_queryOwncardsUseful.do", queryOwncardsUseful);
}

QJsonObject CouponRoutes::queryOwncards(const Call& call) {
  Context& ctx = call.context();
  const QJsonObject user = Users::find(ctx.db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const QString code = user.value("code").toString();
  const QString now = ctx.clock.nowTenths();
  const QString state = call.text("state");
  // A state the query builder does not know yields an empty query, which is answered with a
  // refusal.
  const QByteArray sql = ListQueries::coupons(state);
  if (sql.isEmpty()) return Reply::refuse("优惠券状态不正确");
  std::vector<Database::Value> args{code};
  // The state "1" query takes only the customer's code; the query for every other state also takes
  // the current time.
  if (state != "1") args.push_back(now);
  return Reply::ok(ctx.db.rows(sql.constData(), args), "查询成功");
}

QJsonObject CouponRoutes::queryOwncardsUseful(const Call& call) {
  Context& ctx = call.context();
  const QJsonObject user = Users::find(ctx.db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const QString now = ctx.clock.nowTenths();
  // The usable-coupons query takes the current time twice after the customer's code.
  return Reply::ok(ctx.db.rows(ListQueries::usefulCoupons().constData(), {user.value("code").toString(), now, now}),
                   "查询成功");
}

}  // namespace server
