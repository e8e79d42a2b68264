// The map view driven by synthesized mouse input on a manual clock: pan with
// its glide, wheel and double-click zoom, taps and long presses, annotations
// with their pins and callouts, the user-location marker, the compass and
// the scale bar, animated moves.
#include <cmath>

#include "MapFixture.h"
#include "UiTestHelpers.h"
#include "map/TileLoader.h"

namespace map_test {
namespace {

using map::Coordinate;

// Fixture for the view tests. Each test gets its own manual clock in clock_, so the long-press
// delay, the glide and animated moves advance only where a test calls clock_.advance.
class MapViewTest : public MapViewFixture {
 protected:
  void SetUp() override {
    MapViewFixture::SetUp();
    // No tiles: these tests are about input and annotations.
    map::Services::shared().setTileUrlTemplate(QString());
  }
  // Compares latitude and longitude separately. The default tolerance of 1e-9 degrees is far below
  // one point's width at the zooms used, so it checks exact placement.
  static void expectNear(const Coordinate& a, const Coordinate& b, double eps = 1e-9) {
    EXPECT_NEAR(a.latitude, b.latitude, eps);
    EXPECT_NEAR(a.longitude, b.longitude, eps);
  }
  base::ScopedManualClock clock_;
};

TEST_F(MapViewTest, DragMovesTheMapWithTheFinger) {
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 15, false);
  const Coordinate grabbed = view->convertPoint(QPointF(100, 300));
  // Reset after setCenterAndZoom so the count covers only the drag. The expected 1 then means a
  // whole press, moves and release report one region change, not one per move.
  recorder_.regionChanges = 0;
  mouse(view, QEvent::MouseButtonPress, QPointF(100, 300));
  // The first move comes 0.2 s after the press, before the 0.5 s long-press time used later in
  // this file, so the press becomes a pan. At 50 points per 0.2 s, the map is expected to stop
  // exactly where the finger lifts.
  clock_.advance(0.2);
  mouse(view, QEvent::MouseMove, QPointF(150, 320));
  clock_.advance(0.2);
  mouse(view, QEvent::MouseMove, QPointF(200, 350));
  clock_.advance(0.2);
  mouse(view, QEvent::MouseButtonRelease, QPointF(200, 350));
  // The coordinate grabbed at (100, 300) must sit under the release point (200, 350) to within
  // 1e-9 degrees: the map followed the finger with no lag and no glide.
  expectNear(view->convertPoint(QPointF(200, 350)), grabbed, 1e-9);
  EXPECT_TRUE(recorder_.taps.empty());
  EXPECT_TRUE(recorder_.longPresses.empty());
  EXPECT_EQ(recorder_.regionChanges, 1);
}

TEST_F(MapViewTest, AFlickGlidesOnAfterTheFingerLifts) {
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 15, false);
  const Coordinate grabbed = view->convertPoint(QPointF(100, 300));
  mouse(view, QEvent::MouseButtonPress, QPointF(100, 300));
  // Five moves of 20 points each, 0.016 s apart, are about 1250 points per second. They end at x =
  // 200 with y unchanged, and this speed is what makes the release a flick.
  for (int i = 1; i <= 5; ++i) {
    clock_.advance(0.016);
    mouse(view, QEvent::MouseMove, QPointF(100 + 20 * i, 300));
  }
  // Released where the last move ended, so any travel of the grabbed point beyond x = 300 comes
  // from the glide, not the finger.
  mouse(view, QEvent::MouseButtonRelease, QPointF(200, 300));
  // The grabbed point went further right than the finger: the map kept moving.
  const QPointF now = view->convertCoordinate(grabbed);
  EXPECT_GT(now.x(), 300);
  // Every move was horizontal, so the glide keeps y at 300.
  EXPECT_NEAR(now.y(), 300, 1e-6);
}

TEST_F(MapViewTest, WheelZoomsAroundThePointer) {
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 14, false);
  const QPointF pointer(300, 120);
  const Coordinate under = view->convertPoint(pointer);
  // One wheel notch of 120 is one zoom level (14 to 15), and -240 is two levels down (15 to 13).
  // After each step the coordinate under the pointer stays under it.
  wheel(view, pointer, 120);
  EXPECT_DOUBLE_EQ(view->zoomLevel(), 15);
  expectNear(view->convertPoint(pointer), under, 1e-9);
  wheel(view, pointer, -240);
  EXPECT_DOUBLE_EQ(view->zoomLevel(), 13);
  expectNear(view->convertPoint(pointer), under, 1e-9);
  // Twenty notches from 13 would reach 33; the zoom stops at 19.
  for (int i = 0; i < 20; ++i) wheel(view, pointer, 120);
  EXPECT_DOUBLE_EQ(view->zoomLevel(), 19);
}

TEST_F(MapViewTest, DoubleClickZoomsInOneLevelAroundThePoint) {
  map::MapView* view = makeView();
  // Starting at 14.2, the expected result is the whole level 15, not 15.2.
  view->setCenterAndZoom({30.28, 120.135}, 14.2, false);
  const QPointF point(80, 500);
  const Coordinate under = view->convertPoint(point);
  // Press, release, double-click, release is the order Qt delivers for a double click.
  mouse(view, QEvent::MouseButtonPress, point);
  mouse(view, QEvent::MouseButtonRelease, point);
  mouse(view, QEvent::MouseButtonDblClick, point);
  mouse(view, QEvent::MouseButtonRelease, point);
  EXPECT_DOUBLE_EQ(view->zoomLevel(), 15);
  expectNear(view->convertPoint(point), under, 1e-9);
}

TEST_F(MapViewTest, TapAndLongPressReportTheirCoordinates) {
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 16, false);
  const QPointF point(120, 240);
  const Coordinate expected = view->convertPoint(point);

  mouse(view, QEvent::MouseButtonPress, point);
  clock_.advance(0.1);
  mouse(view, QEvent::MouseButtonRelease, point);
  ASSERT_EQ(recorder_.taps.size(), 1u);
  expectNear(recorder_.taps[0], expected);

  // Held 0.4 s: still a tap, no long press.
  mouse(view, QEvent::MouseButtonPress, point);
  clock_.advance(0.4);
  mouse(view, QEvent::MouseButtonRelease, point);
  EXPECT_EQ(recorder_.taps.size(), 2u);
  EXPECT_TRUE(recorder_.longPresses.empty());

  // Held 0.5 s: a long press at the pressed point, and no tap at the release.
  mouse(view, QEvent::MouseButtonPress, point);
  // The long press is reported while the button is still down, as soon as the clock passes the
  // delay, and at the pressed point.
  clock_.advance(0.5);
  ASSERT_EQ(recorder_.longPresses.size(), 1u);
  expectNear(recorder_.longPresses[0], expected);
  mouse(view, QEvent::MouseMove, point + QPointF(30, 0));
  // The release after a long press adds no tap, so the count stays at 2.
  mouse(view, QEvent::MouseButtonRelease, point + QPointF(30, 0));
  EXPECT_EQ(recorder_.taps.size(), 2u);
  expectNear(view->convertPoint(point), expected);  // moving after a long press does not pan

  // A drag before the time cancels the long press.
  mouse(view, QEvent::MouseButtonPress, point);
  // This move comes before the long-press delay. The further 1.0 s of holding then produces no
  // long press, and the release after the drag produces no tap.
  clock_.advance(0.2);
  mouse(view, QEvent::MouseMove, point + QPointF(0, 25));
  clock_.advance(1.0);
  mouse(view, QEvent::MouseButtonRelease, point + QPointF(0, 25));
  EXPECT_EQ(recorder_.longPresses.size(), 1u);
  EXPECT_EQ(recorder_.taps.size(), 2u);
}

TEST_F(MapViewTest, AnnotationsAreAddedRemovedAndTheUserMarkerSurvivesRemoveAll) {
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 15, false);
  view->setShowsUserLocation(true);
  // With shows-user-location on, the marker's annotation comes first in annotations(), ahead of
  // those added later.
  view->updateUserLocation({30.2805, 120.1352});
  auto a = std::make_shared<map::PointAnnotation>(Coordinate{30.281, 120.136}, "A");
  auto b = std::make_shared<map::PointAnnotation>(Coordinate{30.279, 120.133}, "B");
  auto c = std::make_shared<map::PointAnnotation>(Coordinate{30.282, 120.131}, "C");
  view->addAnnotations({a, b});
  view->addAnnotation(c);
  view->addAnnotation(c);  // once only
  auto list = view->annotations();
  // Four entries: the user marker, then a, b and c in the order added. The second add of c changed
  // nothing.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], view->userLocation());
  EXPECT_EQ(list[1], a);
  EXPECT_EQ(list[3], c);

  // Each pin's foot stands on its coordinate.
  map::AnnotationView* pin = view->viewForAnnotation(a);
  ASSERT_NE(pin, nullptr);
  // The frame centre minus the vertical centre offset gives the point the pin stands on. It must
  // lie within 1 point of a's coordinate on screen.
  const QPointF foot(pin->frame().center().x(), pin->frame().center().y() - pin->centerOffset().y());
  EXPECT_NEAR(foot.x(), view->convertCoordinate(a->coordinate()).x(), 1.0);
  EXPECT_NEAR(foot.y(), view->convertCoordinate(a->coordinate()).y(), 1.0);

  view->removeAnnotation(b);
  EXPECT_EQ(view->annotations().size(), 3u);
  EXPECT_EQ(view->viewForAnnotation(b), nullptr);

  // Passing the full list, user marker included, removes every added annotation but not the
  // marker, which keeps its view.
  view->removeAnnotations(view->annotations());
  list = view->annotations();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], view->userLocation());
  ASSERT_NE(view->viewForAnnotation(view->userLocation()), nullptr);

  // Its callout still opens.
  view->selectAnnotation(view->userLocation(), false);
  EXPECT_TRUE(view->isCalloutShown());
  EXPECT_EQ(view->calloutView()->title(), "我的位置");
}

// Removing pins in one call, the selected one among them, leaves the others
// in their order, each with its own view, still found by a tap.
TEST_F(MapViewTest, RemovingSomePinsKeepsTheOthersInOrderWithTheirOwnViews) {
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 15, false);
  // A grid of pins that do not overlap.
  std::vector<map::AnnotationPtr> all;
  for (int i = 0; i < 30; ++i) {
    // Six columns 55 points apart and five rows 100 apart. Pin i = 29 lands at (315, 480), so no
    // pin overlaps another, which the tap further down relies on.
    const QPointF at(40 + (i % 6) * 55, 80 + (i / 6) * 100);
    all.push_back(std::make_shared<map::PointAnnotation>(view->convertPoint(at), QStringLiteral("P%1").arg(i)));
  }
  view->addAnnotations(all);
  // all[3] is among those that leave (3 % 3 == 0), so the removal must also clear the selection
  // and hide its callout.
  view->selectAnnotation(all[3], false);
  ASSERT_TRUE(view->isCalloutShown());

  // Every third one leaves, with a null, one never on the map and one named twice.
  std::vector<map::AnnotationPtr> leaving = {nullptr,
                                             std::make_shared<map::PointAnnotation>(Coordinate{30.28, 120.135}, "X")};
  std::vector<map::AnnotationPtr> staying;
  std::vector<map::AnnotationView*> stayingViews;
  for (size_t i = 0; i < all.size(); ++i) {
    ASSERT_NE(view->viewForAnnotation(all[i]), nullptr);
    // Indices 0, 3, ..., 27 leave (10 pins) and the other 20 stay. The views of the staying pins
    // are recorded now so their identity can be checked after removal.
    if (i % 3 == 0) {
      leaving.push_back(all[i]);
    } else {
      staying.push_back(all[i]);
      stayingViews.push_back(view->viewForAnnotation(all[i]));
    }
  }
  // all[0] is listed a second time, so the list holds a duplicate.
  leaving.push_back(all[0]);
  view->removeAnnotations(leaving);

  EXPECT_EQ(view->annotations(), staying);
  EXPECT_EQ(view->selectedAnnotation(), nullptr);
  EXPECT_FALSE(view->isCalloutShown());
  for (size_t i = 0; i < staying.size(); ++i) {
    // Each staying annotation keeps the very view object it had, still bound to it, so removal
    // neither rebuilds nor swaps views among the survivors.
    EXPECT_EQ(view->viewForAnnotation(staying[i]), stayingViews[i]) << i;
    EXPECT_EQ(stayingViews[i]->annotation(), staying[i]) << i;
  }
  for (size_t i = 0; i < all.size(); i += 3) EXPECT_EQ(view->viewForAnnotation(all[i]), nullptr) << i;

  // staying[7] is all[11]. A tap at its pin's centre must select it, so hit testing still finds
  // the right view.
  ui::test::tap(view, view->viewForAnnotation(staying[7])->frame().center());
  EXPECT_EQ(view->selectedAnnotation(), staying[7]);
  // One that left comes back on top of the others.
  view->addAnnotation(all[0]);
  ASSERT_EQ(view->annotations().size(), staying.size() + 1);
  EXPECT_EQ(view->annotations().back(), all[0]);
  ASSERT_NE(view->viewForAnnotation(all[0]), nullptr);
  EXPECT_EQ(view->viewForAnnotation(all[0])->annotation(), all[0]);
}

TEST_F(MapViewTest, PinViewsAreReusedByIdentifier) {
  map::MapView* view = makeView();
  auto a = std::make_shared<map::PointAnnotation>(Coordinate{30.281, 120.136}, "A");
  // A delegate that takes a pooled view under "pin" when one is there and otherwise makes a new
  // one, counting how many it made.
  struct Pins : Recorder {
    int made = 0;
    map::AnnotationView* viewForAnnotation(map::MapView* m, const map::AnnotationPtr& ann) override {
      if (auto* v = m->dequeueReusableAnnotationView("pin")) return v;
      ++made;
      return new map::PinAnnotationView(ann, "pin");
    }
  } pins;
  view->setDelegate(&pins);
  view->addAnnotation(a);
  map::AnnotationView* first = view->viewForAnnotation(a);
  view->removeAnnotation(a);
  auto b = std::make_shared<map::PointAnnotation>(Coordinate{30.279, 120.133}, "B");
  view->addAnnotation(b);
  // b gets a's former view, rebound to b, and only one view was ever made.
  EXPECT_EQ(view->viewForAnnotation(b), first);
  EXPECT_EQ(first->annotation(), b);
  EXPECT_EQ(pins.made, 1);
}

TEST_F(MapViewTest, TheMapsOwnPinsAreNotKeptAfterTheirAnnotationsGo) {
  // No delegate: the map makes its default pins, and nothing ever takes them
  // back from the reuse pool, so removing them must not pile them up there.
  map::MapView* view = makeView();
  view->setDelegate(nullptr);
  // Counts the annotation views that are direct children of the map; after each removal this must
  // drop to zero.
  auto pinViews = [view] { return view->findChildren<map::AnnotationView*>(Qt::FindDirectChildrenOnly).size(); };
  std::vector<map::AnnotationPtr> annotations;
  for (int i = 0; i < 20; ++i)
    annotations.push_back(std::make_shared<map::PointAnnotation>(Coordinate{30.28 + i * 1e-4, 120.135}, "P"));
  // Three rounds of adding and removing: a count that grew across rounds would show pins kept
  // after their annotations left.
  for (int round = 0; round < 3; ++round) {
    view->addAnnotations(annotations);
    ASSERT_EQ(pinViews(), annotations.size());
    for (const auto& a : annotations) EXPECT_TRUE(view->viewForAnnotation(a)->isHidden());
    view->removeAnnotations(annotations);
    // Runs pending deleteLater deletions, so views scheduled for deletion are gone before
    // counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pinViews(), 0) << "round " << round;
  }
}

TEST_F(MapViewTest, TappingAPinOpensItsCalloutAndTappingTheCalloutIsReported) {
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 15, false);
  auto a = std::make_shared<map::PointAnnotation>(Coordinate{30.28, 120.135}, "华星科技大厦");
  a->setSubtitle("文三路259号");
  view->addAnnotation(a);
  map::AnnotationView* pin = view->viewForAnnotation(a);
  ASSERT_NE(pin, nullptr);
  // A 22 by 22 view with no parent. Once set as the pin's accessory, it is expected to become a
  // child of the callout when that opens.
  auto* accessory = new ui::View(QRectF(0, 0, 22, 22), nullptr);
  pin->setRightCalloutAccessoryView(accessory);

  // Tapping the pin selects it instead of reporting a map tap, so taps stays empty.
  ui::test::tap(view, pin->frame().center());
  EXPECT_EQ(view->selectedAnnotation(), a);
  ASSERT_TRUE(view->isCalloutShown());
  EXPECT_EQ(view->calloutView()->title(), "华星科技大厦");
  EXPECT_EQ(view->calloutView()->subtitle(), "文三路259号");
  EXPECT_EQ(accessory->parentWidget(), view->calloutView());
  EXPECT_TRUE(recorder_.taps.empty());
  // The callout stands over the pin.
  EXPECT_LT(view->calloutView()->frame().bottom(), pin->frame().center().y());

  // A tap inside the callout is reported once, with the pin's view carrying annotation a.
  ui::test::tap(view, view->calloutView()->frame().center());
  ASSERT_EQ(recorder_.calloutTaps.size(), 1u);
  EXPECT_EQ(recorder_.calloutTaps[0]->annotation(), a);

  // A tap on the map closes the callout and is reported as a tap.
  ui::test::tap(view, QPointF(40, 560));
  EXPECT_FALSE(view->isCalloutShown());
  EXPECT_EQ(view->selectedAnnotation(), nullptr);
  // This is the only map tap so far; the earlier taps went to the pin and the callout.
  EXPECT_EQ(recorder_.taps.size(), 1u);
  const QString path = ui::test::saveScreenshot(view, "map_callout");
  EXPECT_FALSE(path.isEmpty());
}

TEST_F(MapViewTest, DraggingADraggablePinMovesItsAnnotation) {
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 16, false);
  auto a = std::make_shared<map::PointAnnotation>(Coordinate{30.28, 120.135}, "A");
  view->addAnnotation(a);
  view->viewForAnnotation(a)->setDraggable(true);
  // Kept to check below that dragging the pin leaves the map itself in place.
  const Coordinate centre = view->centerCoordinate();
  const QPointF start = view->viewForAnnotation(a)->frame().center();
  mouse(view, QEvent::MouseButtonPress, start);
  mouse(view, QEvent::MouseMove, start + QPointF(40, 0));
  mouse(view, QEvent::MouseButtonRelease, start + QPointF(40, 0));
  // The annotation's new screen x is its old one plus the 40-point move, to within 1e-6 points.
  EXPECT_NEAR(view->convertCoordinate(a->coordinate()).x(), view->convertCoordinate({30.28, 120.135}).x() + 40, 1e-6);
  expectNear(view->centerCoordinate(), centre);
}

TEST_F(MapViewTest, ShowAnnotationsFitsThemInsideThePadding) {
  map::MapView* view = makeView();
  std::vector<map::AnnotationPtr> list;
  for (const Coordinate c : {Coordinate{30.27, 120.12}, Coordinate{30.29, 120.16}, Coordinate{30.285, 120.13}})
    list.push_back(std::make_shared<map::PointAnnotation>(c));
  view->addAnnotations(list);
  const map::EdgePadding padding{20, 20, 20, 80};
  // Padding is applied per side and read back below through left, right, top and bottom. With no
  // animation the fit takes effect at once.
  view->showAnnotations(list, padding, false);
  double minX = 1e9, maxX = -1e9;
  for (const auto& a : list) {
    const QPointF p = view->convertCoordinate(a->coordinate());
    EXPECT_GE(p.x(), padding.left - 1e-6);
    EXPECT_LE(p.x(), view->width() - padding.right + 1e-6);
    EXPECT_GE(p.y(), padding.top - 1e-6);
    EXPECT_LE(p.y(), view->height() - padding.bottom + 1e-6);
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
  }
  // As close as fits: the widest side touches the padding.
  EXPECT_NEAR(maxX - minX, view->width() - padding.left - padding.right, 1e-6);

  // One annotation: centred.
  view->showAnnotations({list[0]}, false);
  const QPointF p = view->convertCoordinate(list[0]->coordinate());
  EXPECT_NEAR(p.x(), 187.5, 1e-6);
  EXPECT_NEAR(p.y(), 50 + (603 - 70) / 2.0, 1e-6);
}

TEST_F(MapViewTest, AnimatedMovesRunOnTheClock) {
  // Speed 1 makes an animation take its stated duration on the manual clock.
  ui::Animation::setSpeed(1);
  map::MapView* view = makeView();
  view->setCenterAndZoom({30.28, 120.135}, 12, false);
  view->setCenterAndZoom({30.30, 120.20}, 16, true);
  // The animated call changes nothing until the clock moves.
  EXPECT_DOUBLE_EQ(view->zoomLevel(), 12);
  clock_.advance(map::MapView::kAnimationDuration / 2);
  EXPECT_GT(view->zoomLevel(), 12);
  EXPECT_LT(view->zoomLevel(), 16);
  // A further full duration puts the clock 1.5 durations in, past the end, so the move must have
  // landed exactly and stopped.
  clock_.advance(map::MapView::kAnimationDuration);
  EXPECT_DOUBLE_EQ(view->zoomLevel(), 16);
  expectNear(view->centerCoordinate(), {30.30, 120.20}, 1e-9);
  EXPECT_FALSE(view->isAnimating());
}

TEST_F(MapViewTest, ScaleBarStandsForARoundDistanceAtTheLatitude) {
  map::MapView* view = makeView();
  const struct {
    double lat;
    double zoom;
    const char* text;
  } cases[] = {{30.28, 15, "200 m"}, {30.28, 10, "10 km"}, {0, 15, "200 m"},
               {60, 15, "100 m"},    {30.28, 19, "20 m"},  {30.28, 3, "1000 km"}};
  for (const auto& c : cases) {
    view->setCenterAndZoom({c.lat, 120}, c.zoom, false);
    EXPECT_EQ(view->scaleText(), c.text) << c.lat << " z" << c.zoom;
    const double mpp = map::Projection::metresPerPoint(c.lat, c.zoom);
    // The bar's length in points is metres over metres per point. It is kept above 32 points (80 /
    // 2.5) and at most 80.
    EXPECT_LE(view->scaleMetres() / mpp, 80.0);
    EXPECT_GT(view->scaleMetres() / mpp, 80.0 / 2.5);
  }
}

TEST_F(MapViewTest, CompassAndScaleOriginsAreReadableAndSettable) {
  map::MapView* view = makeView();
  view->setShowsCompass(true);
  view->setShowsScale(true);
  const QPointF compass = view->compassOrigin();
  const QPointF scale = view->scaleOrigin();
  // By default the compass's right edge sits 10 points in from the view's right edge, within 1
  // point.
  EXPECT_NEAR(compass.x() + view->compassSize().width(), view->width() - 10, 1);
  view->setCompassOrigin(QPointF(compass.x() - 12, 140));
  view->setScaleOrigin(QPointF(scale.x() + 12, 140));
  EXPECT_EQ(view->compassOrigin(), QPointF(compass.x() - 12, 140));
  EXPECT_EQ(view->scaleOrigin(), QPointF(scale.x() + 12, 140));
  EXPECT_TRUE(view->showsCompass());
  EXPECT_TRUE(view->showsScale());
}

}  // namespace
}  // namespace map_test
