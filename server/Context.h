#pragma once
// What every route of one running server shares: the database, the clock, the
// armed faults, the request log, the image folder, the pool of threads that
// compute password hashes and the limit of logins per peer address.
#include <QString>

#include <map>
#include <string>

#include "Clock.h"
#include "Database.h"
#include "Faults.h"
#include "HashPool.h"
#include "RateLimiter.h"
#include "RequestLog.h"

namespace server {

struct Context {
  Database db;
  Clock clock;
  Faults faults;
  RequestLog log;
  QString imageDir;  // absolute, existing
  HashPool hashes;
  RateLimiter logins;
  std::map<std::string, std::string> methods;  // path -> the one method it answers; filled before serving
};

}  // namespace server
