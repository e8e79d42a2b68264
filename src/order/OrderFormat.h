#pragma once
// How order cards write an order's values: times without the year (and
// without seconds where only the minute matters), amounts in yuan from
// hundredths, litres, the placeholder of a missing name or number, and the
// check and "tel:" link of a number before it is dialled.

#include <QString>
#include <QUrl>

#include "model/OrderKinds.h"

class OrderFormat {
 public:
  OrderFormat() = delete;

  // A time of 12 characters or more without its first 5 ("2017-05-03 12:30:45"
  // -> "05-03 12:30:45"); a shorter one, an empty one included, as it is.
  static QString shortTime(const QString& time);
  // The same, also without the last 3 characters ("05-03 12:30"): acceptance,
  // refuel, payment and closing times.
  static QString shortMinute(const QString& time);

  // "¥123.45" from 12345 hundredths of a yuan.
  static QString yuan(double hundredths);
  // "20.00L".
  static QString litres(double litres);

  // The image of the order-kind mark: "qd_now" for a refuel now, "qd_book"
  // for any other type.
  static QString markName(OrderType orderType) {
    return orderType == OrderType::Now ? QStringLiteral("qd_now") : QStringLiteral("qd_book");
  }

  // What a card shows for a missing name or number.
  static QString unassigned() { return QStringLiteral("未指派"); }
  // `text`, or "未指派" when it is null or blank.
  static QString orUnassigned(const QString& text);

  // A number that may be dialled: something besides blanks, and only digits,
  // "+", "-" and spaces.
  static bool isDiallable(const QString& phone);
  // "tel:" followed by the number escaped by the query rule of server
  // requests; an empty URL for a number that may not be dialled.
  static QUrl telUrl(const QString& phone);
};
