// The map place viewer: one pin titled with the address, zoom 15.
#include "AddressFixture.h"
#include "address/GloablShowMapVC.h"

namespace address_test {
namespace {

class GloablShowMapVCTest : public AddressFixture {
 protected:
  // Pushes the viewer scene with its title, coordinates and address set in the configure callback
  // before the screen is shown, then lets it settle.
  GloablShowMapVC* open(float lat, float lng, const QString& address) {
    auto* vc = storyboards::push(myNav_, storyboards::kGloablShowMapVC,
                                                  [&](GloablShowMapVC* v) {
                                                    v->strTitle = QStringLiteral("地图查看");
                                                    v->lat = lat;
                                                    v->lng = lng;
                                                    v->address = address;
                                                  });
    settle();
    return vc;
  }
};

TEST_F(GloablShowMapVCTest, ShowsOnePinTitledWithTheAddressAtZoomFifteen) {
  GloablShowMapVC* vc = open(30.2812f, 120.1401f, "浙江省杭州市西湖区西溪街道文三路259号华星科技大厦");
  ASSERT_NE(vc, nullptr);
  EXPECT_EQ(vc->title(), "地图查看");
  const auto annotations = vc->mapView->annotations();
  ASSERT_EQ(annotations.size(), 1u);
  EXPECT_EQ(annotations.front()->title(), "浙江省杭州市西湖区西溪街道文三路259号华星科技大厦");
  // The float passed in is widened to double unchanged, so the pin holds 30.2812f exactly (about
  // 30.28120041) and not the double 30.2812; hence the 1e-12 tolerance.
  EXPECT_NEAR(annotations.front()->coordinate().latitude, double(30.2812f), 1e-12);
  EXPECT_DOUBLE_EQ(vc->mapView->zoomLevel(), 15);
  EXPECT_FALSE(vc->mapView->showsUserLocation());
  EXPECT_EQ(vc->mapView->compassOrigin().y(), 72);
  EXPECT_EQ(vc->mapView->scaleOrigin().y(), 72);
  const QPointF pin = vc->mapView->convertCoordinate(annotations.front()->coordinate());
  EXPECT_TRUE(vc->mapView->rect().contains(pin.toPoint()));
  map::AnnotationView* view = vc->mapView->viewForAnnotation(annotations.front());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->reuseIdentifier(), "pointReuseIndetifier");
  // A tap on the pin opens its callout with the address.
  ui::test::tap(vc->mapView, view->frame().center());
  ASSERT_TRUE(vc->mapView->isCalloutShown());
  EXPECT_EQ(vc->mapView->calloutView()->title(), annotations.front()->title());
  // Waits up to 20 s for every visible tile to be cached, so the snapshot shows map imagery around
  // the pin.
  ASSERT_TRUE(tilesLoaded(vc->mapView));
  saveWindow("map_viewer");
  const QImage shot = window_->snapshot(1.0);
  // The pin's centre in window coordinates, used directly as a pixel position in the snapshot
  // taken at 1.0.
  const QPoint onScreen = vc->mapView->mapTo(window_.get(), view->frame().center().toPoint());
  // The red pin is drawn where the place is.
  const QColor at = shot.pixelColor(onScreen.x(), onScreen.y() - 13);  // the pin's head, above its white dot
  // Both bounds are needed: a white or grey pixel also has a high red channel, but its green would
  // exceed 120.
  EXPECT_GT(at.red(), 150);
  EXPECT_LT(at.green(), 120);
}

TEST_F(GloablShowMapVCTest, ZeroCoordinatesAndAnEmptyAddressAreShownAsGiven) {
  // Zero coordinates and an empty address are not treated as missing. One untitled pin still
  // appears at (0, 0) at zoom 15, and the map centres within 0.05 degrees of it.
  GloablShowMapVC* vc = open(0, 0, QString());
  const auto annotations = vc->mapView->annotations();
  ASSERT_EQ(annotations.size(), 1u);
  EXPECT_EQ(annotations.front()->coordinate(), (map::Coordinate{0, 0}));
  EXPECT_TRUE(annotations.front()->title().isEmpty());
  EXPECT_DOUBLE_EQ(vc->mapView->zoomLevel(), 15);
  EXPECT_NEAR(vc->mapView->centerCoordinate().latitude, 0, 0.05);
}

}  // namespace
}  // namespace address_test
