#pragma once
// Login, registration with an SMS code, password change and the SMS code
// itself. Passwords are the MD5 texts the app sends (32 hex digits); only a
// salted slow hash of them is stored, and none is ever sent back ("pwd" in
// replies is always empty). Guessing is limited: a code stands kSmsTries wrong tries; a
// customer's password, checked by the login and the password change alike,
// kLoginTries wrong ones in a row from one peer address before checks of that
// customer from that address are refused for kLoginLock seconds (other
// addresses go on: a stranger cannot lock the customer out); a right one
// starts that address's count again. Password checks from one peer address
// are limited in rate (Options::logins); the slow password hashes run on the
// context's hash pool, outside any transaction.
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
  static constexpr int kSmsTries = 5;
  static constexpr int kLoginTries = 10;
  static constexpr int kLoginLock = 15 * 60;
  static constexpr const char* kLockedInfo = "密码错误次数过多，请15分钟后再试";
  static constexpr const char* kTooManyLogins = "登录过于频繁，请稍后再试";
};

}  // namespace server
