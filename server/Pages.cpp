#include "Pages.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

#include "Call.h"
#include "Context.h"
#include "Price.h"
#include "Router.h"
#include "Users.h"

namespace server {
namespace {

using Builder = std::function<QString(const Call&)>;

QString row(const QString& label, const QString& value) {
  return QStringLiteral("<div class=\"row\"><span>%1</span><b>%2</b></div>").arg(Pages::escape(label), Pages::escape(value));
}

QString card(const QString& inner) { return QStringLiteral("<div class=\"card\">%1</div>").arg(inner); }

QString userLine(const Call& call, const QJsonObject& user) {
  if (user.isEmpty()) return card(QStringLiteral("<p class=\"muted\">未找到用户 %1</p>").arg(Pages::escape(call.text("user_code"))));
  return card(row("用户", user.value("person_name").toString()) + row("编号", user.value("code").toString()));
}

QString mapNav(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject order = db.row("SELECT * FROM orders WHERE user_code = ? AND code = ?",
                                   {call.text("user_code"), call.text("order_code")});
  if (order.isEmpty())
    return card(QStringLiteral("<p class=\"muted\">未找到订单 %1</p>").arg(Pages::escape(call.text("order_code"))));
  return QStringLiteral("<div class=\"map\"><div class=\"tanker\"></div><div class=\"dest\"></div></div>") +
         card(row("订单编号", order.value("code").toString()) + row("加油地址", order.value("addr").toString()) +
              row("司机", order.value("driver_name").toString()) + row("车牌", order.value("car_num").toString()) +
              row("电话", order.value("driver_phone").toString()));
}

QString turntable(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  const qint64 turns = Price::current(db).value("free_turntables").toInteger();
  return QStringLiteral("<div class=\"wheel\"></div>") + userLine(call, user) +
         card(row("免费抽奖次数", QString::number(user.isEmpty() ? 0 : turns)) +
              QStringLiteral("<p class=\"muted\">每次抽奖有机会获得金豆、积分或加油券。</p>"));
}

QString signRule(const Call&) {
  return card(QStringLiteral("<ol><li>每天可签到一次，每次签到获得5积分。</li><li>签到以自然日计算，次日零点后可再次签到。</li>"
                             "<li>积分可在商城兑换礼品。</li><li>金豆可按1:1兑换为积分。</li></ol>"));
}

QString newsInfo(const Call& call) {
  const QJsonObject news = call.context().db.row("SELECT * FROM news WHERE code = ?", {call.text("code")});
  if (news.isEmpty()) return card(QStringLiteral("<p class=\"muted\">未找到资讯 %1</p>").arg(Pages::escape(call.text("code"))));
  return card(QStringLiteral("<h2>%1</h2><p class=\"muted\">%2</p><p>%3</p>")
                  .arg(Pages::escape(news.value("title").toString()), Pages::escape(news.value("create_time").toString()),
                       Pages::escape(news.value("content").toString())));
}

QString myOrder(const Call& call) {
  const QJsonObject user = Users::find(call.context().db, call.text("user_code"));
  return userLine(call, user) + card(QStringLiteral("<p class=\"muted\">暂无兑换记录</p>"));
}

QString rechargePayCode(const Call& call) {
  const QJsonObject user = Users::find(call.context().db, call.text("user_code"));
  const double balance = user.value("balance").toDouble() / 100.0;
  return userLine(call, user) +
         card(row("储值卡余额", QStringLiteral("¥%1").arg(balance, 0, 'f', 2)) +
              QStringLiteral("<div class=\"code\">%1</div><p class=\"muted\">加油时出示付款码</p>")
                  .arg(Pages::escape(user.value("code").toString())));
}

QString invite(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  const qint64 invited = db.scalar("SELECT COUNT(*) FROM users WHERE invited_by = ? AND invited_by <> ''",
                                   {user.value("code").toString()});
  return userLine(call, user) +
         card(QStringLiteral("<p>我的邀请码</p><div class=\"code\">%1</div>").arg(Pages::escape(user.value("code").toString())) +
              row("已邀请好友", QString::number(invited)) +
              QStringLiteral("<p class=\"muted\">好友注册时填写您的邀请码，您将获得20金豆。</p>"));
}

QString shop(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  const QString points = QString::number(user.isEmpty() ? 0 : Users::integral(db, user.value("code").toString()));
  static const std::pair<const char*, int> kItems[] = {{"洗车券", 200}, {"车载香薰", 500}, {"加油券 20元", 1000}};
  QString items;
  for (const auto& [name, cost] : kItems) items += row(name, QStringLiteral("%1 积分").arg(cost));
  return userLine(call, user) + card(row("我的积分", points)) + card(items);
}

constexpr const char* kStyle =
    "body{margin:0;font-family:'Noto Sans CJK SC',sans-serif;background:#f5f5f5;color:#333;font-size:15px}"
    ".page{max-width:375px;margin:0 auto}"
    "header{background:rgb(244,101,33);color:#fff;padding:14px 16px;font-size:18px}"
    ".card{background:#fff;margin:10px;border-radius:6px;padding:12px 14px}"
    ".row{display:flex;justify-content:space-between;padding:6px 0;border-bottom:1px solid #eee}"
    ".row b{color:rgb(244,101,33);font-weight:normal}"
    ".muted{color:#999;font-size:13px}"
    ".code{font-size:28px;letter-spacing:4px;text-align:center;color:rgb(244,101,33);padding:10px}"
    ".map{height:200px;margin:10px;border-radius:6px;background:#dfe9d8;position:relative}"
    ".tanker{position:absolute;left:30%;top:40%;width:18px;height:18px;border-radius:9px;background:rgb(244,101,33)}"
    ".dest{position:absolute;left:65%;top:55%;width:14px;height:14px;border-radius:7px;background:#3a7bd5}"
    ".wheel{width:240px;height:240px;margin:20px auto;border-radius:50%;border:6px solid rgb(244,101,33);"
    "background:conic-gradient(#ffd9c4 0 60deg,#fff 60deg 120deg,#ffd9c4 120deg 180deg,#fff 180deg 240deg,"
    "#ffd9c4 240deg 300deg,#fff 300deg 360deg)}";

}  // namespace

QString Pages::escape(const QString& text) { return text.toHtmlEscaped().replace('\'', QStringLiteral("&#39;")); }

QString Pages::page(const QString& title, const QString& body) {
  return QStringLiteral(
             "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
             "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1,maximum-scale=1\">"
             "<title>%1</title><style>%2</style></head><body><div class=\"page\"><header>%1</header>%3</div></body></html>")
      .arg(escape(title), QString::fromLatin1(kStyle), body);
}

void Pages::install(Router& router) {
  static const struct {
    const char* endpoint;
    const char* title;
    QString (*build)(const Call&);
  } kPages[] = {
      {"phone_toIosMapNav.do", "油罐车位置", mapNav},
      {"phone_toIosTurntable.do", "幸运转盘", turntable},
      {"phone_toIosSignRule.do", "签到规则", signRule},
      {"phone_toIosNewsInfo.do", "资讯详情", newsInfo},
      {"phone_toIosMyOrder.do", "商城兑换记录", myOrder},
      {"phone_toRechargePayCode.do", "我的储值卡", rechargePayCode},
      {"phone_toIosInvite.do", "我的邀请码", invite},
      {"phone_toIosShop.do", "积分商城", shop},
  };
  Context& ctx = router.context();
  for (const auto& p : kPages) {
    const auto build = p.build;
    const QString title = QString::fromUtf8(p.title);
    router.http().Get(Router::pattern(p.endpoint), [&ctx, build, title](const httplib::Request& req, httplib::Response& res) {
      QString body;
      {
        auto guard = ctx.db.guard();
        body = build(Call(req, ctx));
      }
      res.set_content(page(title, body).toStdString(), "text/html;charset=UTF-8");
    });
  }
}

}  // namespace server
