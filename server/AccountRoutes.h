#pragma once
// Login, registration with an SMS code, password change and the SMS code
// itself. Passwords are the MD5 texts the app sends; they are stored as they
// come and never sent back ("pwd" in replies is always empty).
#include <QJsonObject>

namespace server {
class Call;
class Router;

class AccountRoutes {
 public:
  static void install(Router& router);

  static QJsonObject login(const Call& call);
  static QJsonObject registerUser(const Call& call);
  static QJsonObject resetPwd(const Call& call);
  static QJsonObject sendMsg(const Call& call);

  static constexpr int kSmsInterval = 60;     // seconds between two codes to one phone
  static constexpr int kSmsLifetime = 600;    // seconds a code stays valid
  static constexpr int kRegisterBeans = 30;   // gift of a new customer
  static constexpr int kInviteBeans = 20;     // gift of the customer who invited him
};

}  // namespace server
