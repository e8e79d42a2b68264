// Tiles: only the visible ones are requested, loads of tiles scrolled away are
// cancelled, failures show a placeholder and are retried on the next change,
// lower-zoom tiles stand in while the new zoom loads, and the stand-in
// server's tiles draw a city.
#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QSet>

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
