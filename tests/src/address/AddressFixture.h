#pragma once
// Fixture of the map and address screen tests: the account fixture's
// in-process server, window and manual clock, with the map service and tiles
// pointed at the same server and positions replayed from an NMEA file (or no
// position source at all). Screens are made from their scenes and pushed on
// the My tab's navigation controller.

#include <QFile>
#include <QUrlQuery>

#include "AccountFixture.h"
#include "address/GlobalSearchMapVC.h"
#include "address/SearchMapDelegate.h"
#include "storyboards/SceneIds.h"
#include "map/AnnotationView.h"
#include "map/MapServices.h"
#include "map/MapView.h"
#include "map/Positioning.h"
#include "map/TileLoader.h"
#include "ui/lists/TableView.h"

namespace address_test {

using account_test::AccountFixture;

inline QByteArray nmeaSentence(const QByteArray& body) {
  quint8 sum = 0;
  for (char c : body) sum ^= quint8(c);
  return "$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

inline QByteArray nmeaAngle(double degrees, int width) {
  const int whole = int(degrees);
  return QByteArray::number(whole).rightJustified(width, '0') +
         QByteArray::number((degrees - whole) * 60, 'f', 4).rightJustified(7, '0');
}

// The customer stands in front of an office tower of the demo district.
inline constexpr double kHereLat = 30.2805;
inline constexpr double kHereLng = 120.1352;

struct PickedPlace : SearchMapDelegate {
  int calls = 0;
  QString address;
  float lat = 0;
  float lng = 0;
  void getLocation(const QString& a, float la, float ln) override {
    ++calls;
    address = a;
    lat = la;
    lng = ln;
  }
};

class AddressFixture : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(serverPort());
    map::Services::shared().setApiKey(QStringLiteral(ORVANE_MAP_KEY));
    map::Services::shared().setSearchBaseUrl(base);
    map::Services::shared().setTileUrlTemplate(base + "tiles/{z}/{x}/{y}.png");
    useNoPositions();
  }
  void TearDown() override {
    map::Positioning::setProvider(QString());
    AccountFixture::TearDown();
  }

  int serverPort() const { return QUrl(ServerConfig::baseUrl()).port(); }

  void useNoPositions() { map::Positioning::setProvider(QStringLiteral("no-such-positioning-provider")); }
  void usePositionsHere() {
    QByteArray data;
    for (int s = 0; s < 8; ++s) {
      const QByteArray time = "0900" + QByteArray::number(10 + s) + ".00";
      data += nmeaSentence("GPGGA," + time + "," + nmeaAngle(kHereLat, 2) + ",N," + nmeaAngle(kHereLng, 3) +
                           ",E,1,08,0.9,12.0,M,7.0,M,,");
      data += nmeaSentence("GPRMC," + time + ",A," + nmeaAngle(kHereLat, 2) + ",N," + nmeaAngle(kHereLng, 3) +
                           ",E,0.0,0.0,141226,,,A");
    }
    const QString path = dir_.filePath("here.nmea");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    file.close();
    map::Positioning::setProvider(QStringLiteral("nmea"), {{QStringLiteral("nmea.source"), path}});
  }

  // Opens the picker as the address screens do, on the My tab.
  GlobalSearchMapVC* openPicker(SearchMapDelegate* delegate, const QString& title = QStringLiteral("选择地址")) {
    auto* vc = storyboards::push(myNav_, storyboards::kGlobalSearchMapVC,
                                                    [&](GlobalSearchMapVC* p) {
                                                      p->strTitle = title;
                                                      p->setDelegate(delegate);
                                                    });
    settle();
    return vc;
  }

  // Waits until every tile the map shows has arrived.
  static bool tilesLoaded(map::MapView* view) {
    return waitFor([view] {
      for (const auto& key : view->visibleTiles())
        if (!view->tileLoader()->cached(key)) return false;
      return true;
    }, 20s);
  }

  // A long press on the map at `point` (map coordinates), held 0.5 s on the clock.
  void longPress(map::MapView* view, QPointF point) {
    ui::test::touchDown(view, point);
    advance(0.5);
    ui::test::touchUp(view, point);
  }

  // Query parameters of the requests the server received on a map path.
  QList<QUrlQuery> mapRequests(const QString& path) {
    QList<QUrlQuery> out;
    for (const QJsonValue& v : adminGet("/admin/requests").value("requests").toArray()) {
      const QJsonObject r = v.toObject();
      if (r.value("path").toString() == path) out << QUrlQuery(r.value("query").toString());
    }
    return out;
  }

  // Adds a common address for the demo customer straight on the server.
  void addAddress(const QString& addr, double lat, double lng, const QString& remark) {
    httplib::Params params{{"user_code", "U1001"},
                           {"addr", addr.toStdString()},
                           {"lat", QString::number(lat, 'f', 6).toStdString()},
                           {"lng", QString::number(lng, 'f', 6).toStdString()},
                           {"remark", remark.toStdString()}};
    auto res = admin_->Get(httplib::append_query_params("/orvn/phonec_addUserAddr.do", params));
    ASSERT_TRUE(res);
    ASSERT_NE(res->body.find("\"return_code\":1"), std::string::npos) << res->body;
  }
};

}  // namespace address_test
