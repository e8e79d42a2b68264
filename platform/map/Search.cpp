/*
 * Sends place-search, input-tip and reverse-geocoding requests through the shared HTTP client and
 * turns the JSON replies into result structs for the delegate. Each public request builds its
 * query and hands it to send, which numbers the request, records the number in running_, adds the
 * key and output format, and drops any reply whose Search is gone or whose number is no longer
 * running. The answer is read by the matching reader, each of which checks the shared envelope
 * first. A failure then goes to didFailWithError and a success to the matching done callback, each
 * carrying the request id.
 */
#include "map/Search.h"

#include <QPointer>

#include "http/HttpClient.h"
#include "map/MapServices.h"

namespace map {
namespace {

using Value = http::JsonTree::Value;

// A text field of a reply: strings as they are, numbers as their text, and
// anything else (the service sends [] for an empty field) as empty.
QString text(const Value& v) {
  if (v.isString()) return v.toString();
  // Integers print without a decimal part (42 becomes "42"); other numbers use QString::number's
  // default format (1.5 becomes "1.5").
  if (v.isNumber()) return v.isInteger() ? QString::number(v.toInteger()) : QString::number(v.toDouble());
  return {};
}

QString field(const Value& object, const char* key) { return text(object.member(QLatin1StringView(key))); }

// Parses "longitude,latitude" text: "120.1360,30.2795" gives latitude 30.2795 and longitude
// 120.1360. It returns false and leaves out unchanged when there are not exactly two parts, a part
// is not a number, or a value lies outside ±90 latitude or ±180 longitude. Empty text splits into
// one part, so it fails.
bool readLocation(const QString& lngLat, Coordinate& out) {
  const QStringList parts = lngLat.split(QLatin1Char(','));
  if (parts.size() != 2) return false;
  bool okLng = false, okLat = false;
  const double lng = parts[0].trimmed().toDouble(&okLng);
  const double lat = parts[1].trimmed().toDouble(&okLat);
  if (!okLng || !okLat || lat < -90 || lat > 90 || lng < -180 || lng > 180) return false;
  out = {lat, lng};
  return true;
}

POI readPoi(const Value& v) {
  POI poi;
  poi.uid = field(v, "id");
  poi.name = field(v, "name");
  poi.type = field(v, "type");
  poi.typecode = field(v, "typecode");
  poi.address = field(v, "address");
  poi.province = field(v, "pname");
  poi.city = field(v, "cityname");
  poi.district = field(v, "adname");
  // The result is ignored, so an unreadable location leaves poi.location at its default value.
  readLocation(field(v, "location"), poi.location);
  return poi;
}

// The envelope every reply shares: an object whose "status" is "1".
bool readEnvelope(const http::Response& response, Value& root, SearchError& error) {
  if (response.kind == http::Response::Kind::Failure) {
    // A failure with a 2xx status means the request went through but the body could not be read,
    // so it counts as BadReply; any other status is reported as a network error.
    const bool unreadable = response.status >= 200 && response.status < 300;
    error = {unreadable ? SearchError::BadReply : SearchError::Network,
             response.error.isEmpty() ? QStringLiteral("network error") : response.error};
    return false;
  }
  root = response.json();
  if (!root.isObject()) {
    error = {SearchError::BadReply, QStringLiteral("the reply is not a JSON object")};
    return false;
  }
  const QString status = field(root, "status");
  // The status is compared as text, so a numeric 1 also passes, because text() renders it as "1".
  if (status != QStringLiteral("1")) {
    const QString info = field(root, "info");
    error = {SearchError::Refused, info.isEmpty() ? QStringLiteral("UNKNOWN_ERROR") : info};
    return false;
  }
  return true;
}

// Ids start at 1 and come from one counter shared by every Search, so no two requests get the same
// id.
quint64 nextRequestId() {
  static quint64 next = 0;
  return ++next;
}

}  // namespace

Search::Search(QObject* parent) : QObject(parent) {}
Search::~Search() = default;

bool Search::readPlaceSearch(const http::Response& response, PlaceSearchResponse& out, SearchError& error) {
  Value root;
  if (!readEnvelope(response, root, error)) return false;
  out = {};
  // A missing or non-numeric count reads as 0 through toInt.
  out.count = field(root, "count").toInt();
  const Value pois = root.member(QLatin1StringView("pois"));
  // A missing, null or empty-string "pois" means no results; any other value that is not an array,
  // such as a number or an object, makes the whole reply a BadReply.
  if (!pois.isArray() && pois.type() != http::JsonTree::Type::Undefined && pois.type() != http::JsonTree::Type::Null) {
    // "pois" that is neither a list nor missing: unreadable.
    if (!(pois.isString() && pois.toString().isEmpty())) {
      error = {SearchError::BadReply, QStringLiteral("pois is not a list")};
      return false;
    }
  }
  pois.forEachElement([&](const Value& v) {
    if (v.isObject()) out.pois.push_back(readPoi(v));
  });
  // The count is never below the number of POIs read: a count of "0" with three POIs gives 3.
  if (out.count < int(out.pois.size())) out.count = int(out.pois.size());
  return true;
}

bool Search::readInputTips(const http::Response& response, InputTipsResponse& out, SearchError& error) {
  Value root;
  if (!readEnvelope(response, root, error)) return false;
  out = {};
  root.member(QLatin1StringView("tips")).forEachElement([&](const Value& v) {
    if (!v.isObject()) return;
    Tip tip;
    tip.uid = field(v, "id");
    tip.name = field(v, "name");
    tip.district = field(v, "district");
    tip.adcode = field(v, "adcode");
    tip.address = field(v, "address");
    // hasLocation records whether the location text parsed, so a tip without a usable position can
    // be told apart from one at the default coordinate.
    tip.hasLocation = readLocation(field(v, "location"), tip.location);
    out.tips.push_back(tip);
  });
  // The count comes from the tips read, not from the reply.
  out.count = int(out.tips.size());
  return true;
}

bool Search::readReGeocode(const http::Response& response, ReGeocodeResponse& out, SearchError& error) {
  Value root;
  if (!readEnvelope(response, root, error)) return false;
  const Value regeocode = root.member(QLatin1StringView("regeocode"));
  // Unlike "pois" in a place search, a missing regeocode object has no empty-result reading and is
  // always an error.
  if (!regeocode.isObject()) {
    error = {SearchError::BadReply, QStringLiteral("regeocode is missing")};
    return false;
  }
  out = {};
  ReGeocode& r = out.regeocode;
  r.formattedAddress = field(regeocode, "formatted_address");
  const Value c = regeocode.member(QLatin1StringView("addressComponent"));
  AddressComponent& a = r.addressComponent;
  a.province = field(c, "province");
  a.city = field(c, "city");
  a.citycode = field(c, "citycode");
  a.district = field(c, "district");
  a.adcode = field(c, "adcode");
  a.township = field(c, "township");
  a.towncode = field(c, "towncode");
  // Nested members are read through text(), so a [] sent for an empty field gives empty text.
  a.neighborhood = field(c.member(QLatin1StringView("neighborhood")), "name");
  a.building = field(c.member(QLatin1StringView("building")), "name");
  const Value street = c.member(QLatin1StringView("streetNumber"));
  a.street = field(street, "street");
  a.number = field(street, "number");
  // Municipalities answer with the province as city and city [].
  regeocode.member(QLatin1StringView("aois")).forEachElement([&](const Value& v) {
    if (!v.isObject()) return;
    AOI aoi;
    aoi.uid = field(v, "id");
    aoi.name = field(v, "name");
    aoi.adcode = field(v, "adcode");
    readLocation(field(v, "location"), aoi.location);
    r.aois.push_back(aoi);
  });
  regeocode.member(QLatin1StringView("pois")).forEachElement([&](const Value& v) {
    if (v.isObject()) r.pois.push_back(readPoi(v));
  });
  return true;
}

quint64 Search::send(const QString& path, const QMap<QString, QString>& params,
                     std::function<void(quint64, const http::Response&)> answer) {
  const quint64 id = nextRequestId();
  // The id is recorded before the request goes out, so the answer wrapper can check it however
  // soon the reply arrives.
  running_.insert(id);
  http::Params query = params;
  query.insert(QStringLiteral("key"), Services::shared().apiKey());
  query.insert(QStringLiteral("output"), QStringLiteral("JSON"));
  // The QPointer lets the wrapper see whether this Search was destroyed before the reply came
  // back.
  QPointer<Search> self(this);
  http::HttpClient::shared().get(
      Services::shared().searchBaseUrl() + path, query,
      [self, id, answer = std::move(answer)](const http::Response& response) {
        // remove() returns false for an id that is not running, so each request is answered at
        // most once, and a reply whose id was taken out of running_ is ignored.
        if (!self || !self->running_.remove(id)) return;
        answer(id, response);
      },
      {QStringLiteral("key")});
  return id;
}

void Search::fail(quint64 id, const SearchError& error) {
  // With no delegate set, the error is dropped.
  if (SearchDelegate* d = delegate_.get()) d->didFailWithError(id, error);
}

quint64 Search::placeSearch(const PlaceSearchRequest& request) {
  // offset, page, citylimit and extensions are always sent: the flags as "true"/"false", and
  // extensions as "all" or "base".
  QMap<QString, QString> params{{QStringLiteral("keywords"), request.keywords},
                                {QStringLiteral("offset"), QString::number(request.offset)},
                                {QStringLiteral("page"), QString::number(request.page)},
                                {QStringLiteral("citylimit"), request.cityLimit ? QStringLiteral("true")
                                                                                : QStringLiteral("false")},
                                {QStringLiteral("extensions"), request.requireExtension ? QStringLiteral("all")
                                                                                        : QStringLiteral("base")}};
  if (!request.city.isEmpty()) params.insert(QStringLiteral("city"), request.city);
  if (request.requireSubPOIs) params.insert(QStringLiteral("children"), QStringLiteral("1"));
  // The request is captured by value and handed back with the result. The send wrapper calls this
  // lambda only while the Search still exists.
  return send(QStringLiteral("v3/place/text"), params, [this, request](quint64 id, const http::Response& response) {
    PlaceSearchResponse out;
    SearchError error;
    if (!readPlaceSearch(response, out, error)) return fail(id, error);
    if (SearchDelegate* d = delegate_.get()) d->onPlaceSearchDone(id, request, out);
  });
}

quint64 Search::inputTips(const InputTipsRequest& request) {
  QMap<QString, QString> params{{QStringLiteral("keywords"), request.keywords}};
  if (!request.city.isEmpty()) params.insert(QStringLiteral("city"), request.city);
  // citylimit is sent only when it is set, whereas placeSearch always sends it.
  if (request.cityLimit) params.insert(QStringLiteral("citylimit"), QStringLiteral("true"));
  return send(QStringLiteral("v3/assistant/inputtips"), params,
              [this, request](quint64 id, const http::Response& response) {
                InputTipsResponse out;
                SearchError error;
                if (!readInputTips(response, out, error)) return fail(id, error);
                if (SearchDelegate* d = delegate_.get()) d->onInputTipsSearchDone(id, request, out);
              });
}

quint64 Search::reGeocode(const ReGeocodeRequest& request) {
  // Longitude comes first, with six decimals: latitude 30.2795 and longitude 120.136 become
  // "120.136000,30.279500".
  const QString location = QString::number(request.location.longitude, 'f', 6) + QLatin1Char(',') +
                           QString::number(request.location.latitude, 'f', 6);
  QMap<QString, QString> params{{QStringLiteral("location"), location},
                                {QStringLiteral("radius"), QString::number(request.radius)},
                                {QStringLiteral("extensions"), request.requireExtension ? QStringLiteral("all")
                                                                                        : QStringLiteral("base")}};
  return send(QStringLiteral("v3/geocode/regeo"), params, [this, request](quint64 id, const http::Response& response) {
    ReGeocodeResponse out;
    SearchError error;
    if (!readReGeocode(response, out, error)) return fail(id, error);
    if (SearchDelegate* d = delegate_.get()) d->onReGeocodeSearchDone(id, request, out);
  });
}

}  // namespace map
