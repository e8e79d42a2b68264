/*
 * Builds the table of demo places once, on first use, by picking entries from the map service's
 * demo district by kind and position among that kind, and serves lookups into it by key. The depot
 * is the first pick, and at() falls back to it, so its place at the front of the list is relied
 * on.
 */
#include "DemoPlaces.h"

#include <cstring>

#include "map/DemoDistrict.h"

namespace server {

const std::vector<DemoPlace>& DemoPlaces::all() {
  using mapdata::PlaceKind;
  static const std::vector<DemoPlace> kPlaces = [] {
    const struct {
      const char* key;
      PlaceKind kind;
      size_t index;  // among the district's places of that kind
    } picks[] = {{"depot", PlaceKind::FuelStation, 0}, {"home", PlaceKind::Residential, 0},
                 {"office", PlaceKind::Office, 0},     {"parents", PlaceKind::Residential, 1},
                 {"gym", PlaceKind::Office, 2},        {"mall", PlaceKind::Mall, 2},
                 {"park", PlaceKind::Park, 1},         {"school", PlaceKind::School, 1},
                 {"hospital", PlaceKind::Hospital, 0}, {"hotel", PlaceKind::Hotel, 0},
                 {"garden", PlaceKind::Residential, 2}, {"library", PlaceKind::Office, 1}};
    std::vector<DemoPlace> out;
    for (const auto& pick : picks) {
      const std::vector<mapdata::Place> ofKind = mapdata::demoPlacesOfKind(pick.kind);
      // An index past the end of that kind's list falls back to its first place. A kind with no
      // places at all still makes at() throw.
      const mapdata::Place& p = ofKind.at(pick.index < ofKind.size() ? pick.index : 0);
      // The address is the city and district, then the place's own address, then its name.
      out.push_back({pick.key, p.name, district() + p.address + p.name, p.location.lat, p.location.lng});
    }
    return out;
  }();
  return kPlaces;
}

const DemoPlace& DemoPlaces::at(const char* key) {
  for (const DemoPlace& p : all())
    if (std::strcmp(p.key, key) == 0) return p;
  return depot();
}

const DemoPlace& DemoPlaces::depot() { return all().front(); }

std::vector<const DemoPlace*> DemoPlaces::addresses() {
  std::vector<const DemoPlace*> out;
  for (const char* key : {"parents", "gym", "mall", "office", "home"}) out.push_back(&at(key));
  return out;
}

QString DemoPlaces::district() {
  return QString::fromUtf8(mapdata::kCity) + QString::fromUtf8(mapdata::kDistrict);
}

}  // namespace server
