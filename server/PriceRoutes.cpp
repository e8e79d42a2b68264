/*
 * Exposes today's price over two read routes that return the same selected price columns; the
 * second first requires that user_code names an existing customer.
 */
#include "PriceRoutes.h"

#include "Call.h"
#include "Context.h"
#include "Price.h"
#include "Reply.h"
#include "Router.h"
#include "Users.h"

namespace server {
namespace {

// Copies only these columns of the price row, so other columns such as id are never sent.
QJsonObject priceData(Database& db) {
  const QJsonObject p = Price::current(db);
  return QJsonObject{
      {"sale_price", p.value("sale_price")},
      {"market_price", p.value("market_price")},
      {"create_time", p.value("create_time")},
      {"now_price", p.value("now_price")},
      {"code", p.value("code")},
      {"sale_start_date", p.value("sale_start_date")},
      {"sale_end_date", p.value("sale_end_date")},
      {"free_turntables", p.value("free_turntables")},
  };
}

}  // namespace

void PriceRoutes::install(Router& router) {
  router.read("phonec_getOilPrice.do", getOilPrice);
  router.read("phonec_getOilPrice2.do", getOilPriceForUser);
}

QJsonObject PriceRoutes::getOilPrice(const Call& call) { return Reply::ok(priceData(call.context().db), "查询成功"); }

QJsonObject PriceRoutes::getOilPriceForUser(const Call& call) {
  Database& db = call.context().db;
  // An unknown user_code is refused with "用户不存在" before the price row is read.
  if (Users::find(db, call.text("user_code")).isEmpty()) return Reply::refuse("用户不存在");
  return Reply::ok(priceData(db), "查询成功");
}

}  // namespace server
