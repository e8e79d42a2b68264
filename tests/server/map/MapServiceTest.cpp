// The map service of the stand-in server on the wire: the key check, keyword
// search with pages and the city limit, input tips, reverse geocoding in the
// public service's shapes, and the rendered tiles.
#include <QImage>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "HttpServer.h"
#include "Poll.h"
#include "ServerFixture.h"
#include "map/DemoDistrict.h"
#include "map/MapService.h"
#include "map/TileRenderer.h"

namespace server::test {
namespace {

// The key that the fixture's server answers to. The key check shows that another 32-hex key and
// this key with one extra character are both refused.
const std::string kKey = "5d3c9a0e7b21f46a8c9e0d1b2a3f4e5c";

class MapServiceTest : public ServerFixture {
 protected:
  // Adds kKey unless withKey is false, expects HTTP 200 with a JSON content type, and returns the
  // parsed object. A failed request or a body that is not a JSON object gives an empty object, so
  // the callers' value() checks fail rather than crash.
  QJsonObject map(const std::string& path, Params params, bool withKey = true) {
    if (withKey) params["key"] = kKey;
    auto res = get(path, params);
    EXPECT_TRUE(res) << path;
    if (!res) return {};
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json;charset=UTF-8");
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
  }
  // Collects each entry's name for comparing pages.
  static QStringList names(const QJsonArray& list) {
    QStringList out;
    for (const auto& v : list) out << v.toObject().value("name").toString();
    return out;
  }
};

// With no key, with a wrong key and with kKey plus one character, each of the three operations
// answers status "0" and INVALID_USER_KEY inside an HTTP 200. With kKey the same request gets
// status "1".
TEST_F(MapServiceTest, EveryOperationChecksTheKey) {
  const struct {
    const char* path;
    Params params;
  } cases[] = {{"/v3/place/text", {{"keywords", "加油站"}}},
               {"/v3/assistant/inputtips", {{"keywords", "翠苑"}}},
               {"/v3/geocode/regeo", {{"location", "120.135,30.28"}}}};
  for (const auto& c : cases) {
    // kKey + "x" shows that the key must match whole, not by prefix.
    for (const std::string& key : {std::string(), std::string("0123456789abcdef0123456789abcdef"), kKey + "x"}) {
      Params p = c.params;
      if (!key.empty()) p["key"] = key;
      const QJsonObject reply = map(c.path, p, false);
      EXPECT_EQ(reply.value("status").toString(), "0") << c.path << " key=" << key;
      EXPECT_EQ(reply.value("info").toString(), "INVALID_USER_KEY") << c.path;
    }
    EXPECT_EQ(map(c.path, c.params).value("status").toString(), "1") << c.path;
  }
}

// options.mapKey replaces the accepted key: a server started with it answers that key and refuses
// kKey.
TEST(MapServiceKeyOption, TheServerAcceptsOnlyTheKeyItWasGiven) {
  QTemporaryDir dir;
  Options options;
  options.dbPath = dir.filePath("orvane.db").toStdString();
  options.mapKey = "ffffffffffffffffffffffffffffffff";
  Server server(options);
  ASSERT_TRUE(server.start());
  httplib::Client client("127.0.0.1", server.port());
  auto own = client.Get("/v3/assistant/inputtips?keywords=%E7%BF%A0&key=ffffffffffffffffffffffffffffffff");
  auto app = client.Get("/v3/assistant/inputtips?keywords=%E7%BF%A0&key=" + kKey);
  ASSERT_TRUE(own && app);
  EXPECT_NE(own->body.find("\"status\":\"1\""), std::string::npos);
  EXPECT_NE(app->body.find("INVALID_USER_KEY"), std::string::npos);
}

TEST_F(MapServiceTest, KeywordSearchMatchesNamesAndAddressesInPagesOfTwenty) {
  const QJsonObject fuel = map("/v3/place/text", {{"keywords", "加油站"}, {"city", "杭州"}, {"citylimit", "true"}});
  const QJsonArray pois = fuel.value("pois").toArray();
  ASSERT_GE(pois.size(), 10);
  for (const auto& v : pois) {
    const QJsonObject poi = v.toObject();
    EXPECT_TRUE(poi.value("name").toString().contains("加油站"));
    const QStringList lngLat = poi.value("location").toString().split(',');
    ASSERT_EQ(lngLat.size(), 2);
    EXPECT_NEAR(lngLat[0].toDouble(), 120.135, 0.05);
    EXPECT_NEAR(lngLat[1].toDouble(), 30.28, 0.05);
    EXPECT_EQ(poi.value("cityname").toString(), "杭州市");
    EXPECT_EQ(poi.value("pname").toString(), "浙江省");
    EXPECT_EQ(poi.value("adname").toString(), "西湖区");
    EXPECT_FALSE(poi.value("address").toString().isEmpty());
  }

  // By address: every place on 文三路, more than one page.
  const QJsonObject page1 = map("/v3/place/text", {{"keywords", "路"}});
  // count arrives as a JSON string, as in the public service's replies.
  const int count = page1.value("count").toString().toInt();
  ASSERT_GT(count, 20);
  EXPECT_EQ(page1.value("pois").toArray().size(), 20);
  const QJsonObject page2 = map("/v3/place/text", {{"keywords", "路"}, {"page", "2"}});
  const QStringList first = names(page1.value("pois").toArray());
  const QStringList second = names(page2.value("pois").toArray());
  // If count is 27, page 2 must hold min(20, 7) = 7 places.
  EXPECT_EQ(second.size(), std::min(20, count - 20));
  // The pages must not overlap; comparing by name works because DemoDistrictTest requires every
  // name to be unique.
  for (const QString& name : second) EXPECT_FALSE(first.contains(name)) << name.toStdString();

  // Every hit for the road name has it in its address or its name.
  const QJsonArray onRoad = map("/v3/place/text", {{"keywords", "文三路"}}).value("pois").toArray();
  ASSERT_FALSE(onRoad.isEmpty());
  for (const auto& v : onRoad) {
    const QJsonObject poi = v.toObject();
    EXPECT_TRUE(poi.value("address").toString().contains("文三路") || poi.value("name").toString().contains("文三路"));
  }
}

// With citylimit true, Beijing finds nothing, while the district's city by name or as 0571, or no
// city at all, finds stations. With citylimit false or empty, Beijing finds them too.
TEST_F(MapServiceTest, CityLimitKeepsSearchesToTheCityAskedFor) {
  const struct {
    const char* city;
    const char* limit;
    bool found;
  } cases[] = {{"北京", "true", false},  {"北京", "false", true}, {"杭州市", "true", true},
               {"0571", "true", true},   {"", "true", true},      {"北京", "", true}};
  for (const auto& c : cases) {
    Params p{{"keywords", "加油站"}, {"citylimit", c.limit}};
    // An empty city leaves the city parameter out altogether.
    if (*c.city) p["city"] = c.city;
    const QJsonObject reply = map("/v3/place/text", p);
    EXPECT_EQ(reply.value("status").toString(), "1");
    EXPECT_EQ(!reply.value("pois").toArray().isEmpty(), c.found) << c.city << " " << c.limit;
  }
  // Input tips obey citylimit as well.
  EXPECT_TRUE(map("/v3/assistant/inputtips", {{"keywords", "翠苑"}, {"city", "上海"}, {"citylimit", "true"}})
                  .value("tips")
                  .toArray()
                  .isEmpty());
}

// Tips return between 4 and 10 places that match by name or address. Names that start with the
// keyword come before the other matches.
TEST_F(MapServiceTest, TipsListPrefixMatchesBeforeOtherMatches) {
  const QJsonArray tips = map("/v3/assistant/inputtips", {{"keywords", "翠苑"}}).value("tips").toArray();
  ASSERT_GE(tips.size(), 4);
  ASSERT_LE(tips.size(), 10);
  bool prefixEnded = false;
  for (const auto& v : tips) {
    const QJsonObject tip = v.toObject();
    const QString name = tip.value("name").toString();
    EXPECT_TRUE(name.contains("翠苑") || tip.value("address").toString().contains("翠苑")) << name.toStdString();
    // prefixEnded turns true at the first name that does not start with the keyword. After that
    // any prefix name fails: prefix, prefix, other passes; prefix, other, prefix fails.
    if (!name.startsWith("翠苑")) prefixEnded = true;
    else EXPECT_FALSE(prefixEnded) << "prefix match after a substring match: " << name.toStdString();
    EXPECT_EQ(tip.value("district").toString(), "浙江省杭州市西湖区");
    EXPECT_EQ(tip.value("location").toString().split(',').size(), 2);
  }
  // A substring in the middle of names.
  const QJsonArray middle = map("/v3/assistant/inputtips", {{"keywords", "数码"}}).value("tips").toArray();
  EXPECT_FALSE(middle.isEmpty());
  EXPECT_TRUE(map("/v3/assistant/inputtips", {{"keywords", "不存在的地方"}}).value("tips").toArray().isEmpty());
}

TEST_F(MapServiceTest, ReverseGeocodingAnswersWithTheNearestPlace) {
  const auto& places = mapdata::demoPlaces();
  // The first Office in the demo list, dereferenced unchecked, so demoPlaces must contain one.
  const mapdata::Place& office = *std::find_if(places.begin(), places.end(), [](const mapdata::Place& p) {
    return p.kind == mapdata::PlaceKind::Office;
  });
  // Six decimals put the sent point within about 0.1 m of the office's own coordinates.
  const std::string location =
      QString("%1,%2").arg(office.location.lng, 0, 'f', 6).arg(office.location.lat, 0, 'f', 6).toStdString();
  const QJsonObject reply = map("/v3/geocode/regeo", {{"location", location}, {"extensions", "all"}});
  ASSERT_EQ(reply.value("status").toString(), "1");
  const QJsonObject regeocode = reply.value("regeocode").toObject();
  const QString formatted = regeocode.value("formatted_address").toString();
  // The formatted address is province, city and district, then the township, and ends with the
  // place's address and name.
  EXPECT_TRUE(formatted.startsWith("浙江省杭州市西湖区" + office.township)) << formatted.toStdString();
  EXPECT_TRUE(formatted.endsWith(office.address + office.name)) << formatted.toStdString();
  const QJsonObject component = regeocode.value("addressComponent").toObject();
  EXPECT_EQ(component.value("province").toString(), "浙江省");
  EXPECT_EQ(component.value("city").toString(), "杭州市");
  EXPECT_EQ(component.value("district").toString(), "西湖区");
  EXPECT_EQ(component.value("township").toString(), office.township);
  EXPECT_EQ(component.value("building").toObject().value("name").toString(), office.name);
  EXPECT_TRUE(regeocode.value("aois").isArray());
  EXPECT_FALSE(regeocode.value("pois").toArray().isEmpty());

  // Far away: the public service's empty answer, with [] for the texts.
  const QJsonObject far = map("/v3/geocode/regeo", {{"location", "116.40,39.90"}});
  EXPECT_EQ(far.value("status").toString(), "1");
  EXPECT_TRUE(far.value("regeocode").toObject().value("formatted_address").isArray());
  EXPECT_TRUE(far.value("regeocode").toObject().value("addressComponent").toObject().value("city").isArray());

  // An empty location, a single number, non-numbers, longitude 200 and latitude 95 are all refused
  // with status "0" and INVALID_PARAMS.
  for (const char* bad : {"", "120.1", "abc,def", "200,30", "120.1,95"}) {
    const QJsonObject r = map("/v3/geocode/regeo", {{"location", bad}});
    EXPECT_EQ(r.value("status").toString(), "0") << bad;
    EXPECT_EQ(r.value("info").toString(), "INVALID_PARAMS") << bad;
  }
}

// The tile of zoom z holding a coordinate.
std::string tilePath(int z, double lat, double lng) {
  // 2^z tiles per side at zoom z.
  const double n = std::ldexp(1.0, z);
  const double r = lat * M_PI / 180;
  // At z = 12 and longitude 120.135: (300.135 / 360) × 4096 = 3414.87, so x = 3414.
  const int x = int((lng + 180) / 360 * n);
  // asinh(tan φ) equals ln(tan φ + sec φ), the Mercator form used by tileAt below. At z = 12 and
  // latitude 30.28 it gives 0.5547, so y = int((1 − 0.5547 / π) / 2 × 4096) = 1686.
  const int y = int((1 - std::asinh(std::tan(r)) / M_PI) / 2 * n);
  return "/tiles/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png";
}

// Samples every second pixel in both directions, a quarter of the tile, and counts distinct RGB
// values, which tells a drawn map from a flat fill.
int colourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return int(colours.size());
}

// District tiles at zooms 12 to 18 are 256×256 PNGs with more than 20 colours. Far tiles still
// decode, show more than one colour and have an opaque corner. Tiles out of range get 404.
TEST_F(MapServiceTest, TilesAreDrawnPngsOfTheDistrictAndCountryElsewhere) {
  for (int z : {12, 14, 16, 18}) {
    auto res = get(tilePath(z, 30.2800, 120.1350));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    const QImage image = QImage::fromData(QByteArray::fromStdString(res->body), "PNG");
    ASSERT_EQ(image.size(), QSize(256, 256)) << z;
    EXPECT_GT(colourCount(image), 20) << "zoom " << z << " shows no city";
  }
  // Far from the district: country (fields and woods on land), never one flat colour.
  for (int z : {10, 13, 15, 17}) {
    auto far = get(tilePath(z, 39.9, 116.4));
    ASSERT_TRUE(far);
    const QImage country = QImage::fromData(QByteArray::fromStdString(far->body), "PNG");
    ASSERT_FALSE(country.isNull());
    EXPECT_GT(colourCount(country), 1) << "zoom " << z;
    EXPECT_EQ(country.pixelColor(0, 0).alpha(), 255);
  }

  // Zoom 20 is refused. At zoom 3 the indices run 0 to 7, so x = 8 or y = 8 is outside. A
  // non-numeric zoom is refused too.
  for (const char* bad : {"/tiles/20/1/1.png", "/tiles/3/8/0.png", "/tiles/3/0/8.png", "/tiles/a/0/0.png"}) {
    auto res = get(bad);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404) << bad;
  }
}

// How many pixels of a tile have exactly this colour.
int pixelsOf(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
  return n;
}

// Renders tiles directly, without HTTP. tileAt computes the tile index from ln(tan φ + sec φ),
// equal to tilePath's asinh form. Roads are found by pixels in the exact major-road or minor-road
// colour.
TEST(TileRendererTest, TheDistrictsRoadsRunOnBeyondItsEdge) {
  mapdata::TileRenderer renderer;
  const QColor majorRoad(255, 224, 138), minorRoad(255, 255, 255);
  const auto tileAt = [&](int z, double lat, double lng) {
    const double n = std::ldexp(1.0, z);
    const double rad = lat * M_PI / 180;
    const int x = int((lng + 180) / 360 * n);
    const int y = int((1 - std::log(std::tan(rad) + 1 / std::cos(rad)) / M_PI) / 2 * n);
    return renderer.render(z, x, y);
  };
  // North of the district, where 教工路 (major) runs on; west, where 文一路 (major) does;
  // just east of it, where 文三路 (minor) does.
  EXPECT_GT(pixelsOf(tileAt(15, 30.3300, 120.1380), majorRoad), 100);
  EXPECT_GT(pixelsOf(tileAt(14, 30.2915, 120.0700), majorRoad), 50);
  EXPECT_GT(pixelsOf(tileAt(16, 30.2800, 120.1700), minorRoad), 100);
  // Far away no road runs.
  EXPECT_EQ(pixelsOf(tileAt(15, 30.6000, 120.1380), majorRoad), 0);
}

// A drawn tile is kept: one entry of its byte size. Asking again returns the same bytes without a
// second entry. x = 1 << 15 is one past the last column at zoom 15 (0 to 32767), so it gets empty
// bytes with busy false: no tile, but no refusal.
TEST(TileRendererTest, KeepsFinishedTilesInItsBoundedCache) {
  mapdata::TileRenderer renderer;
  const QByteArray first = renderer.png(15, 27318, 13489).bytes;
  EXPECT_EQ(renderer.cachedCount(), 1);
  EXPECT_EQ(renderer.cachedBytes(), first.size());
  EXPECT_EQ(renderer.png(15, 27318, 13489).bytes, first);
  EXPECT_EQ(renderer.cachedCount(), 1);
  const mapdata::TileRenderer::Png none = renderer.png(15, 1 << 15, 0);
  EXPECT_TRUE(none.bytes.isEmpty());
  EXPECT_FALSE(none.busy);
}

// Holds every tile that starts to be drawn until release(), counting them.
class HeldDraws {
 public:
  // Installs the hook the renderer calls when a draw starts. The hook counts the draw overall and
  // per tile, tracks how many are held at once, then blocks until release(). No draw can finish
  // before then, which lets a test fill the drawers and the queue.
  explicit HeldDraws(mapdata::TileRenderer& renderer) {
    renderer.setDrawStartedForTesting([this](int z, int x, int y) {
      std::unique_lock<std::mutex> lock(mutex_);
      ++started_;
      ++drawsOf_[{z, x, y}];
      // held_ rises before the wait and falls only after it, so most_ records how many draws
      // overlapped.
      most_ = std::max(most_, ++held_);
      // The predicate covers spurious wakeups, and once released_ is true any later draw passes
      // straight through.
      changed_.wait(lock, [this] { return released_; });
      --held_;
    });
  }
  // Sets the flag under the mutex before notifying, so no draw can check the flag and then miss
  // the wakeup.
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int started() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
  }
  int drawsOf(int z, int x, int y) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = drawsOf_.find({z, x, y});
    return it == drawsOf_.end() ? 0 : it->second;
  }
  // The most tiles that were being drawn at once.
  int most() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return most_;
  }

 private:
  // mutable so that the const getters can lock it.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  int started_ = 0, held_ = 0, most_ = 0;
  // Keyed by (z, x, y), so a tile drawn twice shows a count of 2.
  std::map<std::tuple<int, int, int>, int> drawsOf_;
};

// Country tiles far from the district at zoom 12: quick to draw.
constexpr int kFarZoom = 12, kFarX = 3000, kFarY = 1500;

// Two drawers and three queue slots take seven requests for distinct tiles: two are drawn, three
// wait and two are refused as busy. Which requests land where depends on thread timing, so only
// the counts are checked.
TEST(TileRendererTest, DrawsAtMostItsDrawersAtOnceAndRefusesBeyondItsQueue) {
  constexpr int kDrawers = 2, kWaiting = 3, kRefused = 2;
  mapdata::TileRenderer renderer(kDrawers, kWaiting);
  HeldDraws draws(renderer);
  constexpr int kRequests = kDrawers + kWaiting + kRefused;
  // Atomic because the request threads increment it concurrently.
  std::atomic<int> busy{0};
  std::vector<QByteArray> pngs(kRequests);
  std::vector<std::thread> requests;
  for (int i = 0; i < kRequests; ++i)
    requests.emplace_back([&, i] {
      const mapdata::TileRenderer::Png png = renderer.png(kFarZoom, kFarX + i, kFarY);
      if (png.busy) ++busy;
      pngs[i] = png.bytes;
    });
  // Whichever come first are drawn and the next wait; each of the rest takes
  // the place of the one waiting longest, which is refused.
  const bool settled = waitFor(
      [&] { return draws.started() == kDrawers && renderer.waitingCount() == kWaiting && busy == kRefused; });
  // Without release the held draws, and with them the joins, would block forever.
  draws.release();
  for (auto& t : requests) t.join();
  EXPECT_TRUE(settled) << draws.started() << " drawn at once, " << busy << " refused";
  EXPECT_EQ(draws.most(), kDrawers);
  EXPECT_EQ(draws.started(), kDrawers + kWaiting);
  EXPECT_EQ(busy, kRefused);
  // Only the 5 answered requests hold bytes with the PNG signature: 0x89 followed by "PNG".
  EXPECT_EQ(std::count_if(pngs.begin(), pngs.end(), [](const QByteArray& png) { return png.startsWith("\x89PNG"); }),
            kDrawers + kWaiting);
  EXPECT_EQ(renderer.waitingCount(), 0);
  // All 5 drawn tiles were cached.
  EXPECT_EQ(renderer.cachedCount(), kDrawers + kWaiting);
}

// One drawer and two slots. Requests are started one at a time, each after the previous one
// settles, so their order is fixed. Requests 1 and 2 wait longest and are pushed out by 3 and 4.
TEST(TileRendererTest, WhenTheQueueIsFullTheRequestWaitingLongestGivesItsPlaceToTheNewOne) {
  mapdata::TileRenderer renderer(1, 2);
  HeldDraws draws(renderer);
  constexpr int kRequests = 5;
  mapdata::TileRenderer::Png answers[kRequests];
  std::atomic<int> busy{0};
  std::vector<std::thread> requests;
  // One after the other: the first is drawn, the next two wait, the last two
  // arrive at a full queue.
  const int waitingAfter[kRequests] = {0, 1, 2, 2, 2};
  bool inTurn = true;
  // Stops launching once a step fails to settle; the ASSERT comes after release and join.
  for (int i = 0; i < kRequests && inTurn; ++i) {
    requests.emplace_back([&, i] {
      answers[i] = renderer.png(kFarZoom, kFarX + i, kFarY);
      if (answers[i].busy) ++busy;
    });
    inTurn = waitFor([&] {
      return draws.started() == 1 && renderer.waitingCount() == waitingAfter[i] && busy == std::max(0, i - 2);
    });
  }
  draws.release();
  for (auto& t : requests) t.join();
  ASSERT_TRUE(inTurn);
  for (int i = 0; i < kRequests; ++i) {
    // Requests 1 and 2 get busy with no bytes and are never drawn. Requests 0, 3 and 4 are each
    // drawn once.
    const bool gaveWay = i == 1 || i == 2;
    EXPECT_EQ(answers[i].busy, gaveWay) << i;
    EXPECT_EQ(answers[i].bytes.startsWith("\x89PNG"), !gaveWay) << i;
    EXPECT_EQ(draws.drawsOf(kFarZoom, kFarX + i, kFarY), gaveWay ? 0 : 1) << i;
  }
  EXPECT_EQ(renderer.waitingCount(), 0);
}

// A second request for the same tile while its draw is held gets the same bytes, and the tile is
// drawn only once. A later request is served from the cache without another draw.
TEST(TileRendererTest, ATileAskedForWhileItIsDrawnIsDrawnOnce) {
  mapdata::TileRenderer renderer(2, 4);
  HeldDraws draws(renderer);
  QByteArray first, second;
  std::thread one([&] { first = renderer.png(kFarZoom, kFarX, kFarY).bytes; });
  const bool drawing = waitFor([&] { return draws.started() == 1; });
  std::thread other([&] { second = renderer.png(kFarZoom, kFarX, kFarY).bytes; });
  // The second request either waits for the first one's tile or draws it again.
  const bool waiting = waitFor([&] { return renderer.waitingCount() == 1 || draws.started() == 2; });
  draws.release();
  one.join();
  other.join();
  EXPECT_TRUE(drawing && waiting);
  EXPECT_EQ(draws.drawsOf(kFarZoom, kFarX, kFarY), 1);
  EXPECT_TRUE(first.startsWith("\x89PNG"));
  EXPECT_EQ(second, first);
  EXPECT_EQ(renderer.png(kFarZoom, kFarX, kFarY).bytes, first);
  EXPECT_EQ(draws.drawsOf(kFarZoom, kFarX, kFarY), 1);
}

// Four zoom-16 tiles are sized by a separate renderer, and the budget is set to the first three.
// Touching tile 0 makes tile 1 the least recently used, so fetching tile 3 evicts tile 1 and keeps
// tile 0.
TEST(TileRendererTest, TheCacheIsBoundedInBytesAndTheLeastRecentlyUsedTileLeavesFirst) {
  // Four tiles of the district at zoom 16, of different sizes.
  const int x[] = {54636, 54637, 54638, 54639};
  constexpr int kZoom = 16, kY = 26981;
  mapdata::TileRenderer sizes;
  qint64 size[4];
  // This renderer has default limits and no hook, so it draws straight away.
  for (int i = 0; i < 4; ++i) size[i] = sizes.png(kZoom, x[i], kY).bytes.size();
  ASSERT_GT(size[0], 1000);
  // Room for the first three and no more.
  const qint64 budget = size[0] + size[1] + size[2];
  // budget − size[0] = size[1] + size[2] ≥ size[3], so tile 3 fits with tile 0 still cached.
  ASSERT_LE(size[3], size[1] + size[2]);

  mapdata::TileRenderer renderer(2, 4, budget);
  HeldDraws draws(renderer);
  // Released at once: draws run without blocking but are still counted.
  draws.release();
  for (int i = 0; i < 3; ++i) renderer.png(kZoom, x[i], kY);
  // The three tiles fill the budget exactly.
  EXPECT_EQ(renderer.cachedBytes(), budget);
  renderer.png(kZoom, x[0], kY);  // from the cache: the first is now the most recently used
  renderer.png(kZoom, x[3], kY);  // the second leaves for it (and the third if need be)
  EXPECT_LE(renderer.cachedBytes(), budget);
  // Tile 0 was drawn once; its second request came from the cache.
  EXPECT_EQ(draws.drawsOf(kZoom, x[0], kY), 1);

  renderer.png(kZoom, x[0], kY);
  EXPECT_EQ(draws.drawsOf(kZoom, x[0], kY), 1) << "the recently used tile was let go";
  renderer.png(kZoom, x[1], kY);
  EXPECT_EQ(draws.drawsOf(kZoom, x[1], kY), 2) << "the least recently used tile was kept beyond the budget";
  EXPECT_LE(renderer.cachedBytes(), budget);

  // A tile larger than the whole budget is served but not kept.
  mapdata::TileRenderer tiny(2, 4, size[0] - 1);
  EXPECT_EQ(tiny.png(kZoom, x[0], kY).bytes.size(), size[0]);
  EXPECT_EQ(tiny.cachedCount(), 0);
}

// Two neighbouring zoom-19 tiles are requested from two threads. Each draw waits up to 30 s for
// the other to start. If the renderer drew them one at a time, the first draw would time out and
// count as waitedInVain.
TEST(TileRendererTest, DistinctTilesAreDrawnSideBySide) {
  mapdata::TileRenderer renderer;
  std::mutex mutex;
  std::condition_variable arrived;
  int drawing = 0, waitedInVain = 0;
  // Each tile, once it starts to be drawn, waits for the other to start too:
  // drawn one at a time, the first would wait in vain.
  renderer.setDrawStartedForTesting([&](int, int, int) {
    std::unique_lock<std::mutex> lock(mutex);
    ++drawing;
    arrived.notify_all();
    // The notify wakes a draw that is already waiting. wait_for with a predicate returns false
    // only on timeout.
    if (!arrived.wait_for(lock, std::chrono::seconds(30), [&] { return drawing == 2; })) ++waitedInVain;
  });
  QByteArray first, second;
  std::thread other([&] { first = renderer.png(19, 436998, 214434).bytes; });
  second = renderer.png(19, 436999, 214434).bytes;
  other.join();
  {
    // The hook may still hold the mutex on its way out, so the counts are read under it.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(drawing, 2);
    EXPECT_EQ(waitedInVain, 0) << "one tile was drawn only after the other";
  }
  EXPECT_TRUE(first.startsWith("\x89PNG"));
  EXPECT_TRUE(second.startsWith("\x89PNG"));
  EXPECT_EQ(renderer.cachedCount(), 2);
}

// The map service alone on a server of its own, its renderer within reach.
TEST(MapServiceTiles, TilesBeyondTheRenderersQueueAreRefusedWith503AndRetryAfter) {
  // With 64 workers the HTTP server can take the concurrent requests at once, so the refusals come
  // from the renderer's queue.
  HttpServer::Limits limits;
  limits.workers = 64;
  HttpServer http(limits);
  // install registers the map routes on http with kKey. The returned service hands out its
  // renderer so HeldDraws can hook it.
  const auto service = mapdata::MapService::install(http, kKey);
  mapdata::TileRenderer& tiles = service->tiles();
  HeldDraws draws(tiles);
  std::string error;
  // Port 0 lets the system pick a free port; bindTo returns it, or a value of 0 or less with error
  // filled in.
  const int port = http.bindTo("127.0.0.1", 0, &error);
  ASSERT_GT(port, 0) << error;
  // serve blocks until shutdown, so it runs on its own thread.
  std::thread serving([&] { http.serve(); });

  constexpr int kRefused = 3;
  // The request count comes from the renderer's own limits, so the test follows its defaults.
  const int requests = tiles.drawers() + tiles.maxWaiting() + kRefused;
  struct Answer {
    int status = 0;
    std::string retryAfter, cacheControl, contentType;
  };
  std::vector<Answer> answers(requests);
  std::atomic<int> refused{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < requests; ++i)
    clients.emplace_back([&, i] {
      httplib::Client client("127.0.0.1", port);
      // A 60-second read timeout keeps held requests from giving up before release.
      client.set_read_timeout(60, 0);
      auto res = client.Get("/tiles/" + std::to_string(kFarZoom) + "/" + std::to_string(kFarX + i) + "/" +
                            std::to_string(kFarY) + ".png");
      // A failed request leaves status 0 in its answer, which fails the checks below.
      if (!res) return;
      answers[i] = {res->status, res->get_header_value("Retry-After"), res->get_header_value("Cache-Control"),
                    res->get_header_value("Content-Type")};
      if (res->status == 503) ++refused;
    });
  // Settled once every drawer is busy and three requests were refused; the queued ones are still
  // held.
  const bool settled = waitFor([&] { return draws.started() == tiles.drawers() && refused == kRefused; });
  draws.release();
  for (auto& t : clients) t.join();
  // Shut down only after all clients have their answers, which ends serve.
  http.shutdown();
  serving.join();

  EXPECT_TRUE(settled) << draws.started() << " drawn at once, " << refused << " refused";
  EXPECT_EQ(draws.most(), tiles.drawers());
  int drawn = 0;
  for (const Answer& a : answers) {
    if (a.status == 503) {
      // A refusal carries Retry-After with kTileRetrySeconds and no-store, so clients do not keep
      // the 503.
      EXPECT_EQ(a.retryAfter, std::to_string(mapdata::MapService::kTileRetrySeconds));
      EXPECT_EQ(a.cacheControl, "no-store");
    } else {
      EXPECT_EQ(a.status, 200);
      EXPECT_EQ(a.contentType, "image/png");
      ++drawn;
    }
  }
  EXPECT_EQ(refused, kRefused);
  // Every request not refused got a drawn PNG.
  EXPECT_EQ(drawn, tiles.drawers() + tiles.maxWaiting());
}

// The demo list holds 140 to 170 places with unique ids and names and non-empty addresses and
// townships. Every place except parks lies in the box from southWest to northEast. There are at
// least 10 fuel stations and 40 residential places, and fullAddress begins with province, city and
// district.
TEST(DemoDistrictTest, AboutOneHundredFiftyPlacesInsideTheDistrictOnLand) {
  const auto& places = mapdata::demoPlaces();
  EXPECT_GE(places.size(), 140u);
  EXPECT_LE(places.size(), 170u);
  QSet<QString> ids, names;
  const mapdata::LatLng sw = mapdata::southWest(), ne = mapdata::northEast();
  for (const auto& place : places) {
    ids.insert(place.id);
    names.insert(place.name);
    EXPECT_FALSE(place.address.isEmpty()) << place.name.toStdString();
    EXPECT_FALSE(place.township.isEmpty());
    // Parks are left out of the box check.
    if (place.kind == mapdata::PlaceKind::Park) continue;
    EXPECT_GE(place.location.lat, sw.lat);
    EXPECT_LE(place.location.lat, ne.lat);
    EXPECT_GE(place.location.lng, sw.lng);
    EXPECT_LE(place.location.lng, ne.lng);
  }
  // Set sizes equal to the list size mean no id or name occurs twice.
  EXPECT_EQ(ids.size(), qsizetype(places.size()));
  EXPECT_EQ(names.size(), qsizetype(places.size()));
  EXPECT_GE(mapdata::demoPlacesOfKind(mapdata::PlaceKind::FuelStation).size(), 10u);
  EXPECT_GE(mapdata::demoPlacesOfKind(mapdata::PlaceKind::Residential).size(), 40u);
  EXPECT_TRUE(mapdata::fullAddress(places.front()).startsWith("浙江省杭州市西湖区"));
}

}  // namespace
}  // namespace server::test
