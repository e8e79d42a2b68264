/*
 * Serves the web pages the app opens in its web view. install binds each endpoint of a fixed table
 * to a builder function. The builder runs with a Call made from the request while the database
 * guard is held, and its HTML string is sent as UTF-8. page wraps a body in a complete document
 * with the shared style sheet. escape and notFound are helpers for the builders' values and empty
 * results.
 */
#include "Pages.h"

#include "AccountPages.h"
#include "Call.h"
#include "Context.h"
#include "InfoPages.h"
#include "Router.h"
#include "TankerPage.h"

namespace server {
namespace {

// Shared style sheet inlined into every page's style element before the page's own extraStyle, so
// a rule in extraStyle with the same selector wins over the one here.
constexpr const char* kStyle =
    "*{box-sizing:border-box}"
    "body{margin:0;font-family:'Noto Sans CJK SC','PingFang SC',sans-serif;background:#f4f5f7;color:#333;"
    "font-size:15px;line-height:1.5;-webkit-text-size-adjust:100%}"
    ".page{max-width:375px;margin:0 auto;padding-bottom:24px}"
    ".card{background:#fff;margin:12px;border-radius:12px;padding:14px 16px;box-shadow:0 1px 4px rgba(0,0,0,.05)}"
    ".card h3{margin:0 0 10px;font-size:16px;color:#222}"
    ".row{display:flex;justify-content:space-between;align-items:center;padding:9px 0;border-bottom:1px solid #f0f0f0}"
    ".row:last-child{border-bottom:0}"
    ".row span{color:#888}.row b{font-weight:normal;color:#333;text-align:right;max-width:65%}"
    ".muted{color:#999;font-size:13px}"
    ".accent{color:rgb(244,101,33)}"
    ".hero{background:linear-gradient(135deg,#ff8a3d,#f46521 55%,#e8452e);color:#fff;padding:22px 18px 26px;"
    "border-radius:0 0 22px 22px}"
    ".hero h1{margin:0;font-size:22px}.hero p{margin:4px 0 0;opacity:.9;font-size:13px}"
    ".tag{display:inline-block;font-size:12px;padding:1px 8px;border-radius:10px;background:#fff1e8;color:#f46521}"
    ".tag.gray{background:#f0f0f0;color:#999}.tag.green{background:#e8f7ee;color:#1f9d55}"
    ".tag.blue{background:#e8f0fe;color:#3a7bd5}"
    ".empty{text-align:center;color:#aaa;padding:36px 0}"
    "ol.rules{margin:0;padding-left:20px}ol.rules li{margin:6px 0;color:#555}";

}  // namespace

// toHtmlEscaped covers &, <, > and double quotes; the extra replace turns a single quote into
// &#39; too, so a value cannot close a single-quoted attribute: "O'Neil & Co" becomes "O&#39;Neil
// &amp; Co".
QString Pages::escape(const QString& text) { return text.toHtmlEscaped().replace('\'', QStringLiteral("&#39;")); }

// Only the title is escaped here; body and extraStyle go in as given, so builders must escape
// their own values before passing them.
QString Pages::page(const QString& title, const QString& body, const QString& extraStyle) {
  return QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1,maximum-scale=1\">"
                        "<meta name=\"format-detection\" content=\"telephone=no\"><title>") +
         escape(title) + QStringLiteral("</title><style>") + QString::fromLatin1(kStyle) + extraStyle +
         QStringLiteral("</style></head><body><div class=\"page\">") + body +
         QStringLiteral("</div></body></html>");
}

// The message is escaped, so a query value echoed back in it shows as text, not markup.
QString Pages::notFound(const QString& what) {
  return QStringLiteral("<div class=\"card empty\">") + escape(what) + QStringLiteral("</div>");
}

void Pages::install(Router& router) {
  using Builder = QString (*)(const Call&);
  // Endpoint name and page builder pairs; adding a page means adding a row here with a function of
  // the same signature.
  static const struct {
    const char* endpoint;
    Builder build;
  } kPages[] = {
      {"phone_toIosMapNav.do", TankerPage::build},
      {"phone_toIosTurntable.do", InfoPages::turntable},
      {"phone_toIosSignRule.do", InfoPages::signRule},
      {"phone_toIosNewsInfo.do", InfoPages::news},
      {"phone_toIosMyOrder.do", AccountPages::exchangeRecords},
      {"phone_toRechargePayCode.do", AccountPages::storedValueCard},
      {"phone_toIosInvite.do", AccountPages::invite},
      {"phone_toIosShop.do", AccountPages::shop},
  };
  // Captured by reference in every handler, so the Context must outlive the HTTP server's
  // handlers.
  Context& ctx = router.context();
  for (const auto& p : kPages) {
    const Builder build = p.build;
    // The builder pointer is copied into the lambda because the loop variable p does not outlive
    // the loop.
    router.http().Get(Router::pattern(p.endpoint), [&ctx, build](const httplib::Request& req, httplib::Response& res) {
      QString html;
      {
        // The inner block ends the guard before set_content, so the database is held only while
        // the page is built, not while it is sent.
        auto guard = ctx.db.guard();
        html = build(Call(req, ctx));
      }
      // toStdString yields UTF-8, matching the declared charset.
      res.set_content(html.toStdString(), "text/html;charset=UTF-8");
    });
  }
}

}  // namespace server
