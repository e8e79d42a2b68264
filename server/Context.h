#pragma once
// What every route of one running server shares: the database, the clock, the
// armed faults, the request log and the image folder.
#include <QString>

#include <map>
#include <string>

#include "Clock.h"
#include "Database.h"
#include "Faults.h"
#include "RequestLog.h"

namespace server {

struct Context {
  Database db;
  Clock clock;
  Faults faults;
  RequestLog log;
  QString imageDir;  // absolute, existing
  std::map<std::string, std::string> methods;  // path -> the one method it answers; filled before serving
};

}  // namespace server
