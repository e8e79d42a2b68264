/*
 * Balances are never stored: each is the sum of a customer's ledger rows, and adding to one
 * appends a row that records its source, source id and time. New customer codes are drawn at
 * random and redrawn until no users row holds them.
 */
#include "Users.h"

#include <QRandomGenerator>

#include "Database.h"

namespace server {

QString Users::newCode(Database& db) {
  static const char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";  // no I, L, O, U
  QString code;
  do {
    code = QStringLiteral("U");
    // The alphabet has exactly 32 characters, one for each value of bounded(32), so 12 draws give
    // 32^12 = 2^60 codes; a code already in users is drawn again.
    for (int i = 0; i < 12; ++i) code += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(32)]);
  } while (db.scalar("SELECT COUNT(*) FROM users WHERE code = ?", {code}) > 0);
  return code;
}

QJsonObject Users::find(Database& db, const QString& code) {
  if (code.trimmed().isEmpty()) return {};
  return db.row("SELECT * FROM users WHERE code = ?", {code});
}

QJsonObject Users::byPhone(Database& db, const QString& phone) {
  // A phone that is only whitespace gives an empty object without a query, just as a blank code
  // does in find.
  if (phone.trimmed().isEmpty()) return {};
  return db.row("SELECT * FROM users WHERE phone = ?", {phone});
}

std::int64_t Users::beans(Database& db, const QString& code) {
  // COALESCE turns the sum for a customer with no ledger rows into 0 rather than null.
  return db.scalar("SELECT COALESCE(SUM(bean), 0) FROM bean_ledger WHERE user_code = ?", {code});
}

std::int64_t Users::integral(Database& db, const QString& code) {
  return db.scalar("SELECT COALESCE(SUM(integral), 0) FROM integral_ledger WHERE user_code = ?", {code});
}

void Users::addBeans(Database& db, const QString& code, std::int64_t amount, const QString& source,
                     std::int64_t sourceId, const QString& time) {
  // No row is changed in place: the balance moves only by this new row, so a negative amount
  // lowers what beans() returns.
  db.exec("INSERT INTO bean_ledger (user_code, bean, source, source_id, create_time) VALUES (?, ?, ?, ?, ?)",
          {code, amount, source, sourceId, time});
}

void Users::addIntegral(Database& db, const QString& code, std::int64_t amount, const QString& source,
                        std::int64_t sourceId, const QString& time) {
  db.exec("INSERT INTO integral_ledger (user_code, integral, source, source_id, create_time) VALUES (?, ?, ?, ?, ?)",
          {code, amount, source, sourceId, time});
}

}  // namespace server
