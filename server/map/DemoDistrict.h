#pragma once
// The demo district behind the map service: a piece of Hangzhou's Xihu
// district with a street grid of named roads, the north shore of the West
// Lake, a river, parks, and about 150 places (fuel stations, residential
// compounds, office towers, malls, schools, hospitals, hotels, parks).
//
// The data is built once, on first use, and never changes; every function
// here may be called from any thread. Other parts of the server (demo
// addresses, orders, drivers) take their places from demoPlaces().
#include <QPointF>
#include <QString>
#include <QVector>

#include <vector>

namespace server::mapdata {

struct LatLng {
  double lat = 0;
  double lng = 0;
};

enum class PlaceKind { FuelStation, Residential, Office, Mall, School, Hospital, Hotel, Park };

struct Place {
  QString id;         // "B0FFH" + six digits, unique
  QString name;
  PlaceKind kind = PlaceKind::Office;
  QString typeName;   // e.g. "汽车服务;加油站;中国石化"
  QString typecode;   // six digits
  QString road;       // the road it stands on
  QString address;    // road and house number, e.g. "文三路259号"
  QString township;   // e.g. "西溪街道"
  LatLng location;
};

struct Road {
  QString name;
  bool major = false;
  std::vector<LatLng> points;  // a polyline
};

struct Area {
  enum Kind { Water, Green, Campus };
  Kind kind = Green;
  QString name;
  std::vector<LatLng> outline;  // a closed polygon
};

struct River {
  QString name;
  double widthMeters = 30;
  std::vector<LatLng> points;
};

// Administrative names shared by every place of the district.
inline constexpr const char* kProvince = "浙江省";
inline constexpr const char* kCity = "杭州市";
inline constexpr const char* kDistrict = "西湖区";
inline constexpr const char* kAdcode = "330106";
inline constexpr const char* kCitycode = "0571";

// The district's bounding box (south-west, north-east corners).
LatLng southWest();
LatLng northEast();
LatLng centre();

const std::vector<Place>& demoPlaces();
std::vector<Place> demoPlacesOfKind(PlaceKind kind);
const std::vector<Road>& roads();
const std::vector<Area>& areas();
const std::vector<River>& rivers();

// "浙江省杭州市西湖区" + township + address + name, the form a reverse
// geocode answers and the demo addresses use.
QString fullAddress(const Place& place);
// The township ("街道") a point of the district lies in.
QString townshipAt(const LatLng& point);
// Great-circle distance in metres.
double distanceMeters(const LatLng& a, const LatLng& b);

}  // namespace server::mapdata
