/*
 * Registers two read operations with the router; each reads rows straight from the database,
 * adverts with their cover and link rewritten, and wraps them in a success reply.
 */
#include "HomeRoutes.h"

#include <QJsonArray>

#include "Call.h"
#include "Context.h"
#include "Reply.h"
#include "Router.h"

namespace server {

void HomeRoutes::install(Router& router) {
  router.read("phonec_queryAdvList.do", queryAdvList);
  router.read("phonec_queryTopContentList.do", queryTopContentList);
}

QJsonObject HomeRoutes::queryAdvList(const Call& call) {
  // The advert's image is sent as a full URL; a relative page link is made
  // absolute the same way.
  QJsonArray adverts;
  for (const QJsonValue& v : call.context().db.rows(
           "SELECT jump_way, title, url, cover, create_time FROM adverts ORDER BY id DESC")) {
    QJsonObject advert = v.toObject();
    advert.insert("cover", call.imageUrl(advert.value("cover").toString()));
    const QString url = advert.value("url").toString();
    if (!url.isEmpty() && !url.startsWith("http://") && !url.startsWith("https://"))
      advert.insert("url", call.baseUrl() + url);
    adverts.append(advert);
  }
  return Reply::ok(adverts, "查询成功");
}

QJsonObject HomeRoutes::queryTopContentList(const Call& call) {
  // Only rows flagged is_top = 1 are listed, highest id first.
  return Reply::ok(call.context().db.rows(
                       "SELECT code, create_time, title, is_top FROM news WHERE is_top = 1 ORDER BY id DESC"),
                   "查询成功");
}

}  // namespace server
