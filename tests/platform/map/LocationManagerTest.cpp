// The one location fix through the real positioning stack: Qt Positioning's
// NMEA provider replays a small file; the address comes from the stand-in
// server. Time-outs run on the manual clock.
#include <QFile>
#include <QTemporaryDir>

#include "MapFixture.h"
#include "map/LocationManager.h"
#include "map/Positioning.h"

namespace map_test {
namespace {

// The NMEA checksum is the XOR of every byte between '$' and '*', written as two uppercase hex
// digits; rightJustified pads a one-digit sum, so 0xA becomes "0A".
QByteArray sentence(const QByteArray& body) {
  quint8 sum = 0;
  for (char c : body) sum ^= quint8(c);
  return "$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

// NMEA minutes of a degree value: 30.2805 -> "3016.830".
QByteArray nmeaAngle(double degrees, int width) {
  // int() truncates to whole degrees and the rest becomes minutes: 30.2805 gives 30 and 16.83,
  // printed as "30" + "16.8300"; 120.1352 gives "120" + "08.1120" because minutes are padded to
  // seven characters.
  const int whole = int(degrees);
  const double minutes = (degrees - whole) * 60;
  return QByteArray::number(whole).rightJustified(width, '0') +
         QByteArray::number(minutes, 'f', 4).rightJustified(7, '0');
}

// Fixes one second apart at the point (status "A"), or without a fix ("V").
QString writeNmea(const QTemporaryDir& dir, double lat, double lng, bool valid) {
  QByteArray data;
  // Eight sentence pairs, stamped 080010.00 to 080017.00 as s runs from 0 to 7.
  for (int s = 0; s < 8; ++s) {
    const QByteArray time = "0800" + QByteArray::number(10 + s) + ".00";
    // The GGA fix-quality field is 1 for a fix and 0 without one, and the RMC status is A or V.
    // Both sentences carry the same point, so either one can yield the coordinate.
    data += sentence("GPGGA," + time + "," + nmeaAngle(lat, 2) + ",N," + nmeaAngle(lng, 3) + ",E," +
                     (valid ? "1" : "0") + ",08,0.9,12.0,M,7.0,M,,");
    data += sentence("GPRMC," + time + "," + (valid ? "A" : "V") + "," + nmeaAngle(lat, 2) + ",N," +
                     nmeaAngle(lng, 3) + ",E,0.0,0.0,141226,,,A");
  }
  // Each kind of file has its own name, so one directory can hold both.
  const QString path = dir.filePath(valid ? "fix.nmea" : "nofix.nmea");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(data);
  return path;
}

// The completion callback fills this. calls counts how often the callback ran, so a test can show
// it ran once.
struct Result {
  bool done = false;
  int calls = 0;
  std::optional<map::Location> location;
  std::optional<map::LocationReGeocode> regeocode;
  std::optional<map::LocationError> error;
};

class LocationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(server_.ok());
    // Every test in this fixture then talks to this server, unless it sets another search URL
    // itself.
    server_.use();
  }
  // Clears the provider that replay() or a test chose, so it does not leak into the next test.
  void TearDown() override { map::Positioning::setProvider(QString()); }
  void replay(bool valid) {
    // The point given here is the one the tests expect back within 1e-5 degrees.
    map::Positioning::setProvider("nmea", {{"nmea.source", writeNmea(dir_, 30.2805, 120.1352, valid)}});
  }
  bool request(map::LocationManager& manager, Result& result) {
    // The callback holds result by reference, so result must outlive the request. The returned
    // bool is false when the manager refuses the call.
    return manager.requestLocation(true, [&result](const auto& l, const auto& r, const auto& e) {
      result.done = true;
      ++result.calls;
      result.location = l;
      result.regeocode = r;
      result.error = e;
    });
  }

  QTemporaryDir dir_;
  MapServer server_;
  // Time-outs only move when a test advances this clock, not with real time.
  base::ScopedManualClock clock_;
};

TEST_F(LocationManagerTest, AFixFromTheNmeaFileComesWithItsAddress) {
  replay(true);
  map::LocationManager manager;
  manager.setDesiredAccuracy(100);
  Result result;
  ASSERT_TRUE(request(manager, result));
  // A second request is refused while the first is still open.
  EXPECT_FALSE(request(manager, result));  // one fix at a time
  ASSERT_TRUE(waitFor([&] { return result.done; }, 15s));
  // Pumping events for a while longer shows that no second callback follows.
  waitFor([] { return false; }, 100ms);
  EXPECT_EQ(result.calls, 1);
  ASSERT_TRUE(result.location);
  EXPECT_NEAR(result.location->coordinate.latitude, 30.2805, 1e-5);
  EXPECT_NEAR(result.location->coordinate.longitude, 120.1352, 1e-5);
  ASSERT_TRUE(result.regeocode) << (result.error ? result.error->description.toStdString() : "");
  EXPECT_EQ(result.regeocode->city, "杭州市");
  EXPECT_TRUE(result.regeocode->formattedAddress.startsWith("浙江省杭州市西湖区"));
  EXPECT_FALSE(result.error);
}

TEST_F(LocationManagerTest, NoFixBeforeTheTimeOutIsErrorTwo) {
  replay(false);
  map::LocationManager manager;
  // With a 10-second time-out, 9.9 seconds is not enough and 0.2 more (10.1 in all) is.
  manager.setLocationTimeout(10);
  Result result;
  ASSERT_TRUE(request(manager, result));
  waitFor([] { return false; }, 300ms);  // the file plays, without a fix
  clock_.advance(9.9);
  EXPECT_FALSE(result.done);
  clock_.advance(0.2);
  ASSERT_TRUE(result.done);
  EXPECT_EQ(result.calls, 1);
  EXPECT_FALSE(result.location);
  EXPECT_FALSE(result.regeocode);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, map::LocationManager::kLocateFailed);
}

TEST_F(LocationManagerTest, NoPositionSourceIsErrorTwo) {
  map::Positioning::setProvider("no-such-provider");
  map::LocationManager manager;
  Result result;
  ASSERT_TRUE(request(manager, result));
  EXPECT_FALSE(result.done);  // answered later, never inside the call
  ASSERT_TRUE(waitFor([&] {
    // advance(0) runs work that is due on the manual clock without moving time forward.
    clock_.advance(0);
    return result.done;
  }));
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, map::LocationManager::kLocateFailed);
  EXPECT_FALSE(result.location);
}

TEST_F(LocationManagerTest, AFixWithoutAnAddressKeepsTheLocation) {
  replay(true);
  wire::WireServer broken;
  wire::Canned http500;
  http500.status = 500;
  // Every request gets status 500, so the address lookup fails after the fix.
  broken.setDefault(http500);
  map::Services::shared().setSearchBaseUrl(QStringLiteral("http://127.0.0.1:%1/").arg(broken.port()));
  map::LocationManager manager;
  Result result;
  ASSERT_TRUE(request(manager, result));
  ASSERT_TRUE(waitFor([&] { return result.done; }, 15s));
  ASSERT_TRUE(result.location);
  EXPECT_FALSE(result.regeocode);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, map::LocationManager::kReGeocodeFailed);
}

TEST_F(LocationManagerTest, AnAddressThatDoesNotArriveTimesOut) {
  replay(true);
  wire::WireServer slow;
  wire::Canned late = wire::json(R"({"status":"1","regeocode":{}})");
  // The 3-second reply delay is real time. The 10-second time-out below fires on the manual clock
  // first.
  late.delayMs = 3000;
  slow.setDefault(late);
  map::Services::shared().setSearchBaseUrl(QStringLiteral("http://127.0.0.1:%1/").arg(slow.port()));
  map::LocationManager manager;
  manager.setReGeocodeTimeout(10);
  Result result;
  ASSERT_TRUE(request(manager, result));
  // The request must reach the server before the time-out is forced, so the error is the geocode
  // time-out and not a location failure.
  ASSERT_TRUE(waitFor([&] { return slow.count() > 0; }, 15s));
  EXPECT_FALSE(result.done);
  clock_.advance(10);
  ASSERT_TRUE(result.done);
  ASSERT_TRUE(result.location) << (result.error ? result.error->code : -1) << (result.error ? result.error->description.toStdString() : "");
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, map::LocationManager::kReGeocodeTimedOut);
}

}  // namespace
}  // namespace map_test
