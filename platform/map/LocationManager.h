#pragma once
// One location fix, optionally with reverse geocoding, as a screen asks for
// its own position: positions come from map::Positioning (Qt Positioning),
// the address from the map web service (map::Search). Both steps have a
// time-out on base::Clock (10 s each by default).
//
// The completion runs once, on the main thread, with a location, a
// reverse-geocode record and an error, each possibly empty:
//   - no position source, or no permission, or no position before the location
//     time-out: error kLocateFailed (2), no location;
//   - a position but no address (the service failed or timed out): the
//     location, error kReGeocodeFailed (3) or kReGeocodeTimedOut (4);
//   - otherwise the location and the record, no error.
// Error code 2 is the one that tells a screen that nothing is known.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "map/Coordinate.h"
#include "ui/views/WeakDelegate.h"

class QGeoPositionInfoSource;

namespace base {
class Timer;
}

namespace map {

class Search;

struct Location {
  Coordinate coordinate;
  double horizontalAccuracy = -1;  // metres, −1 when unknown
};

struct LocationReGeocode {
  QString formattedAddress;
  QString province;
  QString city;
  QString district;
  QString township;
  QString street;
  QString number;
};

struct LocationError {
  int code = 0;
  QString description;
};

class LocationManager;

class LocationManagerDelegate : public ui::WeakDelegate {
 public:
  virtual void didFailWithError(LocationManager* manager, const LocationError& error) {}
};

class LocationManager : public QObject {
  Q_OBJECT
 public:
  static constexpr int kLocateFailed = 2;
  static constexpr int kReGeocodeFailed = 3;
  static constexpr int kReGeocodeTimedOut = 4;

  using Completion = std::function<void(const std::optional<Location>& location,
                                        const std::optional<LocationReGeocode>& regeocode,
                                        const std::optional<LocationError>& error)>;

  explicit LocationManager(QObject* parent = nullptr);
  ~LocationManager() override;

  void setDelegate(LocationManagerDelegate* delegate) { delegate_.reset(delegate); }
  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
  double desiredAccuracy() const { return desiredAccuracy_; }
  void setLocationTimeout(double seconds) { locationTimeout_ = seconds; }
  double locationTimeout() const { return locationTimeout_; }
  void setReGeocodeTimeout(double seconds) { reGeocodeTimeout_ = seconds; }
  double reGeocodeTimeout() const { return reGeocodeTimeout_; }

  // Starts one fix; false (and no completion) while another is running.
  bool requestLocation(bool withReGeocode, Completion completion);
  bool isLocating() const { return bool(completion_); }
  void stop();

 private:
  void positionArrived(double latitude, double longitude, double accuracy);
  void finish(const std::optional<Location>& location, const std::optional<LocationReGeocode>& regeocode,
              const std::optional<LocationError>& error);

  ui::WeakDelegatePtr<LocationManagerDelegate> delegate_;
  double desiredAccuracy_ = 100;
  double locationTimeout_ = 10;
  double reGeocodeTimeout_ = 10;
  bool withReGeocode_ = false;
  Completion completion_;
  QGeoPositionInfoSource* source_ = nullptr;
  Search* search_ = nullptr;
  base::Timer* timer_;
  std::optional<Location> location_;
};

}  // namespace map
