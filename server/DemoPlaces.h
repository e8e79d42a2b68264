#pragma once
// The places of the demo data in one table: the demo customer's common
// addresses, the places of the demo orders and the depot the tankers leave
// from. Everything the demo data puts on a map comes from here; the places are
// taken from the map service's demo district, so orders and addresses lie on
// its tiles and answer its searches.
#include <QString>

#include <vector>

namespace server {

struct DemoPlace {
  const char* key;  // short stable name used by the seeding code
  QString name;     // the place's own name
  QString addr;     // full address as the app shows it
  double lat;
  double lng;
};

class DemoPlaces {
 public:
  static const std::vector<DemoPlace>& all();
  // The place with `key`; the depot when the key is unknown.
  static const DemoPlace& at(const char* key);
  // Where the tankers start from.
  static const DemoPlace& depot();
  // The five common addresses of the demo customer, in the order they were saved.
  static std::vector<const DemoPlace*> addresses();
  // The city and district the places lie in ("杭州市西湖区"), the start of every address.
  static QString district();
};

}  // namespace server
