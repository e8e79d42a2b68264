// What the map view points at but does not own can be deleted first: a pin's
// view, the callout, the callout's accessory, the delegate; and the map itself
// before its pending tile loads. The map goes on working without it.
#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>

#include "MapFixture.h"
#include "UiTestHelpers.h"
#include "http/CurlTransfer.h"
#include "map/TileLoader.h"

namespace map_test {
namespace {

using map::Coordinate;

class MapPointersTest : public MapViewFixture {
 protected:
  void SetUp() override {
    MapViewFixture::SetUp();
    map::Services::shared().setTileUrlTemplate(QString());
  }
  map::MapView* makeMap() {
    map::MapView* view = makeView();
    view->setCenterAndZoom({30.28, 120.135}, 16, false);
    return view;
  }
  base::ScopedManualClock clock_;
};

TEST_F(MapPointersTest, APinViewDeletedFirst) {
  map::MapView* view = makeMap();
  auto a = std::make_shared<map::PointAnnotation>(Coordinate{30.28, 120.135}, "A");
  auto b = std::make_shared<map::PointAnnotation>(Coordinate{30.281, 120.136}, "B");
  view->addAnnotations({a, b});
  view->selectAnnotation(a, false);
  map::AnnotationView* pin = view->viewForAnnotation(a);
  ASSERT_NE(pin, nullptr);
  pin->setDraggable(true);
  const QPointF at = pin->frame().center();
  // Pressed for a drag, then the view goes.
  mouse(view, QEvent::MouseButtonPress, at);
  mouse(view, QEvent::MouseMove, at + QPointF(20, 0));
  delete pin;
  mouse(view, QEvent::MouseMove, at + QPointF(40, 0));
  mouse(view, QEvent::MouseButtonRelease, at + QPointF(40, 0));
  EXPECT_EQ(view->viewForAnnotation(a), nullptr);
  ASSERT_EQ(view->annotations().size(), 2u);
  EXPECT_FALSE(ui::test::grabImage(view).isNull());

  // Nothing is found where it stood; the other pin still answers.
  view->selectAnnotation(a, false);
  ui::test::tap(view, at);
  EXPECT_NE(view->selectedAnnotation(), a);
  ui::test::tap(view, view->viewForAnnotation(b)->frame().center());
  EXPECT_EQ(view->selectedAnnotation(), b);
  view->removeAnnotation(a);
  EXPECT_EQ(view->annotations().size(), 1u);
}

TEST_F(MapPointersTest, TheCalloutDeletedFirst) {
  map::MapView* view = makeMap();
  auto a = std::make_shared<map::PointAnnotation>(Coordinate{30.28, 120.135}, "A");
  auto b = std::make_shared<map::PointAnnotation>(Coordinate{30.281, 120.136}, "B");
  view->addAnnotations({a, b});
  view->selectAnnotation(a, false);
  ASSERT_TRUE(view->isCalloutShown());
  const QPointF onCallout = view->calloutView()->frame().center();
  delete view->calloutView();
  EXPECT_FALSE(view->isCalloutShown());
  ui::test::tap(view, onCallout);
  EXPECT_TRUE(recorder_.calloutTaps.empty());
  view->setCenterCoordinate({30.2802, 120.1352});
  EXPECT_FALSE(ui::test::grabImage(view).isNull());

  // The next selection opens a callout again.
  view->selectAnnotation(b, false);
  ASSERT_TRUE(view->isCalloutShown());
  EXPECT_EQ(view->calloutView()->title(), "B");
  ui::test::tap(view, view->calloutView()->frame().center());
  ASSERT_EQ(recorder_.calloutTaps.size(), 1u);
  EXPECT_EQ(recorder_.calloutTaps[0]->annotation(), b);
}

TEST_F(MapPointersTest, TheCalloutAccessoryDeletedFirst) {
  map::MapView* view = makeMap();
  auto a = std::make_shared<map::PointAnnotation>(Coordinate{30.28, 120.135}, "A");
  view->addAnnotation(a);
  map::AnnotationView* pin = view->viewForAnnotation(a);
  auto* accessory = new ui::View(QRectF(0, 0, 22, 22), nullptr);
  pin->setRightCalloutAccessoryView(accessory);
  view->selectAnnotation(a, false);
  ASSERT_EQ(accessory->parentWidget(), view->calloutView());
  delete accessory;
  EXPECT_EQ(pin->rightCalloutAccessoryView(), nullptr);
  EXPECT_FALSE(ui::test::grabImage(view).isNull());
  view->deselectAnnotation(a, false);
  view->selectAnnotation(a, false);
  EXPECT_TRUE(view->isCalloutShown());
  EXPECT_FALSE(ui::test::grabImage(view).isNull());
}

TEST_F(MapPointersTest, TheDelegateDeletedFirst) {
  map::MapView* view = makeMap();
  auto gone = std::make_unique<Recorder>();
  view->setDelegate(gone.get());
  const QPointF point(120, 240);
  mouse(view, QEvent::MouseButtonPress, point);
  gone.reset();
  EXPECT_EQ(view->delegate(), nullptr);
  clock_.advance(map::MapView::kLongPressDuration);  // the long press fires with no one to tell
  mouse(view, QEvent::MouseButtonRelease, point);
  auto a = std::make_shared<map::PointAnnotation>(Coordinate{30.28, 120.135}, "A");
  view->addAnnotation(a);
  ASSERT_NE(view->viewForAnnotation(a), nullptr);  // the map's own pin
  ui::test::tap(view, view->viewForAnnotation(a)->frame().center());
  EXPECT_TRUE(view->isCalloutShown());
}

// The map goes first here: its pending tile transfers end with it, and none
// of their answers reaches the deleted loader.
TEST_F(MapPointersTest, AMapDeletedWhileItsTilesLoad) {
  wire::WireServer wire;
  wire.setDefault(pngReply(QColor(90, 160, 90)));
  map::TileLoader::network()->cache()->clear();
  map::Services::shared().setTileUrlTemplate(
      QStringLiteral("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png").arg(wire.port()));
  const int before = http::CurlTransfer::running();
  map::MapView* view = makeMap();
  ASSERT_GT(view->tileLoader()->loadingCount(), 0);
  ASSERT_GT(http::CurlTransfer::running(), before);
  view_.reset();
  EXPECT_EQ(http::CurlTransfer::running(), before) << "every tile transfer of the map is cancelled";

  // A new map on the same server loads its tiles as usual.
  map::MapView* again = makeMap();
  map::TileLoader* loader = again->tileLoader();
  const auto allLoaded = [&] {
    for (const auto& k : again->visibleTiles())
      if (!loader->cached(k)) return false;
    return true;
  };
  ASSERT_TRUE(waitFor(allLoaded));
  EXPECT_EQ(ui::test::grabImage(again).pixelColor(187, 300), QColor(90, 160, 90));
}

}  // namespace
}  // namespace map_test
