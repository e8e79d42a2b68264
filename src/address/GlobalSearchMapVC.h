#pragma once
// The map place picker: the customer finds a place by typed keywords (with
// input tips listed while he types), by a long press on the map, or takes his
// own position, fixed once when the screen opens; a tap on a pin's callout
// hands the place's text and coordinates to `delegate` and closes the screen.
// Storyboard "Other", "globalSearchMapVC"; the search bar (view1, txtAddress)
// and the tips list come from the scene, the map is made here.
//
// Overlapping answers: only the answer to the latest tips request, the latest
// keyword search and the latest long press is applied, so the list and the
// pins always belong to what the customer did last.

#include <QPointer>
#include <QString>

#include <vector>

#include "map/Coordinate.h"
#include "map/LocationManager.h"
#include "map/MapViewDelegate.h"
#include "map/Search.h"
#include "ui/lists/TableViewDataSource.h"
#include "ui/lists/TableViewDelegate.h"
#include "ui/navigation/ViewController.h"
#include "ui/views/TextFieldDelegate.h"
#include "ui/views/WeakDelegate.h"
#include "address/SearchMapDelegate.h"

namespace map {
class MapView;
}
namespace ui {
class TableView;
class TextField;
class View;
}  // namespace ui

class GlobalSearchMapVC : public ui::ViewController,
                          public ui::TextFieldDelegate,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public map::MapViewDelegate,
                          public map::SearchDelegate,
                          public map::LocationManagerDelegate {
  Q_OBJECT
 public:
  GlobalSearchMapVC();
  ~GlobalSearchMapVC() override;

  // The opener, told the picked place.
  void setDelegate(SearchMapDelegate* delegate) { delegate_.reset(delegate); }
  SearchMapDelegate* delegate() const { return delegate_.get(); }
  QString strTitle;

  // Outlets.
  QPointer<ui::View> view1;
  QPointer<ui::TextField> txtAddress;
  QPointer<ui::TableView> tableView;

  map::MapView* mapView = nullptr;
  map::Search* search = nullptr;
  map::LocationManager* locationManager = nullptr;
  std::vector<map::Tip> tips;

  // What the screen knows (read by tests).
  QString keyword() const { return keyword_; }
  QString nowCity() const { return nowCity_; }
  QString nowAddress() const { return nowAddress_; }
  map::Coordinate nowCoordinate() const { return nowCoordinate_; }
  map::Coordinate longPressCoordinate() const { return longPressCoordinate_; }

  // Text field.
  bool textFieldShouldReturn(ui::TextField* field) override;
  // Tips list.
  int numberOfRowsInSection(ui::TableView* table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) override;
  // Map.
  map::AnnotationView* viewForAnnotation(map::MapView* map, const map::AnnotationPtr& annotation) override;
  void didSingleTappedAtCoordinate(map::MapView* map, const map::Coordinate& coordinate) override;
  void didLongPressedAtCoordinate(map::MapView* map, const map::Coordinate& coordinate) override;
  void didAnnotationViewCalloutTapped(map::MapView* map, map::AnnotationView* view) override;
  // Search.
  void onPlaceSearchDone(quint64 requestId, const map::PlaceSearchRequest& request,
                         const map::PlaceSearchResponse& response) override;
  void onInputTipsSearchDone(quint64 requestId, const map::InputTipsRequest& request,
                             const map::InputTipsResponse& response) override;
  void onReGeocodeSearchDone(quint64 requestId, const map::ReGeocodeRequest& request,
                             const map::ReGeocodeResponse& response) override;

  static constexpr const char* kSearchCell = "searchCell";
  static constexpr const char* kPoiIdentifier = "poiIdentifier";
  static constexpr const char* kInvertGeoIdentifier = "invertGeoIdentifier";

 protected:
  void viewDidLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void initView();
  void configLocationManager();
  void locateAction();
  void locationDone(const std::optional<map::Location>& location,
                    const std::optional<map::LocationReGeocode>& regeocode,
                    const std::optional<map::LocationError>& error);
  void textFieldEditChanged(const QString& text);
  void searchTipsWithKey(const QString& key);
  void startKeywordSearch(const QString& text);
  void searchPoiByKeyword();
  void searchReGeocodeWithCoordinate(const map::Coordinate& coordinate);
  void pick(const QString& text, const map::Coordinate& coordinate);

  ui::WeakDelegatePtr<SearchMapDelegate> delegate_;
  QString keyword_;
  QString nowCity_;
  QString nowAddress_;
  map::Coordinate nowCoordinate_;
  map::Coordinate longPressCoordinate_;
  quint64 tipsRequest_ = 0;
  quint64 placeRequest_ = 0;
  quint64 reGeocodeRequest_ = 0;
};
