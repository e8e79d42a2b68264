/*
 * Reads the single price row (id 1) and picks the per-litre price for a moment: the sale price
 * when its window covers that moment and the sale price is positive, otherwise now_price.
 */
#include "Price.h"

#include "Clock.h"
#include "Database.h"

namespace server {

QJsonObject Price::current(Database& db) { return db.row("SELECT * FROM price WHERE id = 1"); }

bool Price::saleApplies(const QJsonObject& price, const QDateTime& at) {
  // A sale price of 0 or a missing one never applies, even inside valid dates.
  if (price.value("sale_price").toDouble() <= 0) return false;
  const QDate start = QDate::fromString(price.value("sale_start_date").toString(), "yyyy-MM-dd");
  const QDate end = QDate::fromString(price.value("sale_end_date").toString(), "yyyy-MM-dd");
  if (!start.isValid() || !end.isValid()) return false;
  // Both ends are inclusive, so a window whose start and end are the same date covers that whole
  // day.
  return Clock::at(start, QTime(0, 0, 0)) <= at && at <= Clock::at(end, QTime(23, 59, 59));
}

double Price::perLitre(const QJsonObject& price, const QDateTime& at) {
  return saleApplies(price, at) ? price.value("sale_price").toDouble() : price.value("now_price").toDouble();
}

}  // namespace server
