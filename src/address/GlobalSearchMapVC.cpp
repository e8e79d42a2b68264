/*
 * Runs the map place picker. It locates the user once to learn the city and the address, suggests
 * input tips as the search field changes, searches places for a chosen tip or a returned keyword,
 * and reverse-geocodes a long-pressed point. Each search keeps the id of its latest request in
 * tipsRequest_, placeRequest_ or reGeocodeRequest_, and an answer under another id is dropped.
 * Pins come from the place results or the long press. A tap on a pin's callout, or on the user
 * location's, hands the text and coordinates to the delegate through pick and pops the screen.
 */
#include "address/GlobalSearchMapVC.h"

#include <QEvent>

#include "address/POIAnnotation.h"
#include "address/ReGeocodeAnnotation.h"
#include "address/SearchMapDelegate.h"
#include "base/Log.h"
#include "util/NSStringQel.h"
#include "map/AnnotationView.h"
#include "map/MapView.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Button.h"
#include "ui/views/Label.h"
#include "ui/views/Style.h"
#include "ui/views/TextField.h"

namespace {

QString coordinateText(const map::Coordinate& c) {
  // Six decimals per axis, e.g. <31.230400,121.473700>, used only in the log.
  return QStringLiteral("<%1,%2>").arg(c.latitude, 0, 'f', 6).arg(c.longitude, 0, 'f', 6);
}

}  // namespace

GlobalSearchMapVC::GlobalSearchMapVC() = default;

GlobalSearchMapVC::~GlobalSearchMapVC() {
  // Pending searches are cancelled before this screen goes, so no answer arrives for it.
  if (search) search->cancelAll();
}

void GlobalSearchMapVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initView();
}

void GlobalSearchMapVC::initView() {
  setTitle(strTitle);
  if (txtAddress) txtAddress->setDelegate(this);
  if (tableView) {
    tableView->setDataSource(this);
    tableView->setDelegate(this);
  }

  mapView = new map::MapView(view()->bounds(), view());
  mapView->setDelegate(this);
  view()->installEventFilter(this);
  search = new map::Search(this);
  search->setDelegate(this);

  mapView->setShowsCompass(true);
  // The compass goes 12 points left and the scale 12 points right, both at y 140.
  mapView->setCompassOrigin(QPointF(mapView->compassOrigin().x() - 12, 140));
  mapView->setShowsUserLocation(true);
  mapView->setUserTrackingMode(map::MapView::UserTrackingMode::Follow, true);
  mapView->setShowsScale(true);
  mapView->setScaleOrigin(QPointF(mapView->scaleOrigin().x() + 12, 140));

  // view1 and the tip list are added after the map, each with 3 point rounded corners and a 1
  // point border.
  view()->addSubview(mapView);
  for (ui::View* box : {static_cast<ui::View*>(view1.data()), static_cast<ui::View*>(tableView.data())}) {
    if (!box) continue;
    box->setClipsToBounds(true);
    box->setCornerRadius(3.0);
    box->setBorder(1.0, ui::Colors::border());
    view()->addSubview(box);
  }
  if (tableView) {
    // Hidden until the search text has something to suggest for.
    tableView->setHidden(true);
    // Scrolling the tips ends the typing.
    connect(tableView, &ui::ScrollView::willBeginDragging, this, [this] {
      if (txtAddress) txtAddress->resignFirstResponder();
    });
  }

  // The manager must exist before locateAction uses it.
  configLocationManager();
  locateAction();

  tips.clear();
  // Each text change asks for tips; the tip list starts empty.
  if (txtAddress) txtAddress->onEditingChanged = [this](const QString& text) { textFieldEditChanged(text); };
}

bool GlobalSearchMapVC::eventFilter(QObject* watched, QEvent* event) {
  // The map fills the screen's view whatever its size.
  if (watched == view() && event->type() == QEvent::Resize && mapView) mapView->setFrame(view()->bounds());
  return ViewController::eventFilter(watched, event);
}

// --- own position ---------------------------------------------------------------

void GlobalSearchMapVC::configLocationManager() {
  locationManager = new map::LocationManager(this);
  locationManager->setDelegate(this);
  locationManager->setDesiredAccuracy(100);
  locationManager->setLocationTimeout(10);
  locationManager->setReGeocodeTimeout(10);
}

void GlobalSearchMapVC::locateAction() {
  // A single request that also asks for a reverse geocode, whose answer goes to locationDone.
  locationManager->requestLocation(true, [this](const auto& location, const auto& regeocode, const auto& error) {
    locationDone(location, regeocode, error);
  });
}

void GlobalSearchMapVC::locationDone(const std::optional<map::Location>& location,
                                     const std::optional<map::LocationReGeocode>& regeocode,
                                     const std::optional<map::LocationError>& error) {
  if (error) {
    base::log(QStringLiteral("locError:{%1 - %2};").arg(error->code).arg(error->description));
    // Only kLocateFailed stops here; other errors are logged, and whatever location came is still
    // used.
    if (error->code == map::LocationManager::kLocateFailed) return;
  }
  base::log(QStringLiteral("location:%1")
                .arg(location ? coordinateText(location->coordinate) : QStringLiteral("(null)")));
  // City, address and coordinate are kept only when both the place and its geocode came. The city
  // then narrows tips and place searches, and the address backs a tap on the user location's
  // callout.
  if (regeocode && location) {
    base::log(QStringLiteral("reGeocode:%1").arg(regeocode->formattedAddress));
    nowCity_ = regeocode->city;
    nowAddress_ = regeocode->formattedAddress;
    nowCoordinate_ = location->coordinate;
  }
}

// --- input tips -----------------------------------------------------------------

void GlobalSearchMapVC::textFieldEditChanged(const QString& text) { searchTipsWithKey(text); }

void GlobalSearchMapVC::searchTipsWithKey(const QString& key) {
  if (key.isEmpty()) {
    if (tableView) tableView->setHidden(true);
    // An answer still on its way is for a text no longer there.
    tipsRequest_ = 0;
    return;
  }
  if (tableView) tableView->setHidden(false);
  map::InputTipsRequest request;
  request.keywords = key;
  request.city = nowCity_;
  // Example: typing two letters fast sends two requests; only the second id is kept, so the first
  // answer is dropped.
  tipsRequest_ = search->inputTips(request);
}

void GlobalSearchMapVC::onInputTipsSearchDone(quint64 requestId, const map::InputTipsRequest&,
                                              const map::InputTipsResponse& response) {
  if (requestId != tipsRequest_) return;  // an older text's tips
  // Tips are replaced, not added to.
  tips = response.tips;
  if (tableView) tableView->reloadData();
}

int GlobalSearchMapVC::numberOfRowsInSection(ui::TableView*, int) { return int(tips.size()); }

ui::TableViewCell* GlobalSearchMapVC::cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  ui::TableViewCell* cell = table->dequeueReusableCell(QString::fromLatin1(kSearchCell), indexPath);
  // A row beyond the tips is returned without its text being set.
  if (indexPath.row < int(tips.size())) cell->textLabel()->setText(tips[size_t(indexPath.row)].name);
  return cell;
}

void GlobalSearchMapVC::didSelectRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  // Also quits when there is no field to put the tip into.
  if (indexPath.row >= int(tips.size()) || !txtAddress) return;
  txtAddress->setText(tips[size_t(indexPath.row)].name);
  table->deselectRow(indexPath, true);
  table->setHidden(true);
  txtAddress->resignFirstResponder();
  // Old pins go before the new search, so only this keyword's places show.
  mapView->removeAnnotations(mapView->annotations());
  keyword_ = txtAddress->text();
  base::log(QStringLiteral("开始搜素关键字"));
  searchPoiByKeyword();
}

// --- keyword search -----------------------------------------------------------------

bool GlobalSearchMapVC::textFieldShouldReturn(ui::TextField* field) {
  const QString text = field->text();
  // Return on empty text still returns true but starts no search.
  if (text.isEmpty()) return true;
  if (tableView) tableView->setHidden(true);
  field->resignFirstResponder();
  mapView->removeAnnotations(mapView->annotations());
  keyword_ = text;
  base::log(QStringLiteral("开始搜索关键字"));
  searchPoiByKeyword();
  return true;
}

void GlobalSearchMapVC::searchPoiByKeyword() {
  tipsRequest_ = 0;  // the search replaces whatever the tips list was waiting for
  map::PlaceSearchRequest request;
  request.keywords = keyword_;
  // A known city limits the results to it; before a fix the keyword goes without a city.
  if (!NSStringQel::isNullOrEmpty(nowCity_)) {
    request.city = nowCity_;
    request.cityLimit = true;
  }
  request.requireExtension = true;
  request.requireSubPOIs = true;
  placeRequest_ = search->placeSearch(request);
}

void GlobalSearchMapVC::onPlaceSearchDone(quint64 requestId, const map::PlaceSearchRequest&,
                                          const map::PlaceSearchResponse& response) {
  // A stale or empty answer leaves the map as it is, already cleared of pins.
  if (requestId != placeRequest_ || response.pois.empty()) return;
  std::vector<map::AnnotationPtr> pins;
  for (const map::POI& poi : response.pois) pins.push_back(std::make_shared<POIAnnotation>(poi));
  mapView->addAnnotations(pins);
  // A single place is centred on; several are fitted into view without animation.
  if (pins.size() == 1) {
    mapView->setCenterCoordinate(pins.front()->coordinate());
  } else {
    mapView->showAnnotations(pins, false);
  }
}

// --- long press -----------------------------------------------------------------------

void GlobalSearchMapVC::didLongPressedAtCoordinate(map::MapView* map, const map::Coordinate& coordinate) {
  map->removeAnnotations(map->annotations());
  // Kept for the callout tap, which sends this point rather than any point from the answer.
  longPressCoordinate_ = coordinate;
  searchReGeocodeWithCoordinate(coordinate);
}

void GlobalSearchMapVC::searchReGeocodeWithCoordinate(const map::Coordinate& coordinate) {
  map::ReGeocodeRequest request;
  request.location = coordinate;
  request.requireExtension = true;
  reGeocodeRequest_ = search->reGeocode(request);
}

void GlobalSearchMapVC::onReGeocodeSearchDone(quint64 requestId, const map::ReGeocodeRequest& request,
                                              const map::ReGeocodeResponse& response) {
  // The answer to an earlier press came after a later one: its pin would not
  // match the point pressed last.
  if (requestId != reGeocodeRequest_) return;
  // The pin sits at the requested point and is selected right away.
  auto pin = std::make_shared<ReGeocodeAnnotation>(request.location, response.regeocode);
  mapView->addAnnotation(pin);
  mapView->selectAnnotation(pin, true);
}

// --- pins and callouts ------------------------------------------------------------------

map::AnnotationView* GlobalSearchMapVC::viewForAnnotation(map::MapView* map, const map::AnnotationPtr& annotation) {
  const bool poi = bool(std::dynamic_pointer_cast<POIAnnotation>(annotation));
  const bool regeo = bool(std::dynamic_pointer_cast<ReGeocodeAnnotation>(annotation));
  // Annotations of neither kind, such as the user location, get no view from here.
  if (!poi && !regeo) return nullptr;
  // Each kind has its own reuse identifier, so a reused view comes from the same kind.
  const QString identifier = QString::fromLatin1(poi ? kPoiIdentifier : kInvertGeoIdentifier);
  map::AnnotationView* view = map->dequeueReusableAnnotationView(identifier);
  if (!view) view = new map::PinAnnotationView(annotation, identifier);
  view->setAnnotation(annotation);
  view->setCanShowCallout(true);
  view->setAnimatesDrop(true);
  view->setDraggable(true);
  view->setRightCalloutAccessoryView(new ui::Button(QRectF(0, 0, 22, 22), nullptr));
  return view;
}

void GlobalSearchMapVC::didAnnotationViewCalloutTapped(map::MapView*, map::AnnotationView* view) {
  const map::AnnotationPtr annotation = view ? view->annotation() : nullptr;
  if (auto poi = std::dynamic_pointer_cast<POIAnnotation>(annotation)) {
    // Name and address are joined with no separator: "A" and "B" give "AB".
    const QString text = poi->poi.name + poi->poi.address;
    base::log(QStringLiteral("点了%1").arg(text));
    // An empty text picks nothing, and the screen stays.
    if (NSStringQel::isNullOrEmpty(text)) return;
    pick(text, poi->poi.location);
  } else if (auto regeo = std::dynamic_pointer_cast<ReGeocodeAnnotation>(annotation)) {
    const QString text = regeo->reGeocode.formattedAddress;
    base::log(QStringLiteral("点了%1").arg(text));
    if (NSStringQel::isNullOrEmpty(text)) return;
    // The long-pressed point is sent, not the answer's location.
    pick(text, longPressCoordinate_);
  } else if (std::dynamic_pointer_cast<map::UserLocation>(annotation)) {
    base::log(QStringLiteral("点了%1").arg(0));
    // Needs the address stored by locationDone; before a successful fix the tap does nothing.
    if (NSStringQel::isNullOrEmpty(nowAddress_)) return;
    pick(nowAddress_, nowCoordinate_);
  }
}

void GlobalSearchMapVC::pick(const QString& text, const map::Coordinate& coordinate) {
  // The coordinates narrow from double to float here, as SearchMapDelegate takes floats.
  if (SearchMapDelegate* d = delegate_.get())
    d->getLocation(text, static_cast<float>(coordinate.latitude), static_cast<float>(coordinate.longitude));
  // Pops even when no delegate is set.
  if (navigationController()) navigationController()->popViewController(true);
}

void GlobalSearchMapVC::didSingleTappedAtCoordinate(map::MapView*, const map::Coordinate&) {
  base::log(QStringLiteral("点击了地图"));
  // A tap on the map ends typing in the search field.
  if (txtAddress) txtAddress->resignFirstResponder();
}
