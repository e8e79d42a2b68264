#pragma once
// Today's fuel price (one row) and its optional sale window: the sale price
// applies from the start date at 00:00:00 to the end date at 23:59:59, and only
// when it is above 0.
#include <QDateTime>
#include <QJsonObject>

namespace server {
class Database;

class Price {
 public:
  static QJsonObject current(Database& db);
  static bool saleApplies(const QJsonObject& price, const QDateTime& at);
  // The price per litre an order placed for `at` pays.
  static double perLitre(const QJsonObject& price, const QDateTime& at);
};

}  // namespace server
