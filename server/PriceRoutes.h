#pragma once
// Today's fuel price, for everyone and for a logged-in customer.
#include <QJsonObject>

namespace server {
class Call;
class Router;

class PriceRoutes {
 public:
  static void install(Router& router);
  static QJsonObject getOilPrice(const Call& call);
  static QJsonObject getOilPriceForUser(const Call& call);
};

}  // namespace server
