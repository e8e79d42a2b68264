#pragma once
// The home page's adverts and top news (whole lists, newest first).
#include <QJsonObject>

namespace server {
class Call;
class Router;

class HomeRoutes {
 public:
  static void install(Router& router);
  static QJsonObject queryAdvList(const Call& call);
  static QJsonObject queryTopContentList(const Call& call);
};

}  // namespace server
