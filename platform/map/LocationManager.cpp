/*
 * Answers one location request at a time. requestLocation starts a positioning source and a
 * time-out on the shared timer. The first valid position stops the source and either finishes or
 * starts a reverse geocoding with its own time-out on the same timer. Every outcome ends in
 * finish, which calls the completion at most once per request and then tears the work down.
 */
#include "map/LocationManager.h"

#include <QGeoPositionInfoSource>

#include "base/Dispatch.h"
#include "map/Positioning.h"
#include "map/Search.h"

namespace map {
namespace {

// Hands the reverse geocoding's answer back to the manager.
class Geocoder : public QObject, public SearchDelegate {
 public:
  using Done = std::function<void(const std::optional<ReGeocode>&)>;
  Geocoder(QObject* parent, Done done) : QObject(parent), done_(std::move(done)) {}
  void onReGeocodeSearchDone(quint64, const ReGeocodeRequest&, const ReGeocodeResponse& response) override {
    done_(response.regeocode);
  }
  void didFailWithError(quint64, const SearchError&) override { done_(std::nullopt); }

 private:
  Done done_;
};

}  // namespace

LocationManager::LocationManager(QObject* parent) : QObject(parent), timer_(new base::Timer(this)) {}

// Stopping drops a pending completion without calling it.
LocationManager::~LocationManager() { stop(); }

bool LocationManager::requestLocation(bool withReGeocode, Completion completion) {
  // A pending request is left untouched; the caller gets false.
  if (completion_) return false;
  completion_ = std::move(completion);
  withReGeocode_ = withReGeocode;
  location_.reset();
  // The source is created once and reused by later requests.
  if (!source_) {
    source_ = Positioning::createSource(this);
    if (source_) {
      connect(source_, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
        // Only the first valid position counts; location_ stays set until the next request resets
        // it.
        if (!info.isValid() || location_) return;
        const double accuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                    ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
                                    : -1;
        positionArrived(info.coordinate().latitude(), info.coordinate().longitude(), accuracy);
      });
      connect(source_, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        // Errors after a position arrived, while geocoding, are ignored.
        if (!completion_ || location_) return;
        const QString text = error == QGeoPositionInfoSource::AccessError ? QStringLiteral("没有定位权限")
                                                                            : QStringLiteral("定位失败");
        finish(std::nullopt, std::nullopt, LocationError{kLocateFailed, text});
      });
    }
  }
  if (!source_) {
    // Answer later, as every fix does.
    base::dispatchAfter(0, this, [this] {
      finish(std::nullopt, std::nullopt, LocationError{kLocateFailed, QStringLiteral("没有可用的定位服务")});
    });
    return true;
  }
  // Accuracies of 100 or less allow satellite positioning.
  source_->setPreferredPositioningMethods(desiredAccuracy_ <= 100 ? QGeoPositionInfoSource::AllPositioningMethods
                                                                   : QGeoPositionInfoSource::NonSatellitePositioningMethods);
  // The time-out first: a source may report a position inside startUpdates().
  timer_->start(locationTimeout_, false, [this] {
    finish(std::nullopt, std::nullopt, LocationError{kLocateFailed, QStringLiteral("定位超时")});
  });
  source_->startUpdates();
  return true;
}

void LocationManager::positionArrived(double latitude, double longitude, double accuracy) {
  location_ = Location{{latitude, longitude}, accuracy};
  timer_->stop();
  // No more positions are needed for this request.
  if (source_) source_->stopUpdates();
  if (!withReGeocode_) return finish(location_, std::nullopt, std::nullopt);
  delete search_;
  search_ = new Search(this);
  // Parented to the search, so it goes when the search is deleted.
  auto* geocoder = new Geocoder(search_, [this](const std::optional<ReGeocode>& regeocode) {
    if (!regeocode) {
      finish(location_, std::nullopt, LocationError{kReGeocodeFailed, QStringLiteral("逆地理编码失败")});
      return;
    }
    const AddressComponent& c = regeocode->addressComponent;
    finish(location_,
           LocationReGeocode{regeocode->formattedAddress, c.province, c.city, c.district, c.township, c.street,
                             c.number},
           std::nullopt);
  });
  search_->setDelegate(geocoder);
  ReGeocodeRequest request;
  request.location = location_->coordinate;
  search_->reGeocode(request);
  // The same timer now limits the geocoding; whichever answers first finishes, and the other finds
  // no completion.
  timer_->start(reGeocodeTimeout_, false, [this] {
    finish(location_, std::nullopt, LocationError{kReGeocodeTimedOut, QStringLiteral("逆地理编码超时")});
  });
}

void LocationManager::finish(const std::optional<Location>& location, const std::optional<LocationReGeocode>& regeocode,
                             const std::optional<LocationError>& error) {
  if (!completion_) return;
  // Taken out and cleared before stop and the callbacks, so the completion can start a new
  // request. The delegate hears of errors before the completion runs.
  Completion completion = std::move(completion_);
  completion_ = nullptr;
  stop();
  if (error && delegate_) delegate_->didFailWithError(this, *error);
  completion(location, regeocode, error);
}

void LocationManager::stop() {
  timer_->stop();
  if (source_) source_->stopUpdates();
  if (search_) {
    search_->cancelAll();
    // Deleted later, since finish may run inside the search's own callback.
    search_->deleteLater();
    search_ = nullptr;
  }
  completion_ = nullptr;
}

}  // namespace map
