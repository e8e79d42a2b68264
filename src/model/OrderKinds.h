#pragma once
// What an order is, as numbers on the wire ("0", "1", …) and as types here:
// its type, its discount and its state. A number the app does not know keeps
// its value (the enums are qint64 underneath), so nothing read is lost.

#include <QString>

// Refuel now or at a booked time.
enum class OrderType : qint64 { Now = 0, Booked = 1 };

// How an order is made cheaper.
enum class DiscountType : qint64 { None = 0, Coupon = 1, GoldBeans = 2, Sale = 3 };

// Where an order stands: placed, accepted by a driver, on its way, delivered
// and paid (to rate), rated, cancelled (by the customer or the service).
enum class OrderState : qint64 { Placed = 0, Accepted = 1, OnTheWay = 2, Delivered = 3, Rated = 4, Cancelled = 6 };

// The number a kind is sent as, in decimal ("0" for OrderType::Now).
template <class Kind>
QString wireText(Kind kind) {
  return QString::number(static_cast<qint64>(kind));
}
