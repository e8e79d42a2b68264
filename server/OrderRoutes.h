#pragma once
// Refuel orders: placing (the client's order code is unique per customer and a
// repeated code is answered as success without a second order), the lists by
// state and cancelling. States: 0 placed, 1 accepted, 2 on its way, 3 delivered
// and paid (to rate), 4 rated, 6 cancelled (close_identity 0 by the customer,
// 1 by the service).
#include <QJsonObject>
#include <QString>

namespace server {
class Call;
class Router;
struct Context;

class OrderRoutes {
 public:
  static void install(Router& router);

  static QJsonObject preOrder(const Call& call);
  static QJsonObject queryUserOrder(const Call& call);
  static QJsonObject closeOrder(const Call& call);

  struct Advance {
    int state = 0;
    QString driverCode;    // empty: the first driver
    double liters = 20.0;  // litres delivered when the order reaches state 3
    QString tradeType = QStringLiteral("MICROPAY");
  };
  // Moves an order forward (or to 6) as the service would, filling the driver,
  // times, litres and totals that the new state needs. Returns an error text,
  // empty on success. The caller holds the database guard.
  static QString advance(Context& ctx, const QJsonObject& order, const Advance& to);

  static constexpr const char* kDefaultName = "客服专员";
  static constexpr const char* kDefaultPhone = "4008123456";
};

}  // namespace server
