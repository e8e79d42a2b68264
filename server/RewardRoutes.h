#pragma once
// Gold beans and points: balances (sums of the two ledgers), the ledgers page by
// page, the exchange of beans for points (one bean for one point) and its
// history, and the daily sign-in (once per calendar day).
#include <QJsonObject>

namespace server {
class Call;
class Router;

class RewardRoutes {
 public:
  static void install(Router& router);

  static QJsonObject getBeanIntegral(const Call& call);
  static QJsonObject queryBeanDetail(const Call& call);
  static QJsonObject queryIntegralDetail(const Call& call);
  static QJsonObject exchangeIntegralBean(const Call& call);
  static QJsonObject exchangeBeanList(const Call& call);
  static QJsonObject querySignInfo(const Call& call);
  static QJsonObject signIn(const Call& call);

  static constexpr int kSignInPoints = 5;
};

}  // namespace server
