#include "ListQueries.h"

namespace server {
namespace {

constexpr const char* kOrderColumns =
    "cash_total, remark, state, bean_total, addr, order_time, longitude, latitude, card_total, order_total, code, "
    "oil_liter, oil_price, driver_code, driver_name, car_num, driver_phone, taking_time, oil_time, trade_type, "
    "default_name, default_phone, pay_time, order_type, discount_type, close_identity, close_time";

constexpr const char* kCouponColumns = "SELECT create_time, begin_time, end_time, title, code, logo_url FROM coupons ";

// One page of `from` (rows kept by `where`, which may be empty), newest first
// by `key`. The subquery gives the key of the page's first row: it reads the
// same rows in the same order, so the offset counts exactly what the plain
// OFFSET would skip, but it asks for the key alone, which an index of the
// list holds, so it walks index entries and never the rows themselves. A page
// past the end has no first row: the subquery gives NULL and no row matches.
QByteArray paged(const char* columns, const char* from, const char* where, const char* key) {
  const QByteArray filter = where[0] ? QByteArray(" WHERE ") + where : QByteArray();
  const QByteArray also = where[0] ? QByteArray(where) + " AND " : QByteArray();
  return QByteArray("SELECT ") + columns + " FROM " + from + " WHERE " + also + key + " <= (SELECT " + key +
         " FROM " + from + filter + " ORDER BY " + key + " DESC LIMIT 1 OFFSET ?) ORDER BY " + key +
         " DESC LIMIT ?";
}

}  // namespace

QByteArray ListQueries::orders(const QString& state) {
  // In progress: the partial index of open orders holds exactly these.
  if (state == "-1") return paged(kOrderColumns, "orders", "user_code = ? AND state IN (0, 1, 2)", "id");
  if (state == "3") return paged(kOrderColumns, "orders", "user_code = ? AND state = 3", "id");
  if (state == "4") return paged(kOrderColumns, "orders", "user_code = ? AND state = 4", "id");
  if (state == "6") return paged(kOrderColumns, "orders", "user_code = ? AND state = 6", "id");
  return {};
}

QByteArray ListQueries::feed() {
  // A rating whose author is unknown is not in the feed, so the page start
  // is counted over the same join.
  return paged(
      "r.notes, r.create_time, r.global_service, r.oils_service, r.send_service, r.pic_name1, r.pic_name2, "
      "r.pic_name3, u.cover, u.person_name",
      "ratings r JOIN users u ON u.code = r.user_code", "", "r.id");
}

QByteArray ListQueries::beanLedger() {
  return paged("user_code AS main_code, create_time, id AS bead_id, source, source_id, bean", "bean_ledger",
               "user_code = ?", "id");
}

QByteArray ListQueries::integralLedger() {
  return paged("user_code AS main_code, create_time, id AS integral_id, source, source_id, integral",
               "integral_ledger", "user_code = ?", "id");
}

QByteArray ListQueries::exchanges() {
  return paged("create_time, integral, bean", "exchanges", "user_code = ?", "id");
}

QByteArray ListQueries::signIns() {
  return paged("user_code AS main_code, create_time, integral", "signins", "user_code = ?", "id");
}

QByteArray ListQueries::coupons(const QString& state) {
  QByteArray sql = kCouponColumns;
  if (state == "0") sql += "WHERE user_code = ? AND state = 0 AND end_time >= ? ";
  else if (state == "1") sql += "WHERE user_code = ? AND state = 1 ";
  else if (state == "3") sql += "WHERE user_code = ? AND (state = 3 OR (state = 0 AND end_time < ?)) ";
  else return {};
  return sql + "ORDER BY id DESC";
}

QByteArray ListQueries::usefulCoupons() {
  return QByteArray(kCouponColumns) +
         "WHERE user_code = ? AND state = 0 AND begin_time <= ? AND end_time >= ? ORDER BY id DESC";
}

std::vector<Database::Value> ListQueries::pageArgs(const std::vector<Database::Value>& filter, int page,
                                                   int pageSize) {
  std::vector<Database::Value> args = filter;
  args.insert(args.end(), filter.begin(), filter.end());
  args.emplace_back(static_cast<std::int64_t>(page - 1) * pageSize);
  args.emplace_back(static_cast<std::int64_t>(pageSize));
  return args;
}

std::vector<std::pair<QString, QByteArray>> ListQueries::all() {
  std::vector<std::pair<QString, QByteArray>> out;
  for (const char* state : {"-1", "3", "4", "6"}) out.emplace_back(QStringLiteral("orders %1").arg(state), orders(state));
  out.emplace_back("feed", feed());
  out.emplace_back("bean ledger", beanLedger());
  out.emplace_back("integral ledger", integralLedger());
  out.emplace_back("exchanges", exchanges());
  out.emplace_back("sign-ins", signIns());
  for (const char* state : {"0", "1", "3"}) out.emplace_back(QStringLiteral("coupons %1").arg(state), coupons(state));
  out.emplace_back("useful coupons", usefulCoupons());
  return out;
}

}  // namespace server
