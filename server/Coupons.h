#pragma once
// Coupon rules shared by the coupon routes, registration, orders and the admin
// surface. States: 0 unused, 1 used, 3 expired. An unused coupon whose end has
// passed counts as expired; "useful" means unused and valid at this moment.
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace server {
class Database;
class Clock;

class Coupons {
 public:
  struct Grant {
    QString userCode;
    QString title;
    std::int64_t amount = 0;  // hundredths of a yuan
    QString logo;             // bare image file name
    QString beginTime;        // "yyyy-MM-dd HH:mm:ss.S"
    QString endTime;
    int state = 0;
  };
  // Inserts the coupon and returns its new code.
  static QString grant(Database& db, const Clock& clock, const Grant& grant);
  // A grant valid from now for `days` days.
  static Grant fresh(const Clock& clock, const QString& userCode, const QString& title, std::int64_t amount,
                     int days);
  // The user's coupon by code if it is useful now, else an empty object.
  static QJsonObject useful(Database& db, const Clock& clock, const QString& userCode, const QString& code);
};

}  // namespace server
