/*
 * Builds the HTML bodies of three information pages and wraps each in Pages::page under a title.
 * The news page reads one news row by the call's code, turns each non-empty line of its content
 * into an escaped paragraph, and adds the cover of the newest advert whose link names that code.
 * The sign-in rule page quotes the point and bean constants of the reward and account routes, so
 * its numbers follow them. The wheel page draws an eight-sector SVG wheel and shows the free-turn
 * count only to a known user.
 */
#include "InfoPages.h"

#include <QJsonObject>

#include <cmath>

#include "AccountRoutes.h"
#include "Call.h"
#include "Context.h"
#include "Pages.h"
#include "Price.h"
#include "RewardRoutes.h"
#include "Users.h"

namespace server {
namespace {

// Escapes text taken from the database or the call before it goes into markup; the literal markup
// built in this file is left unescaped.
QString e(const QString& text) { return Pages::escape(text); }
QString u(const char* text) { return QString::fromUtf8(text); }

}  // namespace

QString InfoPages::news(const Call& call) {
  const QJsonObject news = call.context().db.row("SELECT * FROM news WHERE code = ?", {call.text("code")});
  // An unknown code still gets a full page, with a not-found body that quotes the code.
  if (news.isEmpty()) return Pages::page(u("资讯详情"), Pages::notFound(u("未找到资讯 ") + call.text("code")));
  QString paragraphs;
  // SkipEmptyParts drops blank lines, so a run of newlines gives no empty paragraph.
  for (const QString& line : news.value("content").toString().split('\n', Qt::SkipEmptyParts))
    paragraphs += QStringLiteral("<p style=\"text-indent:2em;margin:0 0 12px;color:#444;line-height:1.8\">") + e(line) +
                  QStringLiteral("</p>");
  // The picture of the advert that links to this news item, when there is one.
  const QJsonObject advert = call.context().db.row(
      "SELECT cover FROM adverts WHERE url LIKE ? ORDER BY id DESC LIMIT 1", {QStringLiteral("%code=") + news.value("code").toString()});
  const QString cover = advert.value("cover").toString();
  // With no advert, or an empty cover, the page has no picture; otherwise the call makes the cover
  // name a full URL, which is escaped as an attribute.
  const QString picture = cover.isEmpty() ? QString()
                                          : QStringLiteral("<img alt=\"\" style=\"width:100%;border-radius:8px;margin:4px 0 14px\" src=\"") +
                                                e(call.imageUrl(cover)) + QStringLiteral("\">");
  // Only the first 16 characters of the stored creation time are shown.
  const QString body = QStringLiteral("<div class=\"card\" style=\"padding:20px 18px\"><h1 style=\"font-size:21px;"
                                      "margin:0 0 8px;color:#222;line-height:1.4\">") +
                       e(news.value("title").toString()) + QStringLiteral("</h1><div class=\"muted\" style=\"margin-bottom:16px\">") +
                       u("Orvane 送油到家 · ") + e(news.value("create_time").toString().left(16)) +
                       QStringLiteral("</div>") + picture + paragraphs + QStringLiteral("</div>");
  return Pages::page(news.value("title").toString(), body);
}

QString InfoPages::signRule(const Call&) {
  const QString points = QString::number(RewardRoutes::kSignInPoints);
  const QString body =
      u("<div class=\"hero\"><h1>每日签到领积分</h1><p>每天签到一次，积分兑换好礼</p></div>"
        "<div class=\"card\"><h3>签到规则</h3><ol class=\"rules\">") +
      u("<li>每天可签到一次，每次签到获得") + points + u("积分。</li>") +
      u("<li>签到以自然日计算，次日零点后可再次签到。</li>"
        "<li>签到记录和累计签到天数可在签到页查看。</li>"
        "<li>积分可在积分商城兑换洗车券、玻璃水等礼品。</li>"
        "<li>金豆可按1:1兑换为积分。</li></ol></div>"
        "<div class=\"card\"><h3>积分获取方式</h3>") +
      QStringLiteral("<div class=\"row\"><span>") + u("每日签到") + QStringLiteral("</span><b class=\"accent\">+") + points +
      QStringLiteral("</b></div><div class=\"row\"><span>") + u("金豆兑换") +
      QStringLiteral("</span><b class=\"accent\">1:1</b></div><div class=\"row\"><span>") + u("邀请好友") +
      QStringLiteral("</span><b class=\"accent\">+") + QString::number(AccountRoutes::kInviteBeans) + u(" 金豆") +
      QStringLiteral("</b></div></div>");
  return Pages::page(u("签到规则"), body);
}

QString InfoPages::turntable(const Call& call) {
  Database& db = call.context().db;
  const QJsonObject user = Users::find(db, call.text("user_code"));
  // The count comes from the current price row, so every known user sees the same value; an
  // unknown user gets 0, and the count is not shown at all.
  const qint64 turns = user.isEmpty() ? 0 : Price::current(db).value("free_turntables").toInteger();
  static const char* const kPrizes[] = {"50金豆", "谢谢参与", "10元加油券", "20积分", "100金豆", "谢谢参与", "洗车券", "5积分"};
  static const char* const kColours[] = {"#ffd166", "#fff4e6", "#ff9f6b", "#fff4e6", "#ffd166", "#fff4e6", "#ff9f6b", "#fff4e6"};
  QString wheel = QStringLiteral("<svg viewBox=\"-160 -160 320 320\" width=\"280\" height=\"280\">"
                                 "<circle r=\"156\" fill=\"#e8452e\"/><circle r=\"142\" fill=\"#c7321f\"/>");
  for (int i = 0; i < 8; ++i) {
    // Each sector spans 45 degrees, shifted by -112.5, so sector 0 runs from -112.5 to -67.5
    // degrees and is centred on -90, straight up in SVG's downward y; its first corner is
    // 136·cos(-112.5°), 136·sin(-112.5°) = -52.0, -125.6.
    const double a0 = (i * 45 - 112.5) * M_PI / 180, a1 = ((i + 1) * 45 - 112.5) * M_PI / 180;
    wheel += QStringLiteral("<path d=\"M0 0 L%1 %2 A136 136 0 0 1 %3 %4 Z\" fill=\"%5\"/>")
                 .arg(136 * std::cos(a0), 0, 'f', 1)
                 .arg(136 * std::sin(a0), 0, 'f', 1)
                 .arg(136 * std::cos(a1), 0, 'f', 1)
                 .arg(136 * std::sin(a1), 0, 'f', 1)
                 .arg(QString::fromLatin1(kColours[i]));
    // rotate(i*45) turns label i from the top to the centre of its sector, and translate(0 -92)
    // places it 92 units out, inside the 136 radius.
    wheel += QStringLiteral("<text transform=\"rotate(%1) translate(0 -92)\" text-anchor=\"middle\" font-size=\"14\" "
                            "fill=\"#8a2b12\">")
                 .arg(i * 45) +
             e(u(kPrizes[i])) + QStringLiteral("</text>");
  }
  // Sixteen dots, one every 22.5 degrees, at radius 149, between the outer rings of radius 142 and
  // 156.
  for (int i = 0; i < 16; ++i)
    wheel += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"4\" fill=\"#ffe9a8\"/>")
                 .arg(149 * std::cos(i * M_PI / 8), 0, 'f', 1)
                 .arg(149 * std::sin(i * M_PI / 8), 0, 'f', 1);
  // The pointer triangle reaches from the hub (radius 34) up to y = -64, over sector 0.
  wheel += QStringLiteral("<path d=\"M-16 -22 L0 -64 L16 -22 Z\" fill=\"#f46521\"/><circle r=\"34\" fill=\"#f46521\"/>"
                          "<text y=\"6\" text-anchor=\"middle\" font-size=\"17\" font-weight=\"bold\" fill=\"#fff\">") +
           u("抽奖") + QStringLiteral("</text></svg>");
  QString body = QStringLiteral("<div style=\"background:linear-gradient(180deg,#ff7a45,#f46521 40%,#fbe3d2);"
                                "padding:18px 0 24px;text-align:center;color:#fff\"><div style=\"font-size:26px;"
                                "font-weight:bold;letter-spacing:2px\">") +
                 u("幸运大转盘") + QStringLiteral("</div><div style=\"opacity:.9;font-size:13px;margin-bottom:12px\">") +
                 u("金豆、积分、加油券 天天有奖") + QStringLiteral("</div>") + wheel +
                 QStringLiteral("<div style=\"margin-top:10px;display:inline-block;background:rgba(150,40,10,.55);"
                                "padding:4px 18px;border-radius:18px\">");
  if (user.isEmpty())
    body += u("登录后即可参与抽奖");
  else
    body += e(u("今日剩余免费次数：")) + QStringLiteral("<b id=\"turns\" style=\"font-size:20px\">") +
            QString::number(turns) + QStringLiteral("</b>");
  body += QStringLiteral("</div></div>") + u("<div class=\"card\"><h3>奖品设置</h3>");
  // This list is separate from kPrizes, so changing the wheel does not change it.
  const char* const prizes[][2] = {{"一等奖", "10元加油券"}, {"二等奖", "100金豆"}, {"三等奖", "洗车券"}, {"幸运奖", "50金豆 / 20积分 / 5积分"}};
  for (const auto& p : prizes)
    body += QStringLiteral("<div class=\"row\"><span>") + e(u(p[0])) + QStringLiteral("</span><b>") + e(u(p[1])) +
            QStringLiteral("</b></div>");
  body += u("</div><div class=\"card\"><h3>活动规则</h3><ol class=\"rules\"><li>每位用户每天有免费抽奖机会，次数以页面显示为准。</li>"
            "<li>金豆、积分奖励实时到账；加油券发放到“我的优惠券”。</li><li>活动最终解释权归 Orvane 送油到家所有。</li></ol></div>");
  return Pages::page(u("幸运转盘"), body);
}

}  // namespace server
