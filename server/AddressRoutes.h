#pragma once
// Common refuelling addresses of a customer: add, list, soft delete and change,
// each only on the customer's own addresses.
#include <QJsonObject>

namespace server {
class Call;
class Router;

class AddressRoutes {
 public:
  static void install(Router& router);
  static QJsonObject addUserAddr(const Call& call);
  static QJsonObject queryUsualAddrs(const Call& call);
  static QJsonObject delUsualAddr(const Call& call);
  static QJsonObject updateUserAddr(const Call& call);
};

}  // namespace server
