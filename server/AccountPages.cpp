/*
 * Builds the HTML for four account pages: the points shop, the exchange records, the stored-value
 * card and the invite page. Each looks up a user by the request's user_code. The shop shows a
 * guest version when there is no such user, while the others answer with a not-found page.
 * Database text goes through e() before it enters the markup, and Pages::page wraps each body with
 * a title and an optional extra style.
 */
#include "AccountPages.h"

#include <QJsonArray>
#include <QJsonObject>

#include "AccountRoutes.h"
#include "Call.h"
#include "Context.h"
#include "Invites.h"
#include "MallGoods.h"
#include "Pages.h"
#include "Users.h"

namespace server {
namespace {

// Escapes text for HTML through Pages::escape; it is applied to names, codes, dates and image URLs
// before they go into the markup.
QString e(const QString& text) { return Pages::escape(text); }
// Literals holding non-ASCII text are decoded as UTF-8 here.
QString u(const char* text) { return QString::fromUtf8(text); }

// The avatar is a circle of `size` pixels. It shows the cover image when the user has one and
// otherwise an empty tinted disc with the same style.
QString avatarHtml(const Call& call, const QJsonObject& user, int size) {
  const QString cover = user.value("cover").toString();
  const QString style = QStringLiteral("width:%1px;height:%1px;border-radius:50%;border:2px solid rgba(255,255,255,.8);"
                                       "background:#ffd9c4;object-fit:cover;flex:none")
                            .arg(size);
  if (cover.isEmpty())
    return QStringLiteral("<div style=\"") + style + QStringLiteral("\"></div>");
  return QStringLiteral("<img alt=\"\" style=\"") + style + QStringLiteral("\" src=\"") + e(call.imageUrl(cover)) +
         QStringLiteral("\">");
}

QString displayName(const QJsonObject& user) {
  const QString name = user.value("person_name").toString().trimmed();
  // A blank or whitespace-only name falls back to a fixed prefix followed by the user's code.
  return name.isEmpty() ? u("用户") + user.value("code").toString() : name;
}

// Extra rules passed to Pages::page as the shop page's own style.
constexpr const char* kShopStyle =
    ".who{display:flex;align-items:center;gap:12px}"
    ".points{margin-top:16px;display:flex;align-items:flex-end;gap:6px}"
    ".points b{font-size:34px;line-height:1}"
    ".grid{display:grid;grid-template-columns:1fr 1fr;gap:10px;margin:12px}"
    ".good{background:#fff;border-radius:12px;overflow:hidden;box-shadow:0 1px 4px rgba(0,0,0,.06)}"
    ".good img{width:100%;aspect-ratio:1;display:block;background:#f3f4f7}"
    ".good .info{padding:8px 10px 10px}.good .name{font-size:14px;color:#222}"
    ".good .blurb{font-size:12px;color:#999;height:36px;overflow:hidden}"
    ".good .price{display:flex;justify-content:space-between;align-items:center;margin-top:6px}"
    ".good .price b{color:#f46521;font-size:16px}"
    ".section{margin:16px 14px 0;font-size:16px;font-weight:bold;color:#222}";

}  // namespace

QString AccountPages::maskedPhone(const QString& phone) {
  // Values shorter than 7 characters stay as they are. Otherwise only the first 3 and last 4
  // characters remain, so "12345678901" becomes "123****8901".
  if (phone.size() < 7) return phone;
  return phone.left(3) + QStringLiteral("****") + phone.right(4);
}

QString AccountPages::shop(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  // Without a user the points lookup is skipped and 0 is used.
  const qint64 points = user.isEmpty() ? 0 : Users::integral(db, user.value("code").toString());
  QString body = QStringLiteral("<div class=\"hero\">");
  // A missing user gets the guest hero instead of the avatar, name and points.
  if (user.isEmpty()) {
    body += u("<h1>积分商城</h1><p>登录后即可使用积分兑换好礼</p>");
  } else {
    body += QStringLiteral("<div class=\"who\">") + avatarHtml(call, user, 48) + QStringLiteral("<div><h1>") +
            e(displayName(user)) + u("</h1><p>每日签到、金豆兑换都能获得积分</p></div></div>") +
            u("<div class=\"points\"><span>我的积分</span><b id=\"points\">") + QString::number(points) +
            QStringLiteral("</b></div>");
  }
  body += QStringLiteral("</div>") + u("<div class=\"section\">热门兑换</div><div class=\"grid\">");
  for (const MallGood& g : MallGoods::all()) {
    // Guests never see a good as affordable. A user whose points equal the price, say 500 points
    // for a 500-point good, does see it as affordable.
    const bool affordable = !user.isEmpty() && points >= g.points;
    body += QStringLiteral("<div class=\"good\"><img alt=\"\" src=\"") + e(call.imageUrl(QString(g.image))) +
            QStringLiteral("\"><div class=\"info\"><div class=\"name\">") + e(u(g.name)) +
            QStringLiteral("</div><div class=\"blurb\">") + e(u(g.blurb)) +
            QStringLiteral("</div><div class=\"price\"><b>") + QString::number(g.points) + u("<small> 积分</small></b>") +
            (affordable ? u("<span class=\"tag\">可兑换</span>") : u("<span class=\"tag gray\">积分不足</span>")) +
            QStringLiteral("</div></div></div>");
  }
  body += QStringLiteral("</div>") +
          u("<div class=\"card\"><h3>兑换说明</h3><ol class=\"rules\"><li>实物商品兑换后3个工作日内发货。</li>"
            "<li>兑换记录可在“我的-商城兑换记录”中查看。</li><li>积分一经兑换，不予退还。</li></ol></div>");
  return Pages::page(u("积分商城"), body, QString::fromLatin1(kShopStyle));
}

QString AccountPages::exchangeRecords(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Pages::page(u("商城兑换记录"), Pages::notFound(u("未找到用户 ") + call.text("user_code")));
  const QString code = user.value("code").toString();
  // Newest orders come first by id, and each row is one exchange, so the count shown is the number
  // of rows.
  const QJsonArray orders =
      db.rows("SELECT goods_code, points, state, create_time FROM mall_orders WHERE user_code = ? ORDER BY id DESC", {code});
  // Current points are read again from Users::integral rather than worked out from the orders.
  QString body = QStringLiteral("<div class=\"card\"><div class=\"row\"><span>") + u("累计兑换") +
                 QStringLiteral("</span><b>") + QString::number(orders.size()) + u(" 件") +
                 QStringLiteral("</b></div><div class=\"row\"><span>") + u("当前积分") +
                 QStringLiteral("</span><b class=\"accent\">") + QString::number(Users::integral(db, code)) +
                 QStringLiteral("</b></div></div>");
  if (orders.isEmpty()) body += u("<div class=\"card empty\">暂无兑换记录，快去积分商城看看吧</div>");
  for (const QJsonValue& v : orders) {
    const QJsonObject o = v.toObject();
    const MallGood* g = MallGoods::find(o.value("goods_code").toString().toUtf8().constData());
    const int state = o.value("state").toInt();
    // States 2 and 1 have their own badges. Any other value, including 0 or an unknown one, shows
    // the pending badge.
    const QString badge = state == 2   ? u("<span class=\"tag green\">已完成</span>")
                          : state == 1 ? u("<span class=\"tag blue\">已发货</span>")
                                       : u("<span class=\"tag\">待发货</span>");
    body += QStringLiteral("<div class=\"card\" style=\"display:flex;gap:12px;align-items:center\">");
    // A goods code missing from the catalogue gets no picture, and its raw code stands in for the
    // name.
    if (g)
      body += QStringLiteral("<img alt=\"\" style=\"width:72px;height:72px;border-radius:8px;flex:none\" src=\"") +
              e(call.imageUrl(QString(g->image))) + QStringLiteral("\">");
    body += QStringLiteral("<div style=\"flex:1\"><div style=\"display:flex;justify-content:space-between\"><b>") +
            e(g ? u(g->name) : o.value("goods_code").toString()) + QStringLiteral("</b>") + badge +
            QStringLiteral("</div><div class=\"accent\">-") + QString::number(o.value("points").toInteger()) + u(" 积分") +
            QStringLiteral("</div><div class=\"muted\">") + e(o.value("create_time").toString()) +
            QStringLiteral("</div></div></div>");
  }
  return Pages::page(u("商城兑换记录"), body);
}

QString AccountPages::storedValueCard(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Pages::page(u("我的储值卡"), Pages::notFound(u("未找到用户 ") + call.text("user_code")));
  // The stored balance is divided by 100 and shown with two decimals, so 12345 becomes 123.45.
  const double balance = user.value("balance").toDouble() / 100.0;
  const QString code = user.value("code").toString();
  const QString phone = user.value("phone").toString();
  // The pay code: the card number as a barcode of bars whose widths follow its digits.
  const QString number = QStringLiteral("8866") + phone.right(8).rightJustified(8, '0') + code.right(4);
  QString bars;
  int x = 10;
  // The number is drawn twice in a row, and each character makes two bars. A digit d gives widths
  // 2 + d%3 and 1 + (d/3)%3 with gaps of 2 and 3, so 7 gives two bars of width 3 and moves x on by
  // 11. A non-digit counts as 5.
  for (QChar c : number + number) {
    const int d = c.isDigit() ? c.digitValue() : 5;
    const int w1 = 2 + d % 3, w2 = 1 + (d / 3) % 3;
    bars += QStringLiteral("<rect x=\"%1\" y=\"0\" width=\"%2\" height=\"70\"/>").arg(x).arg(w1);
    x += w1 + 2;
    bars += QStringLiteral("<rect x=\"%1\" y=\"0\" width=\"%2\" height=\"70\"/>").arg(x).arg(w2);
    x += w2 + 3;
  }
  // Grouped as 4, 4, 4 and the rest, separated by spaces, for the printed number on the card and
  // under the barcode.
  const QString spaced = number.left(4) + " " + number.mid(4, 4) + " " + number.mid(8, 4) + " " + number.mid(12);
  // The SVG viewBox runs from 0 to x + 10, leaving 10 units of margin on each side of the bars,
  // and it is stretched to the full width.
  const QString body =
      QStringLiteral("<div style=\"margin:14px;border-radius:16px;padding:20px;color:#fff;"
                     "background:linear-gradient(135deg,#2b2f3a,#4a5163 60%,#f46521 160%);"
                     "box-shadow:0 6px 16px rgba(0,0,0,.18)\"><div style=\"display:flex;justify-content:space-between\"><b>") +
      u("Orvane 储值卡") + QStringLiteral("</b><span style=\"opacity:.8\">") + e(displayName(user)) +
      QStringLiteral("</span></div><div style=\"margin-top:26px;opacity:.8;font-size:13px\">") + u("卡内余额（元）") +
      QStringLiteral("</div><div id=\"balance\" style=\"font-size:34px;font-weight:bold\">") +
      QString::number(balance, 'f', 2) + QStringLiteral("</div><div style=\"margin-top:14px;letter-spacing:2px;opacity:.85\">") +
      e(spaced) + QStringLiteral("</div></div><div class=\"card\" style=\"text-align:center\"><h3>") + u("付款码") +
      QStringLiteral("</h3><svg viewBox=\"0 0 ") + QString::number(x + 10) +
      QStringLiteral(" 70\" width=\"100%\" height=\"80\" preserveAspectRatio=\"none\" fill=\"#222\">") + bars +
      QStringLiteral("</svg><div style=\"letter-spacing:3px;margin-top:6px\">") + e(spaced) +
      u("</div><p class=\"muted\">加油时向司机出示付款码，余额直接抵扣油费</p></div>") +
      QStringLiteral("<div class=\"card\"><div class=\"row\"><span>") + u("持卡人") + QStringLiteral("</span><b>") +
      e(displayName(user)) + QStringLiteral("</b></div><div class=\"row\"><span>") + u("绑定手机") +
      QStringLiteral("</span><b>") + e(maskedPhone(phone)) + QStringLiteral("</b></div><div class=\"row\"><span>") +
      u("会员编号") + QStringLiteral("</span><b>") + e(code) + QStringLiteral("</b></div></div>");
  return Pages::page(u("我的储值卡"), body);
}

QString AccountPages::invite(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  if (user.isEmpty()) return Pages::page(u("我的邀请码"), Pages::notFound(u("未找到用户 ") + call.text("user_code")));
  const QString code = user.value("code").toString();
  // The invite code, never the user code: that one names the customer in every operation.
  const QString inviteCode = Invites::codeOf(db, code);
  // An empty invite code gives a not-found page.
  if (inviteCode.isEmpty()) return Pages::page(u("我的邀请码"), Pages::notFound(u("邀请码暂不可用")));
  // The extra invited_by <> '' keeps users who have no inviter out of the list even if code itself
  // is empty.
  const QJsonArray friends = db.rows(
      "SELECT person_name, phone, create_time FROM users WHERE invited_by = ? AND invited_by <> '' ORDER BY id DESC", {code});
  // The bean total shown is the friend count times kInviteBeans, worked out here rather than read
  // from stored rewards.
  QString body =
      u("<div class=\"hero\" style=\"text-align:center;padding-bottom:70px\"><h1>邀请好友 各得金豆</h1>"
        "<p>好友注册填写邀请码，您得") +
      QString::number(AccountRoutes::kInviteBeans) + u("金豆</p></div>") +
      QStringLiteral("<div class=\"card\" style=\"margin-top:-56px;text-align:center\"><div class=\"muted\">") +
      u("我的邀请码") + QStringLiteral("</div><div id=\"code\" style=\"font-size:34px;letter-spacing:6px;color:#f46521;"
                                       "font-weight:bold;margin:6px 0\">") +
      e(inviteCode) + QStringLiteral("</div><div style=\"display:flex;justify-content:space-around;margin-top:10px\">") +
      u("<div><b>") + QString::number(friends.size()) + u("</b><div class=\"muted\">已邀请好友</div></div><div><b>") +
      QString::number(friends.size() * AccountRoutes::kInviteBeans) +
      u("</b><div class=\"muted\">获得金豆</div></div></div></div>") +
      u("<div class=\"card\"><h3>邀请步骤</h3><ol class=\"rules\"><li>把邀请码分享给好友</li>"
        "<li>好友下载应用并注册，填写您的邀请码</li><li>注册成功后您立即获得金豆奖励</li></ol></div>") +
      u("<div class=\"card\"><h3>我邀请的好友</h3>");
  if (friends.isEmpty()) body += u("<div class=\"empty\">还没有邀请好友</div>");
  for (const QJsonValue& v : friends) {
    const QJsonObject f = v.toObject();
    const QString name = f.value("person_name").toString().trimmed();
    // A friend without a name shows a fixed placeholder. The phone is masked, and only the first
    // ten characters of create_time are shown.
    body += QStringLiteral("<div class=\"row\"><span>") + e(name.isEmpty() ? u("新用户") : name) + QStringLiteral(" ") +
            e(maskedPhone(f.value("phone").toString())) + QStringLiteral("</span><b class=\"muted\">") +
            e(f.value("create_time").toString().left(10)) + QStringLiteral("</b></div>");
  }
  body += QStringLiteral("</div>");
  return Pages::page(u("我的邀请码"), body);
}

}  // namespace server
