/*
 * Builds the fixed demo district once: straight roads from the ew and ns helpers plus one curved
 * shore road, the lake, park and campus areas, a river, and the places. makePlaces draws positions
 * from a seeded generator. It puts each named place beside a road and retries while the spot lies
 * within 45 m of an earlier place or in water, then adds one place per area. Each public accessor
 * keeps its vector in a function-local static, so the first call builds it and later calls return
 * the same data. Building the places pulls in roads(), areas(), rivers() and townshipAt.
 */
#include "map/DemoDistrict.h"

#include <QStringList>

#include <cmath>
#include <cstdint>

namespace server::mapdata {
namespace {

// Bounding box of the district in degrees; onRoad numbers houses by position within it, and
// southWest, northEast and centre return its corners and middle.
constexpr double kSouth = 30.2560;
constexpr double kNorth = 30.3020;
constexpr double kWest = 120.1050;
constexpr double kEast = 120.1650;

// A straight road along one latitude, from west to east: two points, so onRoad sees a single
// segment.
Road ew(const char* name, double lat, double west, double east, bool major = false) {
  return Road{QString::fromUtf8(name), major, {{lat, west}, {lat, east}}};
}
// A straight road along one longitude, from south to north; LatLng holds latitude first, so the
// points are written {lat, lng}.
Road ns(const char* name, double lng, double south, double north, bool major = false) {
  return Road{QString::fromUtf8(name), major, {{south, lng}, {north, lng}}};
}

// Order matters: makePlaces picks the fuel-station roads by index into this vector (index 0 is
// 余杭塘路, 3 is 文三路), so inserting or reordering roads moves those stations.
std::vector<Road> makeRoads() {
  std::vector<Road> r;
  r.push_back(ew("余杭塘路", 30.2985, 120.1050, 120.1500));
  r.push_back(ew("文一路", 30.2915, 120.1050, 120.1650, true));
  r.push_back(ew("文二路", 30.2855, 120.1050, 120.1650));
  r.push_back(ew("文三路", 30.2800, 120.1050, 120.1650));
  r.push_back(ew("天目山路", 30.2740, 120.1050, 120.1650, true));
  r.push_back(ew("曙光路", 30.2680, 120.1100, 120.1650));
  // The only curved road; it runs just north of the lake polygon's upper edge, and makePlaces
  // recognises it by this name to keep all but hotels off it.
  r.push_back(Road{QString::fromUtf8("北山街"), false,
                   {{30.2606, 120.1380}, {30.2612, 120.1450}, {30.2616, 120.1500}, {30.2608, 120.1560},
                    {30.2591, 120.1620}, {30.2570, 120.1650}}});
  r.push_back(ns("古墩路", 120.1100, 30.2580, 30.3020, true));
  r.push_back(ns("丰潭路", 120.1180, 30.2680, 30.3020));
  r.push_back(ns("古翠路", 120.1250, 30.2680, 30.3020));
  r.push_back(ns("学院路", 120.1310, 30.2680, 30.3020));
  r.push_back(ns("教工路", 120.1380, 30.2606, 30.3020, true));
  r.push_back(ns("马塍路", 120.1440, 30.2680, 30.3020));
  r.push_back(ns("保俶北路", 120.1490, 30.2680, 30.3020));
  r.push_back(ns("杭大路", 120.1550, 30.2680, 30.2915));
  r.push_back(ns("环城西路", 120.1610, 30.2595, 30.3020, true));
  r.push_back(ns("黄姑山路", 120.1415, 30.2740, 30.2855));
  r.push_back(ns("万塘路", 120.1280, 30.2740, 30.2915));
  return r;
}

// The single Water area is the lake that inWater tests against; makePlaces also turns every area
// into a Park or School place.
std::vector<Area> makeAreas() {
  std::vector<Area> a;
  a.push_back(Area{Area::Water, QString::fromUtf8("西湖"),
                   {{30.2598, 120.1380}, {30.2604, 120.1450}, {30.2608, 120.1500}, {30.2600, 120.1560},
                    {30.2583, 120.1620}, {30.2540, 120.1680}, {30.2440, 120.1670}, {30.2360, 120.1600},
                    {30.2340, 120.1450}, {30.2420, 120.1370}, {30.2520, 120.1350}}});
  a.push_back(Area{Area::Green, QString::fromUtf8("杭州植物园"),
                   {{30.2672, 120.1120}, {30.2672, 120.1365}, {30.2630, 120.1368}, {30.2605, 120.1300},
                    {30.2598, 120.1200}, {30.2620, 120.1125}}});
  a.push_back(Area{Area::Green, QString::fromUtf8("宝石山"),
                   {{30.2672, 120.1392}, {30.2672, 120.1600}, {30.2640, 120.1602}, {30.2622, 120.1540},
                    {30.2624, 120.1450}, {30.2618, 120.1394}}});
  a.push_back(Area{Area::Campus, QString::fromUtf8("浙江大学玉泉校区"),
                   {{30.2734, 120.1258}, {30.2734, 120.1303}, {30.2687, 120.1303}, {30.2687, 120.1258}}});
  a.push_back(Area{Area::Green, QString::fromUtf8("黄龙体育中心"),
                   {{30.2734, 120.1387}, {30.2734, 120.1434}, {30.2687, 120.1434}, {30.2687, 120.1387}}});
  a.push_back(Area{Area::Green, QString::fromUtf8("西溪公园"),
                   {{30.2910, 120.1106}, {30.2910, 120.1175}, {30.2860, 120.1175}, {30.2860, 120.1106}}});
  return a;
}

// One river, 32 m wide, whose points run west to east with rising longitude, which the per-segment
// longitude test in inWater depends on.
std::vector<River> makeRivers() {
  return {River{QString::fromUtf8("沿山河"), 32,
                {{30.2950, 120.1050}, {30.2944, 120.1150}, {30.2958, 120.1250}, {30.2948, 120.1350},
                 {30.2956, 120.1450}, {30.2947, 120.1550}, {30.2957, 120.1650}}}};
}

// One kind of place with its type strings and its names; each space-separated name becomes exactly
// one place.
struct NameList {
  PlaceKind kind;
  const char* typeName;
  const char* typecode;
  const char* names;  // separated by spaces
};

// Deterministic numbers, so that every start builds the same district.
struct Lcg {
  std::uint32_t state;
  // One step modulo 2^32, since unsigned overflow wraps; the top 24 bits of the state divided by
  // 2^24 give a value in [0, 1).
  double next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1u << 24);
  }
};

// Declared ahead because makePlaces rejects positions in water before the definition below.
bool inWater(const LatLng& p);

// Three passes fill the list in order: fuel stations, the named lists, then the areas. Ids and the
// distance check depend on every place added before, so the order of passes and of names fixes
// each id and position.
std::vector<Place> makePlaces() {
  const std::vector<Road>& allRoads = roads();
  const NameList lists[] = {
      {PlaceKind::Residential, "商务住宅;住宅区;住宅小区", "120302",
       "翠苑一区 翠苑二区 翠苑三区 翠苑四区 文新花园 古荡新村 嘉绿苑 益乐新村 耀江文鼎苑 金都花园 府苑新村 政苑小区 "
       "庆丰新村 竞舟小区 德加公寓 西湖花园 桂花城 西城年华 枫华府第 文华苑 星洲花园 景苑小区 求是村 塘苗新村 "
       "东山弄新村 骆家庄 紫荆花园 嘉南公寓 文苑新村 双桂苑 松木场小区 马塍苑 保俶苑 杭大新村 黄姑山公寓 丰潭苑 "
       "古翠花园 万塘苑 学军公寓 教工新村 余杭塘苑 曙光新村 天目里公寓 文一家园 宝石山庄"},
      {PlaceKind::Office, "商务住宅;楼宇;商务写字楼", "120201",
       "华星科技大厦 东部软件园 数源软件园 文三数码大厦 创业大厦 浙江电子大厦 西湖国际科技大厦 黄龙时代广场 世贸中心 "
       "华星时代广场 天堂软件园 新东方大厦 浙商财富中心 西溪科创大厦 古荡湾数字中心 学院路创新中心 教工路科技园 "
       "文二金融大厦 元茂大厦 嘉华国际商务中心 天目山科技大楼 颐高创业大厦 浙江科技大厦 华门商务楼 翠苑科创中心 "
       "保俶商务中心 杭大路财富广场 万塘汇 余杭塘智谷 马塍科技大厦 文一创客中心 古墩科技大厦 丰潭数字港 "
       "环城西路商务楼 曙光大厦"},
      {PlaceKind::Mall, "购物服务;商场;购物中心", "060101",
       "颐高数码广场 物美超市(文三路店) 银泰百货(西湖店) 西城广场 华联超市(古荡店) 文鼎苑商场 世纪联华(学院路店) "
       "翠苑农贸市场 嘉绿苑农贸市场 古墩印象城 文二路美食街 欧美中心购物广场 教工路农贸市场 万塘路商业街 "
       "保俶北路便利中心"},
      {PlaceKind::School, "科教文化服务;学校;中学", "141203",
       "文三街小学 学军小学 学军中学 杭州第十四中学 保俶塔实验学校 翠苑第一小学 文一街小学 杭州市十三中学 求是小学 "
       "古荡中学 行知小学 文新小学 翠苑中学 浙江工商大学教工路校区 浙江大学西溪校区 杭州电子科技大学文一校区 "
       "保俶塔小学 丰潭中学 竞舟小学 天目山幼儿园"},
      {PlaceKind::Hospital, "医疗保健服务;综合医院;综合医院", "090101",
       "西湖区人民医院 翠苑社区卫生服务中心 古荡社区卫生服务中心 文新社区卫生服务中心 浙江省中西医结合医院 "
       "杭州口腔医院文三分院 浙大校医院 西溪街道卫生服务站 天目山医院 黄龙妇幼保健院"},
      {PlaceKind::Hotel, "住宿服务;宾馆酒店;宾馆酒店", "100100",
       "黄龙饭店 世贸君澜大饭店 如家酒店(文三路店) 汉庭酒店(学院路店) 全季酒店(文一路店) 锦江之星(古墩路店) "
       "天目山宾馆 西湖国际大酒店 维也纳酒店(教工路店) 亚朵酒店(文二路店)"},
  };

  std::vector<Place> places;
  Lcg rnd{20260614u};
  // A candidate is rejected when any place already added lies within 45 m of it.
  auto tooClose = [&](const LatLng& p) {
    for (const Place& other : places)
      if (distanceMeters(other.location, p) < 45) return true;
    return false;
  };
  // Puts place at fraction t (0 to 1) along the road, shifted to one side by side (+1 or -1), and
  // sets its road and house number. On 文三路 (30.2800, from 120.1050 to 120.1650), t = 0.5 gives
  // (30.2800, 120.1350), and side +1 adds 0.0004 to the latitude. along = round(0.5 * 300) = 150,
  // so the number is 150 * 2 + 1 = 301: 文三路301号.
  auto onRoad = [&](const Road& road, double t, int side, Place& place) {
    const LatLng a = road.points.front(), b = road.points.back();
    // A point along the whole polyline by its parameter.
    const int segs = int(road.points.size()) - 1;
    const double pos = t * segs;
    // For t = 1, pos equals segs; the clamp keeps the last segment with f = 1 instead of indexing
    // past the final point.
    const int i = std::min(segs - 1, int(pos));
    const double f = pos - i;
    const LatLng p0 = road.points[size_t(i)], p1 = road.points[size_t(i) + 1];
    LatLng p{p0.lat + (p1.lat - p0.lat) * f, p0.lng + (p1.lng - p0.lng) * f};
    // A road counts as east-west when its ends span more longitude than latitude; the offset then
    // moves north or south, otherwise east or west.
    const bool eastWest = std::abs(b.lng - a.lng) > std::abs(b.lat - a.lat);
    if (eastWest) p.lat += side * 0.00040;
    else p.lng += side * 0.00046;
    place.location = p;
    place.road = road.name;
    // House numbers grow with position across the whole district box on a 0 to 300 scale. They are
    // odd on the +1 side and even on the -1 side, and never below 1.
    const int along = eastWest ? int(std::lround((p.lng - kWest) / (kEast - kWest) * 300))
                               : int(std::lround((p.lat - kSouth) / (kNorth - kSouth) * 300));
    const int number = std::max(1, along * 2 + (side > 0 ? 1 : 2));
    place.address = road.name + QString::number(number) + QStringLiteral("号");
  };

  auto add = [&](Place place) {
    // Ids are 100000 plus 37 for each place already added, padded to six digits: the first is
    // B0FFH100000 and the second B0FFH100037. They differ because the count only grows.
    place.id = QStringLiteral("B0FFH%1").arg(100000 + int(places.size()) * 37, 6, 10, QLatin1Char('0'));
    place.township = townshipAt(place.location);
    places.push_back(std::move(place));
  };

  // Fuel stations: one on each of ten roads, named after it.
  const char* brands[] = {"中国石化", "中国石油", "中国石化", "中化石油", "中国石化", "壳牌"};
  // Indices into roads(); brand steps through the six names in turn, so the seventh station takes
  // the first brand again.
  const int fuelRoads[] = {3, 4, 7, 11, 10, 1, 9, 13, 8, 0, 15};
  int brand = 0;
  for (int index : fuelRoads) {
    const Road& road = allRoads[size_t(index)];
    Place place;
    place.kind = PlaceKind::FuelStation;
    place.typeName = QStringLiteral("汽车服务;加油站;") + QString::fromUtf8(brands[brand % 6]);
    place.typecode = QStringLiteral("010100");
    place.name = QString::fromUtf8(brands[brand % 6]) + road.name + QStringLiteral("加油站");
    ++brand;
    // Up to 40 random positions in the middle 70% of the road; when none passes both checks, the
    // last one tried is kept anyway.
    for (int attempt = 0; attempt < 40; ++attempt) {
      onRoad(road, 0.15 + 0.7 * rnd.next(), rnd.next() < 0.5 ? -1 : 1, place);
      if (!tooClose(place.location) && !inWater(place.location)) break;
    }
    add(place);
  }

  // The rest: spread over the roads (the lake-shore road only for hotels).
  int roadIndex = 0;
  for (const NameList& list : lists) {
    const QStringList names = QString::fromUtf8(list.names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& name : names) {
      Place place;
      place.kind = list.kind;
      place.name = name;
      place.typeName = QString::fromUtf8(list.typeName);
      place.typecode = QString::fromUtf8(list.typecode);
      for (int attempt = 0; attempt < 60; ++attempt) {
        // Moves 1 to 5 roads forward per attempt, wrapping round. roadIndex carries over from
        // place to place, so consecutive places land on different roads.
        roadIndex = (roadIndex + 1 + int(rnd.next() * 5)) % int(allRoads.size());
        const Road& road = allRoads[size_t(roadIndex)];
        const bool shore = road.name == QStringLiteral("北山街");
        // A non-hotel that lands on the shore road uses up an attempt and draws again; hotels
        // there always go on the +1 side, north of the road and away from the lake polygon.
        if (shore && list.kind != PlaceKind::Hotel) continue;
        // t stays between 6% and 94% of the road, away from its ends.
        onRoad(road, 0.06 + 0.88 * rnd.next(), shore ? 1 : (rnd.next() < 0.5 ? -1 : 1), place);
        if (!tooClose(place.location) && !inWater(place.location)) break;
      }
      add(place);
    }
  }

  // The large areas are places too, found at their middle.
  for (const Area& area : areas()) {
    Place place;
    place.name = area.kind == Area::Water ? QStringLiteral("西湖风景名胜区") : area.name;
    place.kind = area.kind == Area::Campus ? PlaceKind::School : PlaceKind::Park;
    place.typeName = area.kind == Area::Campus ? QStringLiteral("科教文化服务;学校;高等院校")
                                               : QStringLiteral("风景名胜;公园广场;公园");
    place.typecode = area.kind == Area::Campus ? QStringLiteral("141201") : QStringLiteral("110101");
    // The area's location is the average of its outline vertices; for the rectangular areas this
    // is their centre.
    double lat = 0, lng = 0;
    for (const LatLng& p : area.outline) {
      lat += p.lat;
      lng += p.lng;
    }
    place.location = {lat / area.outline.size(), lng / area.outline.size()};
    // The lake's place is set to a fixed point instead of its vertex average.
    if (area.kind == Area::Water) place.location = {30.2560, 120.1500};
    // The address is the nearest road's name.
    double best = 1e18;
    // The nearest road is measured to its vertices, not to the segments between them; on a tie the
    // earlier road is kept.
    for (const Road& road : allRoads) {
      for (const LatLng& p : road.points) {
        const double d = distanceMeters(p, place.location);
        if (d < best) {
          best = d;
          place.road = road.name;
        }
      }
    }
    place.address = place.road;
    add(place);
  }
  return places;
}

// Even-odd ray casting: each edge that crosses p's latitude east of p flips inside. The strict
// latitude test counts a shared vertex once and skips horizontal edges, so their division by zero
// never runs.
bool pointInPolygon(const LatLng& p, const std::vector<LatLng>& poly) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const LatLng& a = poly[i];
    const LatLng& b = poly[j];
    if ((a.lat > p.lat) != (b.lat > p.lat) &&
        p.lng < (b.lng - a.lng) * (p.lat - a.lat) / (b.lat - a.lat) + a.lng)
      inside = !inside;
  }
  return inside;
}

bool inWater(const LatLng& p) {
  for (const Area& area : areas())
    if (area.kind == Area::Water && pointInPolygon(p, area.outline)) return true;
  for (const River& river : rivers())
    for (size_t i = 0; i + 1 < river.points.size(); ++i) {
      const LatLng& a = river.points[i];
      const LatLng& b = river.points[i + 1];
      // Only a segment whose longitude range holds p is tested, which needs each segment to run
      // west to east.
      if (p.lng < a.lng || p.lng > b.lng) continue;
      const double lat = a.lat + (b.lat - a.lat) * (p.lng - a.lng) / (b.lng - a.lng);
      if (std::abs(lat - p.lat) * 111000 < river.widthMeters) return true;
    }
  return false;
}

}  // namespace

LatLng southWest() { return {kSouth, kWest}; }
LatLng northEast() { return {kNorth, kEast}; }
// The middle of the box is (30.2790, 120.1350).
LatLng centre() { return {(kSouth + kNorth) / 2, (kWest + kEast) / 2}; }

// Each accessor builds its data in a function-local static, which C++ initialises once even with
// concurrent first callers, and returns the same vector from then on.
const std::vector<Road>& roads() {
  static const std::vector<Road> all = makeRoads();
  return all;
}

const std::vector<Area>& areas() {
  static const std::vector<Area> all = makeAreas();
  return all;
}

const std::vector<River>& rivers() {
  static const std::vector<River> all = makeRivers();
  return all;
}

// Building the places calls roads(), areas(), rivers() and townshipAt, so the first call here also
// builds those.
const std::vector<Place>& demoPlaces() {
  static const std::vector<Place> all = makePlaces();
  return all;
}

// Returns copies of the matching places, in demoPlaces order.
std::vector<Place> demoPlacesOfKind(PlaceKind kind) {
  std::vector<Place> out;
  for (const Place& place : demoPlaces())
    if (place.kind == kind) out.push_back(place);
  return out;
}

QString fullAddress(const Place& place) {
  return QString::fromUtf8(kProvince) + QString::fromUtf8(kCity) + QString::fromUtf8(kDistrict) + place.township +
         place.address + place.name;
}

// Fixed lines split the district: everything south of latitude 30.2680 is one township, and north
// of it latitude 30.2855 and longitude 120.1310 divide four. (30.2800, 120.1350) lies between
// those latitudes and east of 120.1310, so it is 西溪街道.
QString townshipAt(const LatLng& p) {
  if (p.lat < 30.2680) return QStringLiteral("北山街道");
  if (p.lat >= 30.2855) return p.lng < 120.1310 ? QStringLiteral("文新街道") : QStringLiteral("翠苑街道");
  return p.lng < 120.1310 ? QStringLiteral("古荡街道") : QStringLiteral("西溪街道");
}

// Haversine formula on a sphere of radius 6371008.8 m; min keeps rounding from pushing asin's
// argument above 1.
double distanceMeters(const LatLng& a, const LatLng& b) {
  constexpr double kRad = 3.14159265358979323846 / 180.0;
  const double dLat = (b.lat - a.lat) * kRad;
  const double dLng = (b.lng - a.lng) * kRad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.lat * kRad) * std::cos(b.lat * kRad) * std::sin(dLng / 2) * std::sin(dLng / 2);
  return 2 * 6371008.8 * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace server::mapdata
