// Tiles: only the visible ones are requested, loads of tiles scrolled away are
// cancelled, failures show a placeholder and are retried on the next change,
// lower-zoom tiles stand in while the new zoom loads, and the stand-in
// server's tiles draw a city. Tiles are decoded at tile size up to a ceiling
// on their declared size; a refused tile is drawn as missing and never kept on
// disk; the memory cache holds tiles up to a budget in bytes.
#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QSet>
#include <QThreadPool>

#include "MapFixture.h"
#include "UiTestHelpers.h"
#include "FloodPeer.h"
#include "map/TileLoader.h"

namespace map_test {
namespace {

class TileLoadingTest : public MapViewFixture {
 protected:
  void SetUp() override {
    MapViewFixture::SetUp();
    map::TileLoader::network()->cache()->clear();
    wire_.setDefault(pngReply(QColor(90, 160, 90)));
    map::Services::shared().setTileUrlTemplate(
        QStringLiteral("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png").arg(wire_.port()));
  }
  // The tile paths the wire server received.
  QSet<QString> requestedPaths() const {
    QSet<QString> out;
    for (const auto& r : wire_.requests()) out.insert(QString::fromStdString(r.path));
    return out;
  }
  static QSet<QString> pathsOf(const std::vector<map::TileKey>& keys) {
    QSet<QString> out;
    for (const auto& k : keys) out.insert(QStringLiteral("/tiles/%1/%2/%3.png").arg(k.z).arg(k.x).arg(k.y));
    return out;
  }
  bool allLoaded(map::MapView* view) const {
    for (const auto& k : view->visibleTiles())
      if (!view->tileLoader()->cached(k)) return false;
    return true;
  }

  wire::WireServer wire_;
};

TEST_F(TileLoadingTest, OnlyTheVisibleTilesAreRequested) {
  map::MapView* view = makeView(QSizeF(375, 603), false);
  view->setCenterAndZoom({30.28, 120.135}, 15, false);
  EXPECT_EQ(view->tileLoader()->startedCount(), 0);  // nothing while hidden
  view->show();
  ASSERT_TRUE(waitFor([&] { return allLoaded(view); }));
  const auto visible = view->visibleTiles();
  // 375 × 603 points cover 2–3 columns and 3–4 rows of 256-point tiles.
  EXPECT_GE(visible.size(), 6u);
  EXPECT_LE(visible.size(), 12u);
  EXPECT_EQ(requestedPaths(), pathsOf(visible));
  // Drawn: the tiles' colour, not the placeholder.
  const QImage shot = ui::test::grabImage(view);
  EXPECT_EQ(shot.pixelColor(187, 300), QColor(90, 160, 90));

  // A small pan inside the same tiles asks for nothing new.
  const size_t before = wire_.count();
  mouse(view, QEvent::MouseButtonPress, QPointF(200, 300));
  mouse(view, QEvent::MouseMove, QPointF(215, 300));
  mouse(view, QEvent::MouseButtonRelease, QPointF(215, 300));
  QSet<QString> now = pathsOf(view->visibleTiles());
  waitFor([&] { return allLoaded(view); });
  EXPECT_EQ(wire_.count() - before, size_t((now - pathsOf(visible)).size()));
}

TEST_F(TileLoadingTest, LoadsOfTilesScrolledAwayAreCancelled) {
  wire_.setDefault(pngReply(QColor(90, 160, 90), 400));
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 15, false);
  const auto first = view->visibleTiles();
  EXPECT_EQ(view->tileLoader()->loadingCount(), int(first.size()));
  const int cancelledBefore = view->tileLoader()->cancelledCount();
  view->setCenterAndZoom({39.90, 116.40}, 15, false);  // far away before any tile arrived
  EXPECT_EQ(view->tileLoader()->cancelledCount() - cancelledBefore, int(first.size()));
  EXPECT_EQ(view->tileLoader()->loadingCount(), int(view->visibleTiles().size()));
  ASSERT_TRUE(waitFor([&] { return allLoaded(view); }, 10s));
  for (const auto& k : first) EXPECT_EQ(view->tileLoader()->cached(k), nullptr);
}

TEST_F(TileLoadingTest, AFailedTileShowsAPlaceholderAndIsRetriedOnTheNextChange) {
  wire::Canned broken;
  broken.status = 500;
  broken.contentType = "text/plain";
  broken.body = "down";
  wire_.setDefault(broken);
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 15, false);
  const auto visible = view->visibleTiles();
  ASSERT_TRUE(waitFor([&] {
    for (const auto& k : visible)
      if (!view->tileLoader()->hasFailed(k)) return false;
    return true;
  }));
  const QImage placeholder = ui::test::grabImage(view);
  EXPECT_EQ(placeholder.pixelColor(187, 300), QColor(238, 236, 231));

  wire_.setDefault(pngReply(QColor(90, 160, 90)));
  view->setCenterCoordinate(view->convertPoint(QPointF(188, 301.5)), false);  // the next change of the view
  ASSERT_TRUE(waitFor([&] { return allLoaded(view); }));
  EXPECT_EQ(ui::test::grabImage(view).pixelColor(187, 300), QColor(90, 160, 90));
}

TEST_F(TileLoadingTest, LowerZoomTilesAreScaledInWhileTheNewZoomLoads) {
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 15, false);
  ASSERT_TRUE(waitFor([&] { return allLoaded(view); }));
  wire_.setDefault(pngReply(QColor(200, 60, 60), 1500));
  view->setZoomLevel(16, false);
  ASSERT_FALSE(allLoaded(view));
  // No blank: the zoom-15 tiles, scaled, fill the view meanwhile.
  const QImage shot = ui::test::grabImage(view);
  for (const QPoint p : {QPoint(5, 5), QPoint(187, 300), QPoint(370, 598)})
    EXPECT_EQ(shot.pixelColor(p), QColor(90, 160, 90)) << p.x() << "," << p.y();
}

TEST_F(TileLoadingTest, TilesCoverEveryPixelAtEveryZoomAndDensity) {
  // Uniform tiles: any gap, seam or misplaced copy shows as another colour.
  map::MapView* view = makeView();
  const QColor tile(90, 160, 90);
  const struct {
    double zoom;
    qreal dpr;
  } cases[] = {{15, 1}, {15, 2}, {15.5, 2}, {15.3, 3}, {15.7, 1.5}, {16.2, 2}};
  for (const auto& c : cases) {
    view->setCenterAndZoom({30.28, 120.135}, c.zoom, false);
    ASSERT_TRUE(waitFor([&] { return allLoaded(view); })) << c.zoom;
    // The first frame at a new scale draws the tiles plainly scaled, the next
    // from their smooth copies.
    for (const char* frame : {"first", "steady"}) {
      QImage image((QSizeF(view->size()) * c.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(c.dpr);
      image.fill(Qt::black);
      view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
      // Every pixel the view covers whole (at 1.5x its last half pixel is not).
      const QSize covered = (QSizeF(view->size()) * c.dpr).toSize().boundedTo(
          QSize(int(view->width() * c.dpr), int(view->height() * c.dpr)));
      int wrong = 0;
      for (int y = 0; y < covered.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < covered.width(); ++x) wrong += row[x] != tile.rgb();
      }
      EXPECT_EQ(wrong, 0) << "zoom " << c.zoom << " at " << c.dpr << "x, " << frame << " frame";
    }
  }
}

TEST_F(TileLoadingTest, TheStandInServerDrawsACity) {
  MapServer server;
  ASSERT_TRUE(server.ok());
  server.use();
  map::MapView* view = makeView();
  view->setShowsCompass(true);
  view->setShowsScale(true);
  view->setCenterAndZoom({30.2800, 120.1350}, 16, false);
  ASSERT_TRUE(waitFor([&] { return allLoaded(view); }, 20s));
  const QImage shot = ui::test::grabImage(view);
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 3)
    for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 50);
  ui::test::saveScreenshot(view, "map_tiles");
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

TEST(TileLimitTest, ATileOverItsLimitFailsWithoutBeingRead) {
  const std::string png = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n";
  const struct {
    const char* name;
    std::string head;
  } cases[] = {
      {"up to the close", png + "Connection: close\r\n\r\n"},
      {"a 300 MB length", png + "Content-Length: 314572800\r\n\r\n"},
      {"chunked, one huge chunk", png + "Transfer-Encoding: chunked\r\n\r\n7FFFFFFFFFFFFFFF\r\n"},
  };
  int z = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wire::FloodPeer peer(c.head, 512ll * 1024 * 1024);
    map::TileLoader loader;
    loader.setUrlTemplate(QStringLiteral("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png").arg(peer.port()));
    const map::TileKey key{z++, 1, 1};  // never one the disk cache holds
    loader.request({key});
    ASSERT_TRUE(waitFor([&] { return loader.hasFailed(key); }, 20s));
    EXPECT_EQ(loader.cached(key), nullptr);
    ASSERT_TRUE(waitFor([&] { return peer.answered() >= 1; }, 20s));
    EXPECT_LT(peer.floodSent(), map::TileLoader::kMaxTileBytes + 48ll * 1024 * 1024);
  }
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

std::string encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

std::string pictureOf(QSize size, const char* format, const QColor& colour = QColor(90, 160, 90)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return encoded(image, format);
}

// 640 bytes of JPEG whose header declares `size`: a small picture's header
// with its frame's size changed, cut short in its first scan. Decoded, it
// would be a picture of that size, the missing scan filled in.
std::string jpegDeclaring(QSize size) {
  std::string bytes = pictureOf(QSize(64, 64), "JPEG");
  const size_t frame = bytes.find("\xFF\xC0");
  if (frame == std::string::npos) return {};
  bytes[frame + 5] = char(size.height() >> 8);
  bytes[frame + 6] = char(size.height() & 0xFF);
  bytes[frame + 7] = char(size.width() >> 8);
  bytes[frame + 8] = char(size.width() & 0xFF);
  bytes.resize(640);
  return bytes;
}

wire::Canned tileReply(std::string body, const char* type = "image/png") {
  wire::Canned c;
  c.contentType = type;
  c.body = std::move(body);
  return c;
}

QNetworkDiskCache* diskCache() { return qobject_cast<QNetworkDiskCache*>(map::TileLoader::network()->cache()); }

// Whether a tile is on disk as a new start of the app would find it: read by a
// disk cache of its own over the same folder.
bool storedOnDisk(const QUrl& url) {
  QNetworkDiskCache fresh;
  fresh.setCacheDirectory(diskCache()->cacheDirectory());
  std::unique_ptr<QIODevice> data(fresh.data(url));
  return data != nullptr;
}

class TileLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    map::TileLoader::network()->cache()->clear();
    wire_.setDefault(pngReply(QColor(90, 160, 90)));
  }
  // A loader of this test's wire server, and the tiles it asks for.
  std::unique_ptr<map::TileLoader> makeLoader() {
    auto loader = std::make_unique<map::TileLoader>();
    loader->setUrlTemplate(QStringLiteral("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png").arg(wire_.port()));
    return loader;
  }
  static std::string pathOf(const map::TileKey& k) {
    return QStringLiteral("/tiles/%1/%2/%3.png").arg(k.z).arg(k.x).arg(k.y).toStdString();
  }
  // Requests `keys` and waits until each has loaded or failed.
  static bool settle(map::TileLoader& loader, const QSet<map::TileKey>& keys) {
    loader.request(keys);
    return waitFor([&] {
      for (const auto& k : keys)
        if (loader.isLoading(k)) return false;
      return true;
    });
  }

  wire::WireServer wire_;
};

TEST_F(TileLoaderTest, TilesAreDecodedAtTileSizeUpToTheCeilingOnTheirDeclaredSide) {
  const int side = map::TileLoader::kTileSide;
  const int ceiling = map::TileLoader::kMaxTileSide;
  const struct {
    const char* name;
    std::string body;
    bool loads;
  } cases[] = {
      {"a tile of tile size", pictureOf(QSize(side, side), "PNG"), true},
      {"twice the tile size", pictureOf(QSize(2 * side, 2 * side), "PNG"), true},
      {"a JPEG at the ceiling", pictureOf(QSize(ceiling, ceiling), "JPEG"), true},
      {"a PNG at the ceiling", pictureOf(QSize(ceiling, ceiling), "PNG"), true},
      {"smaller than a tile", pictureOf(QSize(64, 64), "PNG"), true},
      {"one pixel wider than the ceiling", pictureOf(QSize(ceiling + 1, 8), "PNG"), false},
      {"one pixel taller than the ceiling", pictureOf(QSize(8, ceiling + 1), "PNG"), false},
      {"640 bytes declaring 4000 x 4000", jpegDeclaring(QSize(4000, 4000)), false},
      {"not a picture", "<html>gateway</html>", false},
      {"empty", "", false},
  };
  std::vector<map::TileKey> keys;
  QSet<map::TileKey> all;
  for (size_t i = 0; i < std::size(cases); ++i) {
    keys.push_back({10, int(i), 7});
    all.insert(keys.back());
    wire_.setReply(pathOf(keys.back()), tileReply(cases[i].body));
  }
  auto loader = makeLoader();
  ASSERT_TRUE(settle(*loader, all));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const QImage* tile = loader->cached(keys[i]);
    EXPECT_EQ(loader->hasFailed(keys[i]), !cases[i].loads);
    ASSERT_EQ(tile != nullptr, cases[i].loads);
    if (!tile) continue;
    EXPECT_EQ(tile->size(), QSize(side, side));
    EXPECT_EQ(tile->format(), QImage::Format_RGB32);
    const QColor centre = tile->pixelColor(tile->width() / 2, tile->height() / 2);
    EXPECT_NEAR(centre.green(), 160, 3);
    EXPECT_NEAR(centre.red(), 90, 3);
  }
}

TEST_F(TileLoadingTest, ATileDeclaringMoreThanTheCeilingIsDrawnAsAMissingTile) {
  wire_.setDefault(tileReply(jpegDeclaring(QSize(4000, 4000)), "image/jpeg"));
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 15, false);
  const auto visible = view->visibleTiles();
  ASSERT_TRUE(waitFor([&] {
    for (const auto& k : visible)
      if (!view->tileLoader()->hasFailed(k)) return false;
    return true;
  }));
  for (const auto& k : visible) EXPECT_EQ(view->tileLoader()->cached(k), nullptr);
  EXPECT_EQ(ui::test::grabImage(view).pixelColor(187, 300), QColor(238, 236, 231));
}

TEST_F(TileLoaderTest, OnlyTilesThatDecodeAreKeptOnDisk) {
  // Where the tile first comes from, and whether it is there after a restart.
  const struct {
    const char* name;
    std::string body;
    bool alreadyOnDisk;  // stored before, e.g. by an earlier version of the app
    bool kept;
  } cases[] = {
      {"a tile from the network", pictureOf(QSize(256, 256), "PNG"), false, true},
      {"a refused tile from the network", jpegDeclaring(QSize(4000, 4000)), false, false},
      {"a refused tile found on disk", jpegDeclaring(QSize(4000, 4000)), true, false},
      {"an undecodable tile found on disk", "not a picture", true, false},
  };
  int y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const map::TileKey key{12, 5, y++};
    wire_.setReply(pathOf(key), tileReply(c.alreadyOnDisk ? pictureOf(QSize(256, 256), "PNG") : c.body));
    auto first = makeLoader();
    const QUrl url(first->urlFor(key));
    if (c.alreadyOnDisk) {
      QNetworkCacheMetaData meta;
      meta.setUrl(url);
      meta.setSaveToDisk(true);
      QIODevice* out = diskCache()->prepare(meta);
      ASSERT_NE(out, nullptr);
      out->write(c.body.data(), qint64(c.body.size()));
      diskCache()->insert(out);
    }
    const size_t asked = wire_.count();
    ASSERT_TRUE(settle(*first, {key}));
    EXPECT_EQ(first->cached(key) != nullptr, c.kept);
    EXPECT_EQ(storedOnDisk(url), c.kept);

    // A new loader over the same folder takes a kept tile from disk and asks
    // the network again for any other.
    wire::Canned down;
    down.status = 503;
    wire_.setReply(pathOf(key), c.kept ? down : tileReply(pictureOf(QSize(256, 256), "PNG")));
    const size_t before = wire_.count();
    auto second = makeLoader();
    ASSERT_TRUE(settle(*second, {key}));
    EXPECT_NE(second->cached(key), nullptr);
    EXPECT_EQ(wire_.count() - before, c.kept ? 0u : 1u);
    EXPECT_EQ(before - asked, c.alreadyOnDisk ? 0u : 1u);
  }
}

TEST_F(TileLoaderTest, TheMemoryCacheHoldsTilesUpToItsBudgetInBytes) {
  // Large tiles, each decoded at tile size; more than the budget holds.
  wire_.setDefault(tileReply(pictureOf(QSize(1024, 1024), "PNG")));
  const qint64 tileBytes = qint64(map::TileLoader::kTileSide) * map::TileLoader::kTileSide * 4;
  const int count = int(map::TileLoader::kMemoryBytes / tileBytes) + 24;
  auto loader = makeLoader();
  std::vector<map::TileKey> keys;
  // A screen at a time, as a pan across the map asks for them.
  for (int x = 0; x < count; x += 8) {
    QSet<map::TileKey> screen;
    for (int i = x; i < std::min(count, x + 8); ++i) {
      keys.push_back({14, i, 3});
      screen.insert(keys.back());
    }
    ASSERT_TRUE(settle(*loader, screen));
    for (const auto& k : screen) ASSERT_NE(loader->cached(k), nullptr);
  }
  qint64 held = 0;
  int tiles = 0;
  for (const auto& k : keys)
    if (const QImage* tile = loader->cached(k)) {
      held += tile->sizeInBytes();
      ++tiles;
    }
  EXPECT_LE(held, map::TileLoader::kMemoryBytes);
  // A screenful between zoom levels (4 x 5) with a ring of neighbours (6 x 7).
  EXPECT_GE(tiles, 42);
  // The earliest tiles made room for the latest.
  EXPECT_EQ(loader->cached(keys.front()), nullptr);
  EXPECT_NE(loader->cached(keys.back()), nullptr);
}

TEST_F(TileLoaderTest, ADecodeFinishingAfterItsLoaderIsGoneIsDropped) {
  // Stored tiles start decoding as they are requested.
  const map::TileKey key{9, 3, 3};
  auto loader = makeLoader();
  ASSERT_TRUE(settle(*loader, {key}));
  ASSERT_NE(loader->cached(key), nullptr);
  loader->clearMemory();

  int heard = 0;
  QObject listener;
  QObject::connect(loader.get(), &map::TileLoader::tileLoaded, &listener, [&] { ++heard; });
  loader->request({key});
  ASSERT_TRUE(loader->isLoading(key));
  loader.reset();
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(heard, 0);

  // A later loader still finds the tile where it was.
  auto next = makeLoader();
  const size_t before = wire_.count();
  ASSERT_TRUE(settle(*next, {key}));
  EXPECT_NE(next->cached(key), nullptr);
  EXPECT_EQ(wire_.count(), before);
}

}  // namespace
}  // namespace map_test
