#pragma once
// The service's information pages: a news item, the sign-in rules and the lucky
// wheel with the customer's free turns.
#include <QString>

namespace server {
class Call;

class InfoPages {
 public:
  static QString news(const Call& call);
  static QString signRule(const Call& call);
  static QString turntable(const Call& call);
};

}  // namespace server
