/*
 * Answers place search, input tips and reverse geocoding over the demo district's places in the
 * JSON shape of a public web map service, and serves the district's map tiles as PNG. install
 * makes one shared MapService and registers four GET handlers, each holding a copy of its shared
 * pointer. Each query handler first checks the key and refuses with status "0". It then scans
 * demoPlaces() and builds a status "1" answer in which empty texts become empty arrays. Tiles come
 * from the TileRenderer the service owns, with its answer mapped to 503, 404 or a cached PNG.
 */
#include "map/MapService.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

#include "map/DemoDistrict.h"
#include "map/TileRenderer.h"

namespace server::mapdata {
namespace {

constexpr const char* kJsonType = "application/json;charset=UTF-8";

QString param(const httplib::Request& req, const char* name) {
  return req.has_param(name) ? QString::fromStdString(req.get_param_value(name)) : QString();
}

// Longitude comes first, then latitude, with six decimals, e.g. "120.135000,30.279000";
// parseLocation reads the same order.
QString location(const LatLng& p) {
  return QString::number(p.lng, 'f', 6) + QLatin1Char(',') + QString::number(p.lat, 'f', 6);
}

// Empty texts are sent as empty arrays, as the public service does.
QJsonValue textOrEmpty(const QString& text) {
  return text.isEmpty() ? QJsonValue(QJsonArray()) : QJsonValue(text);
}

// Compares the trimmed text exactly against the district's own names and codes; anything else,
// such as 杭州市西湖区, does not match.
bool cityMatches(const QString& city) {
  static const QStringList kNames = {QStringLiteral("杭州"), QStringLiteral("杭州市"), QStringLiteral("0571"),
                                     QStringLiteral("330100"), QStringLiteral("330106"), QStringLiteral("西湖区"),
                                     QStringLiteral("浙江"), QStringLiteral("浙江省")};
  return kNames.contains(city.trimmed());
}

// True when the request asks for a city of its own and limits results to it,
// and that city is not the district's.
bool outsideCityLimit(const httplib::Request& req) {
  // Nothing is refused when citylimit is absent or not "true" (in any case), or when city is
  // empty. city=北京&citylimit=true gives an empty result with status "1", while city=北京 alone still
  // searches the district.
  const QString city = param(req, "city").trimmed();
  const bool limit = param(req, "citylimit").trimmed().toLower() == QStringLiteral("true");
  return limit && !city.isEmpty() && !cityMatches(city);
}

// parent and tel are always empty arrays, and the province, city and district fields are the
// district's constants whatever the place.
QJsonObject poiJson(const Place& place) {
  QJsonObject o;
  o.insert("id", place.id);
  o.insert("parent", QJsonArray());
  o.insert("name", place.name);
  o.insert("type", place.typeName);
  o.insert("typecode", place.typecode);
  o.insert("address", textOrEmpty(place.address));
  o.insert("location", location(place.location));
  o.insert("tel", QJsonArray());
  o.insert("pcode", "330000");
  o.insert("pname", QString::fromUtf8(kProvince));
  o.insert("citycode", QString::fromUtf8(kCitycode));
  o.insert("cityname", QString::fromUtf8(kCity));
  o.insert("adcode", QString::fromUtf8(kAdcode));
  o.insert("adname", QString::fromUtf8(kDistrict));
  return o;
}

// Expects "lng,lat". Anything but two numeric, finite parts within ±180 and ±90 gives nullopt,
// which regeo answers with INVALID_PARAMS. "120.13,30.28" gives latitude 30.28, while
// "30.28,120.13" fails because 120.13 is out of range for a latitude.
std::optional<LatLng> parseLocation(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 2) return std::nullopt;
  bool okLng = false, okLat = false;
  const double lng = parts[0].trimmed().toDouble(&okLng);
  const double lat = parts[1].trimmed().toDouble(&okLat);
  if (!okLng || !okLat || !std::isfinite(lat) || !std::isfinite(lng)) return std::nullopt;
  if (lat < -90 || lat > 90 || lng < -180 || lng > 180) return std::nullopt;
  return LatLng{lat, lng};
}

// A missing, non-numeric or below-1 text gives fallback, and a larger value is capped at max: with
// max 100, "0" gives the fallback and "500" gives 100.
int positiveInt(const QString& text, int fallback, int max) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok || value < 1) return fallback;
  return std::min(value, max);
}

}  // namespace

MapService::MapService(std::string key) : key_(std::move(key)), tiles_(std::make_unique<TileRenderer>()) {}
MapService::~MapService() = default;

QJsonObject MapService::refusal(const char* info, const char* infocode) {
  return QJsonObject{{"status", "0"}, {"info", info}, {"infocode", infocode}};
}

// A missing key parameter is refused; otherwise the key must equal the one passed to install.
bool MapService::keyAccepted(const httplib::Request& req) const {
  return req.has_param("key") && req.get_param_value("key") == key_;
}

QJsonObject MapService::placeText(const httplib::Request& req) const {
  if (!keyAccepted(req)) return refusal("INVALID_USER_KEY", "10001");
  // Keywords are lowercased and split on runs of whitespace or '|', so "文三 路" and "文三|路" both
  // require 文三 and 路 to appear.
  const QStringList words = param(req, "keywords").toLower().split(QRegularExpression(QStringLiteral("[\\s|]+")),
                                                                   Qt::SkipEmptyParts);
  if (words.isEmpty()) return refusal("INVALID_PARAMS", "20000");
  std::vector<const Place*> found;
  if (!outsideCityLimit(req)) {
    for (const Place& place : demoPlaces()) {
      // Every word must occur somewhere in the name or address. Lowercasing both sides makes Latin
      // letters match whatever their case.
      const QString text = (place.name + QLatin1Char(' ') + place.address).toLower();
      bool all = true;
      for (const QString& word : words) all = all && text.contains(word);
      if (all) found.push_back(&place);
    }
  }
  // Names that start with the first word come first.
  std::stable_sort(found.begin(), found.end(), [&](const Place* a, const Place* b) {
    // true > false puts names that start with the first word ahead; stable_sort keeps demoPlaces
    // order within each group.
    return a->name.toLower().startsWith(words.front()) > b->name.toLower().startsWith(words.front());
  });
  // offset is the page size and page counts from 1. With size 10 and page 3 the loop starts at
  // index 20 and takes up to 10 places. A page past the end gives an empty pois while count still
  // reports every match.
  const int size = positiveInt(param(req, "offset"), kPageSize, kMaxPageSize);
  const int page = positiveInt(param(req, "page"), 1, 100);
  QJsonArray pois;
  for (size_t i = size_t(page - 1) * size; i < found.size() && int(pois.size()) < size; ++i)
    pois.append(poiJson(*found[i]));
  return QJsonObject{{"status", "1"},
                     {"count", QString::number(found.size())},
                     {"info", "OK"},
                     {"infocode", "10000"},
                     {"suggestion", QJsonObject{{"keywords", QJsonArray()}, {"cities", QJsonArray()}}},
                     {"pois", pois}};
}

// Unlike placeText, the whole trimmed keyword is one search text, not split into words.
QJsonObject MapService::inputTips(const httplib::Request& req) const {
  if (!keyAccepted(req)) return refusal("INVALID_USER_KEY", "10001");
  const QString word = param(req, "keywords").trimmed().toLower();
  if (word.isEmpty()) return refusal("INVALID_PARAMS", "20000");
  std::vector<const Place*> prefix, middle;
  if (!outsideCityLimit(req)) {
    for (const Place& place : demoPlaces()) {
      const QString name = place.name.toLower();
      // Names that start with the text come first, then places containing it in name or address,
      // each group in demoPlaces order; a place is listed at most once.
      if (name.startsWith(word)) prefix.push_back(&place);
      else if (name.contains(word) || place.address.toLower().contains(word)) middle.push_back(&place);
    }
  }
  prefix.insert(prefix.end(), middle.begin(), middle.end());
  QJsonArray tips;
  const QString district = QString::fromUtf8(kProvince) + QString::fromUtf8(kCity) + QString::fromUtf8(kDistrict);
  for (const Place* place : prefix) {
    // Stops at kMaxTips, and count reports the tips sent, not all matches.
    if (tips.size() >= kMaxTips) break;
    tips.append(QJsonObject{{"id", place->id},
                            {"name", place->name},
                            {"district", district},
                            {"adcode", QString::fromUtf8(kAdcode)},
                            {"location", location(place->location)},
                            {"address", textOrEmpty(place->address)},
                            {"typecode", place->typecode}});
  }
  return QJsonObject{{"status", "1"}, {"count", QString::number(tips.size())}, {"info", "OK"},
                     {"infocode", "10000"}, {"tips", tips}};
}

QJsonObject MapService::regeo(const httplib::Request& req) const {
  if (!keyAccepted(req)) return refusal("INVALID_USER_KEY", "10001");
  const auto point = parseLocation(param(req, "location"));
  if (!point) return refusal("INVALID_PARAMS", "20000");

  const LatLng sw = southWest(), ne = northEast();
  // Clamping gives the box's nearest point, so the distance is zero inside the box. Within 3000 m
  // counts as in the district: a point 0.01 degrees north of the box, about 1.1 km away, still
  // gets an address.
  const LatLng clamped{std::clamp(point->lat, sw.lat, ne.lat), std::clamp(point->lng, sw.lng, ne.lng)};
  const bool inDistrict = distanceMeters(*point, clamped) < 3000;

  const Place* nearest = nullptr;
  const Place* neighbourhood = nullptr;
  const Place* building = nullptr;
  // Each search keeps the closest place under a starting limit: any kind with no limit,
  // residential within 400 m, office or mall within 150 m. A search that finds nothing that close
  // leaves its pointer null and its JSON fields as empty arrays.
  double best = 1e18, bestHome = 400, bestBuilding = 150;
  std::vector<std::pair<double, const Place*>> around;
  for (const Place& place : demoPlaces()) {
    const double d = distanceMeters(*point, place.location);
    if (d < best) {
      best = d;
      nearest = &place;
    }
    if (place.kind == PlaceKind::Residential && d < bestHome) {
      bestHome = d;
      neighbourhood = &place;
    }
    if ((place.kind == PlaceKind::Office || place.kind == PlaceKind::Mall) && d < bestBuilding) {
      bestBuilding = d;
      building = &place;
    }
    // Places within 600 m, sorted nearest first below, feed both aois and the extensions=all pois.
    if (d < 600) around.push_back({d, &place});
  }
  std::sort(around.begin(), around.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  QJsonObject component;
  QJsonArray aois;
  QJsonValue formatted = QJsonArray();
  if (inDistrict && nearest) {
    const QString township = townshipAt(*point);
    // streetNumber.number is the nearest place's address with its road name cut off, e.g. 301号
    // from 文三路301号. For area places, whose address is only the road, it is empty. distance is the
    // metres to that place, to one decimal.
    component = QJsonObject{
        {"country", "中国"},
        {"province", QString::fromUtf8(kProvince)},
        {"city", QString::fromUtf8(kCity)},
        {"citycode", QString::fromUtf8(kCitycode)},
        {"district", QString::fromUtf8(kDistrict)},
        {"adcode", QString::fromUtf8(kAdcode)},
        {"township", township},
        {"towncode", "330106012000"},
        {"neighborhood", QJsonObject{{"name", neighbourhood ? QJsonValue(neighbourhood->name) : QJsonArray()},
                                     {"type", neighbourhood ? QJsonValue("商务住宅;住宅区;住宅小区") : QJsonArray()}}},
        {"building", QJsonObject{{"name", building ? QJsonValue(building->name) : QJsonArray()},
                                 {"type", building ? QJsonValue(building->typeName) : QJsonArray()}}},
        {"streetNumber", QJsonObject{{"street", nearest->road},
                                     {"number", nearest->address.mid(nearest->road.size())},
                                     {"location", location(nearest->location)},
                                     {"distance", QString::number(best, 'f', 1)}}}};
    formatted = QString::fromUtf8(kProvince) + QString::fromUtf8(kCity) + QString::fromUtf8(kDistrict) + township +
                nearest->address + nearest->name;
    // Up to three of the nearest residential, park or school places become aois, each given the
    // same fixed area text.
    for (const auto& [d, place] : around) {
      if (aois.size() >= 3) break;
      if (place->kind != PlaceKind::Residential && place->kind != PlaceKind::Park && place->kind != PlaceKind::School)
        continue;
      aois.append(QJsonObject{{"id", place->id},
                              {"name", place->name},
                              {"adcode", QString::fromUtf8(kAdcode)},
                              {"location", location(place->location)},
                              {"area", "12000.0"},
                              {"distance", QString::number(d, 'f', 0)},
                              {"type", place->typecode}});
    }
  } else {
    // Outside the district the fields are present but hold empty arrays and formatted_address is
    // an empty array, while status stays "1".
    component = QJsonObject{{"country", QJsonArray()},   {"province", QJsonArray()}, {"city", QJsonArray()},
                            {"district", QJsonArray()},  {"township", QJsonArray()},
                            {"neighborhood", QJsonObject{{"name", QJsonArray()}, {"type", QJsonArray()}}},
                            {"building", QJsonObject{{"name", QJsonArray()}, {"type", QJsonArray()}}}};
  }
  QJsonObject regeocode{{"formatted_address", formatted}, {"addressComponent", component}, {"aois", aois}};
  // Only extensions=all adds pois: up to five of the nearest places of any kind within 600 m, each
  // with its distance.
  if (param(req, "extensions") == QStringLiteral("all")) {
    QJsonArray pois;
    for (const auto& [d, place] : around) {
      if (pois.size() >= 5) break;
      QJsonObject o = poiJson(*place);
      o.insert("distance", QString::number(d, 'f', 1));
      pois.append(o);
    }
    regeocode.insert("pois", pois);
  }
  return QJsonObject{{"status", "1"}, {"info", "OK"}, {"infocode", "10000"}, {"regeocode", regeocode}};
}

// Every handler captures the shared pointer, so the service stays alive as long as the server
// keeps its handlers, even after the returned copy is dropped.
std::shared_ptr<MapService> MapService::install(httplib::Server& http, const std::string& key) {
  auto service = std::make_shared<MapService>(key);
  auto json = [](httplib::Response& res, const QJsonObject& body) {
    res.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), kJsonType);
  };
  http.Get("/v3/place/text",
           [service, json](const httplib::Request& req, httplib::Response& res) { json(res, service->placeText(req)); });
  http.Get("/v3/assistant/inputtips",
           [service, json](const httplib::Request& req, httplib::Response& res) { json(res, service->inputTips(req)); });
  http.Get("/v3/geocode/regeo",
           [service, json](const httplib::Request& req, httplib::Response& res) { json(res, service->regeo(req)); });
  // The pattern allows at most two digits for zoom and seven for x and y, so stoi cannot overflow.
  http.Get(R"(/tiles/(\d{1,2})/(\d{1,7})/(\d{1,7})\.png)", [service](const httplib::Request& req, httplib::Response& res) {
    const TileRenderer::Png png =
        service->tiles().png(std::stoi(req.matches[1]), std::stoi(req.matches[2]), std::stoi(req.matches[3]));
    // A busy renderer gets 503 with Retry-After and no-store, so clients retry instead of caching
    // the refusal. Empty bytes give 404, and drawn tiles may be cached for a day (86400 s).
    if (png.busy) {
      res.status = 503;
      res.set_header("Retry-After", std::to_string(kTileRetrySeconds));
      res.set_header("Cache-Control", "no-store");
      res.set_content("busy drawing tiles", "text/plain");
      return;
    }
    if (png.bytes.isEmpty()) {
      res.status = 404;
      res.set_content("no such tile", "text/plain");
      return;
    }
    res.set_header("Cache-Control", "public, max-age=86400");
    res.set_content(png.bytes.toStdString(), "image/png");
  });
  return service;
}

}  // namespace server::mapdata
