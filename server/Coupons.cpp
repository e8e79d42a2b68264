/*
 * Creates coupons and finds a customer's usable one. fresh builds a grant running from midnight
 * today to the last second of the day `days` days on, and grant stores it under a newly drawn
 * code. useful looks a coupon up by owner and code, keeping it only while unused and within its
 * times.
 */
#include "Coupons.h"

#include <QRandomGenerator>

#include "Clock.h"
#include "Database.h"

namespace server {

QString Coupons::grant(Database& db, const Clock& clock, const Grant& g) {
  QString code;
  // A code is "C", the clock's milliseconds and a zero-padded draw from 0 to 999, such as
  // C1700000000000042; it is drawn again while a coupon already holds it.
  do {
    code = QStringLiteral("C%1%2")
               .arg(clock.now().toMSecsSinceEpoch())
               .arg(QRandomGenerator::global()->bounded(1000), 3, 10, QLatin1Char('0'));
  } while (db.scalar("SELECT COUNT(*) FROM coupons WHERE code = ?", {code}) > 0);
  db.exec(
      "INSERT INTO coupons (code, user_code, title, amount, logo_url, begin_time, end_time, state, create_time) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {code, g.userCode, g.title, g.amount, g.logo, g.beginTime, g.endTime, std::int64_t(g.state),
       clock.nowTenths()});
  return code;
}

Coupons::Grant Coupons::fresh(const Clock& clock, const QString& userCode, const QString& title,
                              std::int64_t amount, int days) {
  const QDateTime now = clock.now();
  const QDateTime begin = Clock::at(now.date(), QTime(0, 0));
  // With days = 0 the coupon ends at 23:59:59 today; with days = 7 it ends at 23:59:59 a week
  // later.
  const QDateTime end = Clock::at(now.date().addDays(days), QTime(23, 59, 59));
  // The fuel logo with its transparent corners, like the other coupons' logos.
  return Grant{userCode, title, amount, QStringLiteral("coupon_fuel.png"), Clock::tenths(begin), Clock::tenths(end), 0};
}

QJsonObject Coupons::useful(Database& db, const Clock& clock, const QString& userCode, const QString& code) {
  const QString now = clock.nowTenths();
  // The times are compared as text, which orders as time does because they share the fixed-width
  // layout.
  return db.row(
      "SELECT * FROM coupons WHERE user_code = ? AND code = ? AND state = 0 AND begin_time <= ? AND end_time >= ?",
      {userCode, code, now, now});
}

}  // namespace server
