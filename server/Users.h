#pragma once
// Customer look-ups and the two ledgers whose sums are a customer's balances.
// Callers hold the database guard.
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace server {
class Database;

class Users {
 public:
  // A new customer's code: "U" and 12 random letters and digits, so that no
  // customer's code can be guessed from another's.
  static QString newCode(Database& db);
  // The customer's row, or an empty object for an unknown or blank code.
  static QJsonObject find(Database& db, const QString& code);
  static QJsonObject byPhone(Database& db, const QString& phone);
  static std::int64_t beans(Database& db, const QString& code);
  static std::int64_t integral(Database& db, const QString& code);
  static void addBeans(Database& db, const QString& code, std::int64_t amount, const QString& source,
                       std::int64_t sourceId, const QString& time);
  static void addIntegral(Database& db, const QString& code, std::int64_t amount, const QString& source,
                          std::int64_t sourceId, const QString& time);
};

}  // namespace server
