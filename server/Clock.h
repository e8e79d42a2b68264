#pragma once
// The service's notion of now: real local time plus an offset that the admin
// surface can move (tests of "another day" or "ten minutes later").
#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstdint>

namespace server {

class Clock {
 public:
  QDateTime now() const { return QDateTime::currentDateTime().addSecs(offset_.load()); }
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
