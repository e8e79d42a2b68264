#pragma once
// The places of the demo data in one table: the demo customer's common
// addresses, the places of the demo orders and the depot the tankers leave
// from. Everything the demo data puts on a map comes from here, so the whole
// set can be moved to another district by changing this table alone.
#include <QString>

#include <vector>

namespace server {

struct DemoPlace {
  const char* key;    // short stable name used by the seeding code
  const char* label;  // what the customer calls it ("家", "公司"), the address remark
  const char* addr;   // full address as the app shows it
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
  // The name of the city district the places lie in (page titles, news).
  static QString district();
};

}  // namespace server
