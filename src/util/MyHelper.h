#pragma once
// The process-wide comment flag and the display names of payment ways and
// discount types. Main thread only.

#include <QString>

#include "model/OrderKinds.h"

class MyHelper {
 public:
  MyHelper() = delete;

  // "1" while the public rating feed is built, "0" for the customer's own
  // rating; null until first set.
  static void setCommentFlag(const QString& flag);
  static QString getCommentFlag();

  static QString getPayWay(const QString& payWay);
  static QString getDiscountType(DiscountType type);
};
