/*
 * Handles a customer's golden beans, integral points and daily sign-ins. Each route first finds
 * the customer from user_code. Balances and ledger entries go through Users' helpers. The list
 * routes share pagedForUser, which binds the customer's code and the page to a ListQueries
 * statement. An exchange row or a sign-in row is written first, and its id then links the ledger
 * entries that follow.
 */
#include "RewardRoutes.h"

#include <QRegularExpression>

#include "Call.h"
#include "Context.h"
#include "ListQueries.h"
#include "Reply.h"
#include "Router.h"
#include "Users.h"

namespace server {
namespace {

// Runs a paged list of ListQueries for the customer in "user_code".
QJsonObject pagedForUser(const Call& call, const QByteArray& sql) {
  // Checks the customer before the page, so an unknown customer is refused as such even with a bad
  // page number.
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const auto page = call.page();
  if (!page) return Reply::refuse("页码不正确");
  return Reply::ok(db.rows(sql.constData(),
                           ListQueries::pageArgs({user.value("code").toString()}, *page, Call::kPageSize)),
                   "查询成功");
}

}  // namespace

void RewardRoutes::install(Router& router) {
  router.read("phonec_getBeanIntegral.do", getBeanIntegral);
  router.read("phonec_queryBeanDetail.do", queryBeanDetail);
  router.read("phonec_queryIntegralDetail.do", queryIntegralDetail);
  router.get("phonec_exchangeIntegralBean.do", exchangeIntegralBean);
  router.read("phonec_exchangeBeanList.do", exchangeBeanList);
  router.read("phonec_querySignInfo.do", querySignInfo);
  router.get("phonec_signIn.do", signIn);
}

QJsonObject RewardRoutes::getBeanIntegral(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const QString code = user.value("code").toString();
  // No data; return_info carries "beans,integral", e.g. "120,35".
  return Reply::ok(QJsonValue::Undefined,
                   QStringLiteral("%1,%2").arg(Users::beans(db, code)).arg(Users::integral(db, code)));
}

QJsonObject RewardRoutes::queryBeanDetail(const Call& call) {
  return pagedForUser(call, ListQueries::beanLedger());
}

QJsonObject RewardRoutes::queryIntegralDetail(const Call& call) {
  return pagedForUser(call, ListQueries::integralLedger());
}

QJsonObject RewardRoutes::exchangeIntegralBean(const Call& call) {
  Context& ctx = call.context();
  Database& db = ctx.db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  // One to 18 digits always fits in a 64-bit integer; "-5", "1.5" and "" fail the pattern, and "0"
  // fails the positive check.
  static const QRegularExpression kAmount(QStringLiteral("^[0-9]{1,18}$"));
  const QString text = call.text("golden_bean").trimmed();
  if (!kAmount.match(text).hasMatch() || text.toLongLong() <= 0) return Reply::refuse("请输入正确的兑换数量");
  const std::int64_t amount = text.toLongLong();
  const QString code = user.value("code").toString();
  // An amount equal to the whole balance is allowed, leaving 0 beans.
  if (amount > Users::beans(db, code)) return Reply::refuse("金豆余额不足");

  const QString now = ctx.clock.nowTenths();
  // One bean buys one point: both columns take the same amount.
  db.exec("INSERT INTO exchanges (user_code, bean, integral, create_time) VALUES (?, ?, ?, ?)",
          {code, amount, amount, now});
  // The exchange row's id is the reference of both ledger entries below.
  const std::int64_t exchangeId = db.lastInsertId();
  // Beans go down and points up by the same amount, both with the same timestamp as the exchange
  // row.
  Users::addBeans(db, code, -amount, "兑换积分", exchangeId, now);
  Users::addIntegral(db, code, amount, "金豆兑换", exchangeId, now);
  return Reply::ok(QJsonValue::Undefined, "兑换成功");
}

QJsonObject RewardRoutes::exchangeBeanList(const Call& call) {
  return pagedForUser(call, ListQueries::exchanges());
}

QJsonObject RewardRoutes::querySignInfo(const Call& call) {
  // A refusal from the customer or page check is returned unchanged.
  QJsonObject reply = pagedForUser(call, ListQueries::signIns());
  if (!Reply::isOk(reply)) return reply;
  Context& ctx = call.context();
  const QString code = call.text("user_code");
  const QString today = ctx.clock.now().date().toString("yyyy-MM-dd");
  const bool signedToday = ctx.db.scalar("SELECT COUNT(*) FROM signins WHERE user_code = ? AND day = ?", {code, today}) > 0;
  const std::int64_t days = ctx.db.scalar("SELECT COUNT(*) FROM signins WHERE user_code = ?", {code});
  // return_info is replaced with "signed today,total days", e.g. "1,12"; the total counts every
  // sign-in ever, not a streak.
  reply.insert("return_info", QStringLiteral("%1,%2").arg(signedToday ? 1 : 0).arg(days));
  return reply;
}

QJsonObject RewardRoutes::signIn(const Call& call) {
  Context& ctx = call.context();
  Database& db = ctx.db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const QString code = user.value("code").toString();
  const QDateTime now = ctx.clock.now();
  const QString today = now.date().toString("yyyy-MM-dd");
  // One sign-in per calendar day of the service's clock; a second one that day is refused.
  if (db.scalar("SELECT COUNT(*) FROM signins WHERE user_code = ? AND day = ?", {code, today}) > 0)
    return Reply::refuse("今天已经签到过了");
  db.exec("INSERT INTO signins (user_code, day, integral, create_time) VALUES (?, ?, ?, ?)",
          {code, today, std::int64_t(kSignInPoints), Clock::text(now)});
  Users::addIntegral(db, code, kSignInPoints, "每日签到", db.lastInsertId(), Clock::tenths(now));
  // return_info is the number of points just awarded.
  return Reply::ok(QJsonValue::Undefined, QString::number(kSignInPoints));
}

}  // namespace server
