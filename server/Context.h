#pragma once
// What every route of one running server shares: the database, the clock, the
// armed faults, the request log, the image folder, the pool of threads that
// compute password hashes, the limits per peer address of password checks and
// of rating photos for wrong order codes, and the wrong passwords counted per
// customer and address.
#include <QString>

#include <map>
#include <string>

#include "AccountRoutes.h"
#include "Clock.h"
#include "Database.h"
#include "Faults.h"
#include "HashPool.h"
#include "RateLimiter.h"
#include "RequestLog.h"
#include "WrongPasswords.h"

namespace server {

struct Context {
  Database db;
  Clock clock;
  Faults faults;
  RequestLog log;
  QString imageDir;  // absolute, existing
  HashPool hashes;
  RateLimiter logins;       // password checks: logins and password changes
  RateLimiter photoMisses;  // rating photos for orders with no fresh rating
  WrongPasswords wrongPasswords{AccountRoutes::kLoginTries, AccountRoutes::kLoginLock};
  std::map<std::string, std::string> methods;  // path -> the one method it answers; filled before serving
};

}  // namespace server
