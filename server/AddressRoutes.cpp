/*
 * Answers the app's address calls. Each handler finds the customer by "user_code" and refuses if
 * he is unknown. Adding and changing also check the place and remark before writing the addresses
 * table. Deleting only sets isdel, and delete and change reach a row only through ownAddress, so
 * they touch just the customer's rows with isdel 0. The list is registered with router.read, the
 * three changing calls with router.get.
 */
#include "AddressRoutes.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

#include "Call.h"
#include "Check.h"
#include "Context.h"
#include "Reply.h"
#include "Router.h"
#include "Users.h"

namespace server {
namespace {

struct Place {
  double lat = 0;
  double lng = 0;
  QString addr;
};

// Empty when lat or lng fails Check's range test, when both are zero, or when addr is blank or
// fails plainText within kAddrMax.
std::optional<Place> readPlace(const Call& call) {
  Place place;
  place.addr = call.text("addr");
  if (!Check::latitude(call.text("lat"), &place.lat) || !Check::longitude(call.text("lng"), &place.lng))
    return std::nullopt;
  // A point at exactly 0, 0 passes the range checks but is refused like a missing place.
  if (place.lat == 0 && place.lng == 0) return std::nullopt;
  if (place.addr.trimmed().isEmpty() || !Check::plainText(place.addr, Check::kAddrMax)) return std::nullopt;
  return place;
}

bool validRemark(const Call& call) { return Check::plainText(call.text("remark"), Check::kRemarkMax); }

// The customer's own, not deleted address with the id given as text.
QJsonObject ownAddress(Database& db, const QString& userCode, const QString& idText) {
  // At most 18 digits keep toLongLong from overflowing: 999…9 (18 nines) is below 2^63 ≈ 9.22e18.
  // Signs, spaces and empty text fail and answer empty, like an unknown id.
  static const QRegularExpression kId(QStringLiteral("^[0-9]{1,18}$"));
  if (!kId.match(idText).hasMatch()) return {};
  // Matching user_code keeps one customer from reaching another's address by id. With isdel = 0, a
  // deleted address looks missing.
  return db.row("SELECT * FROM addresses WHERE id = ? AND user_code = ? AND isdel = 0",
                {idText.toLongLong(), userCode});
}

}  // namespace

void AddressRoutes::install(Router& router) {
  router.get("phonec_addUserAddr.do", addUserAddr);
  router.read("phonec_queryUsualAddrs.do", queryUsualAddrs);
  router.get("phonec_delUsualAddr.do", delUsualAddr);
  router.get("phonec_updateUserAddr.do", updateUserAddr);
}

QJsonObject AddressRoutes::addUserAddr(const Call& call) {
  Context& ctx = call.context();
  const QJsonObject user = Users::find(ctx.db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const auto place = readPlace(call);
  if (!place) return Reply::refuse("请选择地址");
  if (!validRemark(call)) return Reply::refuse("备注不能超过200个字且不能含有特殊字符");
  ctx.db.exec("INSERT INTO addresses (user_code, latitude, longitude, addr, remark, create_time) VALUES (?, ?, ?, ?, ?, ?)",
              {user.value("code").toString(), place->lat, place->lng, place->addr, call.text("remark"),
               ctx.clock.nowText()});
  return Reply::ok(QJsonValue::Undefined, "添加成功");
}

QJsonObject AddressRoutes::queryUsualAddrs(const Call& call) {
  Context& ctx = call.context();
  const QJsonObject user = Users::find(ctx.db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  // Rows come newest first by id, and isdel is always 0 in them.
  return Reply::ok(ctx.db.rows("SELECT create_time, user_code, latitude, longitude, remark, id, addr, isdel "
                               "FROM addresses WHERE user_code = ? AND isdel = 0 ORDER BY id DESC",
                               {user.value("code").toString()}),
                   "查询成功");
}

QJsonObject AddressRoutes::delUsualAddr(const Call& call) {
  Context& ctx = call.context();
  const QJsonObject user = Users::find(ctx.db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const QJsonObject address = ownAddress(ctx.db, user.value("code").toString(), call.text("addr_id"));
  if (address.isEmpty()) return Reply::refuse("地址不存在");
  // The row stays but later lookups skip it, so a second delete of the same id answers 地址不存在.
  ctx.db.exec("UPDATE addresses SET isdel = 1 WHERE id = ?", {address.value("id").toInteger()});
  return Reply::ok(QJsonValue::Undefined, "删除成功");
}

QJsonObject AddressRoutes::updateUserAddr(const Call& call) {
  Context& ctx = call.context();
  const QJsonObject user = Users::find(ctx.db, call.text("user_code"));
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  // The id comes from "id" here, while the delete reads "addr_id".
  const QJsonObject address = ownAddress(ctx.db, user.value("code").toString(), call.text("id"));
  if (address.isEmpty()) return Reply::refuse("地址不存在");
  const auto place = readPlace(call);
  if (!place) return Reply::refuse("请选择地址");
  if (!validRemark(call)) return Reply::refuse("备注不能超过200个字且不能含有特殊字符");
  // user_code and create_time keep their stored values.
  ctx.db.exec("UPDATE addresses SET latitude = ?, longitude = ?, addr = ?, remark = ? WHERE id = ?",
              {place->lat, place->lng, place->addr, call.text("remark"), address.value("id").toInteger()});
  return Reply::ok(QJsonValue::Undefined, "修改成功");
}

}  // namespace server
