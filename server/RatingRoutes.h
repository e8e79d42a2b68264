#pragma once
// Ratings: one per order, only for the customer's own delivered order (state 3,
// which then becomes 4); one order's rating; the public feed of all ratings.
#include <QJsonObject>

namespace server {
class Call;
class Router;

class RatingRoutes {
 public:
  static void install(Router& router);
  static QJsonObject updateOrderRates(const Call& call);
  static QJsonObject getOrderAppraise(const Call& call);
  static QJsonObject queryAllOrderAppraise(const Call& call);
};

}  // namespace server
