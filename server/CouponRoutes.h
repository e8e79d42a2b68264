#pragma once
// The customer's coupons by state and the ones usable now (whole lists,
// newest first).
#include <QJsonObject>

namespace server {
class Call;
class Router;

class CouponRoutes {
 public:
  static void install(Router& router);
  static QJsonObject queryOwncards(const Call& call);
  static QJsonObject queryOwncardsUseful(const Call& call);
};

}  // namespace server
