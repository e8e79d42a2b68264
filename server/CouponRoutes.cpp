#include "CouponRoutes.h"

#include "Call.h"
#include "Context.h"
#include "Reply.h"
#include "Router.h"
#include "Users.h"

namespace server {
namespace {

constexpr const char* kColumns = "SELECT create_time, begin_time, end_time, title, code, logo_url FROM coupons ";

}  // namespace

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
  QByteArray sql = kColumns;
  std::vector<Database::Value> args{code};
  if (state == "0") {
    sql += "WHERE user_code = ? AND state = 0 AND end_time >= ? ";
    args.push_back(now);
  } else if (state == "1") {
    sql += "WHERE user_code = ? AND state = 1 ";
  } else if (state == "3") {
    sql += "WHERE user_code = ? AND (state = 3 OR (state = 0 AND end_time < ?)) ";
    args.push_back(now);
  } else {
    return Reply::refuse("优惠券状态不正确");
  }
  sql += "ORDER BY id DESC";
  return Reply::ok(ctx.db.rows(sql.constData(), args), "查询成功");
}

QJsonObject CouponRoutes::queryOwncardsUseful(const Call& call) {
  Context& ctx = call.context();
  const QJsonObject user = Users::find(ctx.db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const QString now = ctx.clock.nowTenths();
  const QByteArray sql =
      QByteArray(kColumns) + "WHERE user_code = ? AND state = 0 AND begin_time <= ? AND end_time >= ? ORDER BY id DESC";
  return Reply::ok(ctx.db.rows(sql.constData(), {user.value("code").toString(), now, now}), "查询成功");
}

}  // namespace server
