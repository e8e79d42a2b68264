/*
 * Picks the price per litre for a given moment: isOnSaleAt checks the sale price and window, and
 * priceAt chooses sale_price or now_price from that answer.
 */
#include "model/OilPriceModel.h"

OilPriceModel::~OilPriceModel() = default;

bool OilPriceModel::isOnSaleAt(const QDateTime& at) const {
  // Written as !(x > 0), so a NaN sale price also means no sale.
  if (!(sale_price > 0)) return false;
  const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
  const QDateTime start = QDateTime::fromString(sale_start_date + QStringLiteral(" 00:00:00"), format);
  const QDateTime end = QDateTime::fromString(sale_end_date + QStringLiteral(" 23:59:59"), format);
  const qint64 second = at.toSecsSinceEpoch();
  return (!start.isValid() || start.toSecsSinceEpoch() <= second) && end.isValid() && second <= end.toSecsSinceEpoch();
}

float OilPriceModel::priceAt(const QDateTime& at) const { return isOnSaleAt(at) ? sale_price : now_price; }
