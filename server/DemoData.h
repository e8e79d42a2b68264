#pragma once
// The basic demo content of a new database and its images (DemoImages.h).
// The full demo (DemoShowcase.h) builds on it.
//   Demo customer: code U1001, phone 13800000000, password 123456 (stored as its
//   MD5 e10adc3949ba59abbe56e057f20f883e), 100 gold beans, two coupons.
//   Raters with public ratings: U1002 (13800000001), U1003 (13800000002), same password.
//   Drivers D001, D002. Price 6.50 (market 7.20), no sale.
//   Three adverts, five news items N001..N005.
#include <QString>

namespace server {
class Database;
class Clock;

class DemoData {
 public:
  static constexpr const char* kUserCode = "U1001";
  static constexpr const char* kPhone = "13800000000";
  static constexpr const char* kPassword = "123456";
  static constexpr const char* kPasswordMd5 = "e10adc3949ba59abbe56e057f20f883e";

  static bool fill(Database& db, const Clock& clock);
  // Writes the demo images that are missing from `imageDir`.
  static bool writeImages(const QString& imageDir);
};

}  // namespace server
