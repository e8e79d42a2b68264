// The map place picker against the in-process server: tips, keyword search
// (city-limited or not), long press with its callout, the own-position
// callout, and the faults it mends (stale tips, stale long-press answers).
#include "AddressFixture.h"
#include "address/POIAnnotation.h"
#include "address/ReGeocodeAnnotation.h"
#include "map/Search.h"
#include "ui/views/Label.h"

namespace address_test {
namespace {

// Fixture helpers drive the picker the way a user would and read back its pins. `picked_` records
// what the picker hands back: a call count, an address and float coordinates.
class GlobalSearchMapVCTest : public AddressFixture {
 protected:
  // Types into the search field the way the keyboard does.
  static void type(GlobalSearchMapVC* vc, const QString& text) {
    // Focusing the field first makes the typed keys arrive as edits of the search field, as they
    // would from the keyboard.
    vc->txtAddress->becomeFirstResponder();
    ui::test::typeText(vc->txtAddress, text);
  }
  static void clear(GlobalSearchMapVC* vc) {
    while (!vc->txtAddress->text().isEmpty()) ui::test::pressKey(vc->txtAddress, Qt::Key_Backspace);
  }
  // Filters the map's annotations by dynamic type, so any annotation of another kind is skipped.
  // The result can be empty while the map still holds other annotations, such as the own-position
  // marker.
  template <class Kind>
  static std::vector<std::shared_ptr<Kind>> pins(GlobalSearchMapVC* vc) {
    std::vector<std::shared_ptr<Kind>> out;
    for (const auto& a : vc->mapView->annotations())
      if (auto k = std::dynamic_pointer_cast<Kind>(a)) out.push_back(k);
    return out;
  }
  void tapCallout(GlobalSearchMapVC* vc) {
    // An ASSERT failure here only returns from this helper, so callers then check `picked_.calls`
    // to see whether anything was delivered.
    ASSERT_TRUE(vc->mapView->isCalloutShown());
    ui::test::tap(vc->mapView, vc->mapView->calloutView()->frame().center());
  }

  PickedPlace picked_;
};

TEST_F(GlobalSearchMapVCTest, BuildsTheMapUnderTheSearchBar) {
  GlobalSearchMapVC* vc = openPicker(&picked_, "选择加油地址");
  ASSERT_NE(vc, nullptr);
  EXPECT_EQ(vc->title(), "选择加油地址");
  ASSERT_NE(vc->mapView, nullptr);
  EXPECT_EQ(vc->mapView->frame(), vc->view()->bounds());
  EXPECT_TRUE(vc->mapView->showsCompass());
  EXPECT_TRUE(vc->mapView->showsScale());
  EXPECT_EQ(vc->mapView->compassOrigin().y(), 140);
  EXPECT_EQ(vc->mapView->scaleOrigin(), QPointF(10 + 12, 140));
  EXPECT_TRUE(vc->mapView->showsUserLocation());
  EXPECT_EQ(vc->view1->cornerRadius(), 3.0);
  EXPECT_EQ(vc->view1->borderColor(), ui::rgb(233, 233, 233));
  EXPECT_TRUE(vc->tableView->isHidden());
  // The search bar lies above the map.
  const QPointF inBar = vc->view1->frame().center();
  // Hit-testing at the bar's centre must not reach the map view, which shows that the bar is
  // stacked on top of the map.
  EXPECT_EQ(vc->view()->childAt(inBar.toPoint()) == vc->mapView, false);
  // The snapshot below is only meaningful once the tiles are drawn. Before that the map shows its
  // plain placeholder fill.
  ASSERT_TRUE(tilesLoaded(vc->mapView));
  saveWindow("map_picker");
  const QImage shot = window_->snapshot(1.0);
  // Tiles drawn: the map shows more than the placeholder colour.
  QSet<QRgb> colours;
  // The grid takes every 5th pixel, giving 80 rows (y 200..595) by 75 columns (x 0..370), or 6000
  // samples. More than 20 distinct colours there rules out a flat fill.
  for (int y = 200; y < 600; y += 5)
    for (int x = 0; x < 375; x += 5) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 20);
}

TEST_F(GlobalSearchMapVCTest, TypingShowsTipsAndClearingHidesThem) {
  GlobalSearchMapVC* vc = openPicker(&picked_);
  type(vc, "翠苑");
  EXPECT_FALSE(vc->tableView->isHidden());
  // This waits for the answer to this text rather than for any answer, so an earlier empty or
  // unrelated list is not mistaken for it.
  ASSERT_TRUE(waitFor([&] { return !vc->tips.empty() && vc->tips.front().name.startsWith("翠苑"); }));
  // Lets the table finish reloading before its row count is compared with `tips`.
  settle();
  ASSERT_EQ(vc->tableView->numberOfRowsInSection(0), int(vc->tips.size()));
  ui::TableViewCell* first = vc->tableView->cellForRowAtIndexPath({0, 0});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->textLabel()->text(), vc->tips.front().name);
  ASSERT_TRUE(tilesLoaded(vc->mapView));
  saveWindow("map_picker_tips");
  // Asked without a city while none is known.
  const auto asked = mapRequests("/v3/assistant/inputtips");
  ASSERT_FALSE(asked.isEmpty());
  // No position source was set up in this test, so the picker knows no city and the tips request
  // carries no city item.
  EXPECT_FALSE(asked.last().hasQueryItem("city"));

  clear(vc);
  EXPECT_TRUE(vc->tableView->isHidden());
  // The return key on an empty text does nothing.
  const int before = int(mapRequests("/v3/place/text").size());
  ui::test::pressKey(vc->txtAddress, Qt::Key_Return);
  settle();
  EXPECT_EQ(int(mapRequests("/v3/place/text").size()), before);
  EXPECT_TRUE(vc->keyword().isEmpty());
}

TEST_F(GlobalSearchMapVCTest, OnlyTheLatestTipsAnswerIsShown) {
  GlobalSearchMapVC* vc = openPicker(&picked_);
  // Two separate inputs send two tip requests, first for "翠" and then for "翠苑".
  type(vc, "翠");
  type(vc, "苑");
  ASSERT_TRUE(waitFor([&] { return !vc->tips.empty(); }));
  // The list must end up on the latest text's answer before the stale one is injected.
  ASSERT_TRUE(waitFor([&] { return vc->tips.front().name.startsWith("翠苑"); }));
  const auto shown = vc->tips;
  // A late answer for the older text "翠" changes nothing.
  map::InputTipsResponse stale;
  stale.tips.push_back(map::Tip{"old", "翠园老街", {}, {}, {}, {}, false});
  // A late answer is fed straight into the callback, tagged with the older request's text. The
  // shown list must stay exactly as it was.
  vc->onInputTipsSearchDone(1, map::InputTipsRequest{"翠", {}, false}, stale);
  EXPECT_EQ(vc->tips.size(), shown.size());
  EXPECT_EQ(vc->tips.front().name, shown.front().name);
}

TEST_F(GlobalSearchMapVCTest, ATipStartsAKeywordSearch) {
  GlobalSearchMapVC* vc = openPicker(&picked_);
  type(vc, "华星科技");
  ASSERT_TRUE(waitFor([&] { return !vc->tips.empty(); }));
  settle();
  // Tapping the first tip copies its name into the field, hides the list and starts a keyword
  // search for that name.
  vc->tableView->tapRow({0, 0});
  EXPECT_EQ(vc->txtAddress->text(), "华星科技大厦");
  EXPECT_TRUE(vc->tableView->isHidden());
  EXPECT_EQ(vc->keyword(), "华星科技大厦");
  ASSERT_TRUE(waitFor([&] { return !pins<POIAnnotation>(vc).empty(); }));
  // One result: the map is centred on it.
  ASSERT_EQ(pins<POIAnnotation>(vc).size(), 1u);
  const map::Coordinate c = pins<POIAnnotation>(vc).front()->coordinate();
  EXPECT_NEAR(vc->mapView->centerCoordinate().latitude, c.latitude, 1e-9);
  EXPECT_NEAR(vc->mapView->centerCoordinate().longitude, c.longitude, 1e-9);
}

TEST_F(GlobalSearchMapVCTest, SeveralResultsAreAllInViewAndTheirCalloutReturnsThePlace) {
  GlobalSearchMapVC* vc = openPicker(&picked_);
  type(vc, "加油站");
  // Return starts the keyword search directly and hides the tips list.
  ui::test::pressKey(vc->txtAddress, Qt::Key_Return);
  EXPECT_TRUE(vc->tableView->isHidden());
  ASSERT_TRUE(waitFor([&] { return pins<POIAnnotation>(vc).size() >= 10; }));
  const auto found = pins<POIAnnotation>(vc);
  for (const auto& pin : found) {
    // Every pin must convert to a screen point inside the map, which shows the region was fitted
    // around all the results.
    const QPointF p = vc->mapView->convertCoordinate(pin->coordinate());
    EXPECT_TRUE(vc->mapView->rect().contains(p.toPoint())) << pin->title().toStdString();
  }
  // Not limited to a city: the location failed.
  const QUrlQuery asked = mapRequests("/v3/place/text").last();
  EXPECT_FALSE(asked.hasQueryItem("city"));
  EXPECT_EQ(asked.queryItemValue("citylimit"), "false");
  EXPECT_EQ(asked.queryItemValue("extensions"), "all");

  ASSERT_TRUE(tilesLoaded(vc->mapView));
  // Selecting without animation opens the pin's callout at once, which `tapCallout` requires.
  vc->mapView->selectAnnotation(found.front(), false);
  saveWindow("map_picker_search");
  tapCallout(vc);
  ASSERT_EQ(picked_.calls, 1);
  // A search pin returns its name followed by its address. The coordinates are compared as floats
  // because that is the precision the picker hands back.
  EXPECT_EQ(picked_.address, found.front()->poi.name + found.front()->poi.address);
  EXPECT_EQ(picked_.lat, float(found.front()->poi.location.latitude));
  EXPECT_EQ(picked_.lng, float(found.front()->poi.location.longitude));
  settle();
  // After delivering a place, the picker pops itself off the navigation stack.
  EXPECT_NE(myNav_->topViewController(), vc);  // closed itself
}

TEST_F(GlobalSearchMapVCTest, NothingFoundLeavesNoPins) {
  GlobalSearchMapVC* vc = openPicker(&picked_);
  type(vc, "加油站");
  ui::test::pressKey(vc->txtAddress, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !pins<POIAnnotation>(vc).empty(); }));
  // `setText` changes the text without key events, so no tips request is sent for it.
  vc->txtAddress->setText("没有这个地方");
  ui::test::pressKey(vc->txtAddress, Qt::Key_Return);
  // The old pins are gone as soon as the new search starts, before any answer arrives.
  EXPECT_TRUE(pins<POIAnnotation>(vc).empty());
  const int asked = int(mapRequests("/v3/place/text").size());
  waitFor([&] { return int(mapRequests("/v3/place/text").size()) > asked - 1; });
  // A predicate that is never true simply lets 300 ms pass, giving a late answer time to add pins
  // if it were going to.
  waitFor([] { return false; }, 300ms);
  EXPECT_TRUE(pins<POIAnnotation>(vc).empty());
}

TEST_F(GlobalSearchMapVCTest, WithTheOwnCityKnownSearchesAreLimitedToIt) {
  // With a position source, the picker resolves its own city by reverse geocoding. That can take
  // up to 15 s.
  usePositionsHere();
  GlobalSearchMapVC* vc = openPicker(&picked_);
  ASSERT_TRUE(waitFor([&] { return !vc->nowCity().isEmpty(); }, 15s));
  EXPECT_EQ(vc->nowCity(), "杭州市");
  type(vc, "翠苑");
  ui::test::pressKey(vc->txtAddress, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !pins<POIAnnotation>(vc).empty(); }));
  // Once the city is known, both the keyword search and the tips requests name it, and the search
  // is limited to it.
  const QUrlQuery asked = mapRequests("/v3/place/text").last();
  EXPECT_EQ(asked.queryItemValue("city"), "杭州市");
  EXPECT_EQ(asked.queryItemValue("citylimit"), "true");
  const QUrlQuery tips = mapRequests("/v3/assistant/inputtips").last();
  EXPECT_EQ(tips.queryItemValue("city"), "杭州市");
}

TEST_F(GlobalSearchMapVCTest, ALongPressPlacesAPinWhoseCalloutReturnsThePressedPoint) {
  GlobalSearchMapVC* vc = openPicker(&picked_);
  type(vc, "加油站");
  ui::test::pressKey(vc->txtAddress, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !pins<POIAnnotation>(vc).empty(); }));

  // A fixed centre and zoom without animation make the pressed screen point map to a known
  // coordinate in the Hangzhou test area.
  vc->mapView->setCenterAndZoom({30.2800, 120.1350}, 16, false);
  const QPointF point(200, 380);
  // The coordinate is converted before the press, so the pin can be checked against the exact
  // pressed point.
  const map::Coordinate pressed = vc->mapView->convertPoint(point);
  longPress(vc->mapView, point);
  EXPECT_TRUE(pins<POIAnnotation>(vc).empty());  // the search's pins are gone at once
  ASSERT_TRUE(waitFor([&] { return !pins<ReGeocodeAnnotation>(vc).empty(); }));
  const auto pin = pins<ReGeocodeAnnotation>(vc).front();
  EXPECT_EQ(pin->coordinate(), pressed);
  EXPECT_TRUE(pin->title().startsWith("浙江省杭州市西湖区"));
  const auto& c = pin->reGeocode.addressComponent;
  // The title joins province, city, district and township. The subtitle joins neighborhood and
  // building.
  EXPECT_EQ(pin->title(), c.province + c.city + c.district + c.township);
  EXPECT_EQ(pin->subtitle(), c.neighborhood + c.building);
  // Its callout opened by itself.
  EXPECT_EQ(vc->mapView->selectedAnnotation(), pin);
  ASSERT_TRUE(vc->mapView->isCalloutShown());
  EXPECT_EQ(vc->mapView->calloutView()->title(), pin->title());
  ASSERT_TRUE(tilesLoaded(vc->mapView));
  saveWindow("map_picker_longpress");

  tapCallout(vc);
  ASSERT_EQ(picked_.calls, 1);
  // The callout hands back the formatted address, not the pin's title.
  EXPECT_EQ(picked_.address, pin->reGeocode.formattedAddress);
  EXPECT_EQ(picked_.lat, float(pressed.latitude));
  EXPECT_EQ(picked_.lng, float(pressed.longitude));
}

TEST_F(GlobalSearchMapVCTest, OnlyTheLatestOfTwoQuickLongPressesGetsItsPin) {
  GlobalSearchMapVC* vc = openPicker(&picked_);
  vc->mapView->setCenterAndZoom({30.2800, 120.1350}, 16, false);
  // The server draws the tiles first, so that both answers come promptly.
  ASSERT_TRUE(tilesLoaded(vc->mapView));
  longPress(vc->mapView, QPointF(80, 200));
  const map::Coordinate second = vc->mapView->convertPoint(QPointF(300, 500));
  longPress(vc->mapView, QPointF(300, 500));
  // This waits until both presses have sent their request, so the answer to the first press has
  // had its chance to arrive.
  ASSERT_TRUE(waitFor([&] { return mapRequests("/v3/geocode/regeo").size() >= 2; }, 30s));
  ASSERT_TRUE(waitFor([&] { return !pins<ReGeocodeAnnotation>(vc).empty(); }));
  // An extra 300 ms allows a late first answer to show up. Exactly one pin, at the second point,
  // must remain.
  waitFor([] { return false; }, 300ms);
  const auto placed = pins<ReGeocodeAnnotation>(vc);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed.front()->coordinate(), second);
  tapCallout(vc);
  ASSERT_EQ(picked_.calls, 1);
  EXPECT_EQ(picked_.lat, float(second.latitude));
  EXPECT_EQ(picked_.lng, float(second.longitude));
}

TEST_F(GlobalSearchMapVCTest, ACalloutWithoutTextDoesNothing) {
  GlobalSearchMapVC* vc = openPicker(&picked_);
  map::POI empty;
  empty.location = {30.28, 120.135};
  auto pin = std::make_shared<POIAnnotation>(empty);
  vc->mapView->addAnnotation(pin);
  // The callout handler is called directly for a POI with no name or address. It must deliver
  // nothing.
  vc->didAnnotationViewCalloutTapped(vc->mapView, vc->mapView->viewForAnnotation(pin));
  map::ReGeocode nothing;
  auto regeo = std::make_shared<ReGeocodeAnnotation>(map::Coordinate{30.28, 120.135}, nothing);
  vc->mapView->addAnnotation(regeo);
  // The same applies to a reverse-geocode pin with an empty result.
  vc->didAnnotationViewCalloutTapped(vc->mapView, vc->mapView->viewForAnnotation(regeo));
  settle();
  EXPECT_EQ(picked_.calls, 0);
  EXPECT_EQ(myNav_->topViewController(), vc);
}

TEST_F(GlobalSearchMapVCTest, TheOwnPositionCalloutDoesNothingWithoutAFix) {
  GlobalSearchMapVC* vc = openPicker(&picked_);
  // Advancing the fixture's clock by 10 lets the fix attempt fail, since no position source was
  // set.
  advance(10);  // no source: the fix failed with code 2
  // The map itself places its marker here, but the picker has no fix or address, so tapping the
  // marker's callout must do nothing.
  vc->mapView->updateUserLocation({kHereLat, kHereLng});
  vc->mapView->selectAnnotation(vc->mapView->userLocation(), false);
  tapCallout(vc);
  settle();
  EXPECT_EQ(picked_.calls, 0);
  EXPECT_TRUE(vc->nowAddress().isEmpty());
  EXPECT_EQ(myNav_->topViewController(), vc);
}

TEST_F(GlobalSearchMapVCTest, TheOwnPositionCalloutReturnsTheFixAndItsAddress) {
  usePositionsHere();
  GlobalSearchMapVC* vc = openPicker(&picked_);
  // This waits for the picker's own address, then for the map to have created a view for the
  // own-position marker.
  ASSERT_TRUE(waitFor([&] { return !vc->nowAddress().isEmpty(); }, 15s));
  ASSERT_TRUE(waitFor([&] { return vc->mapView->viewForAnnotation(vc->mapView->userLocation()) != nullptr; }));
  // The marker survives the removal of every pin.
  vc->mapView->removeAnnotations(vc->mapView->annotations());
  // Removing every annotation leaves exactly one: the own-position marker.
  ASSERT_EQ(vc->mapView->annotations().size(), 1u);
  vc->mapView->selectAnnotation(vc->mapView->userLocation(), false);
  tapCallout(vc);
  ASSERT_EQ(picked_.calls, 1);
  EXPECT_EQ(picked_.address, vc->nowAddress());
  EXPECT_TRUE(picked_.address.startsWith("浙江省杭州市西湖区"));
  // The returned coordinates are floats, so they are compared within 1e-4.
  EXPECT_NEAR(picked_.lat, float(kHereLat), 1e-4);
  EXPECT_NEAR(picked_.lng, float(kHereLng), 1e-4);
}

TEST_F(GlobalSearchMapVCTest, ATapOnTheMapEndsTheTyping) {
  GlobalSearchMapVC* vc = openPicker(&picked_);
  vc->txtAddress->becomeFirstResponder();
  ASSERT_TRUE(vc->txtAddress->isFirstResponder());
  // A tap on the map must take focus away from the search field.
  ui::test::tap(vc->mapView, QPointF(190, 450));
  EXPECT_FALSE(vc->txtAddress->isFirstResponder());
}

}  // namespace
}  // namespace address_test
