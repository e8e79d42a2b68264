#pragma once
// The service's notion of now: real time plus an offset that the admin surface
// can move (tests of "another day" or "ten minutes later"), always in China
// time (UTC+8) whatever the host's time zone: the service's business day,
// booked times and every time text it stores or sends.
#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstdint>

namespace server {

class Clock {
 public:
  static constexpr int kUtcOffset = 8 * 3600;

  QDateTime now() const {
    return QDateTime::currentDateTimeUtc().addSecs(offset_.load()).toOffsetFromUtc(kUtcOffset);
  }
  // A date and time of the service's day (China time).
  static QDateTime at(const QDate& date, const QTime& time) {
    return QDateTime(date, time, Qt::OffsetFromUTC, kUtcOffset);
  }
  // "yyyy-MM-dd HH:mm" as a time of the service's day; invalid when malformed.
  static QDateTime parseMinute(const QString& text) {
    const QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    return local.isValid() ? at(local.date(), local.time()) : QDateTime();
  }
  std::int64_t nowSecs() const { return now().toSecsSinceEpoch(); }
  void setOffset(std::int64_t seconds) { offset_.store(seconds); }
  std::int64_t offset() const { return offset_.load(); }

  // "yyyy-MM-dd HH:mm:ss" (orders, sign-ins).
  static QString text(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
  // "yyyy-MM-dd HH:mm:ss.S" with tenths of a second (coupons, ratings, ledgers).
  static QString tenths(const QDateTime& t) {
    return text(t) + QLatin1Char('.') + QString::number(t.time().msec() / 100);
  }
  QString nowText() const { return text(now()); }
  QString nowTenths() const { return tenths(now()); }

 private:
  std::atomic<std::int64_t> offset_{0};
};

}  // namespace server
