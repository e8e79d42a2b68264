/*
 * Builds the HTML page that shows where one order's tanker is. build() finds the order by customer
 * and order code and, from its state, derives the title, the arrival line and the tanker's share
 * of the way from the depot. It then projects the depot, the customer and the tanker to Web
 * Mercator pixels at a zoom that fits them. The map stacks a drawn street grid, the map tiles over
 * it (each hidden if it fails to load) and an SVG overlay, all placed relative to the map's
 * centre. A card with the driver or contact and the order's details follows.
 */
#include "TankerPage.h"

#include <QDateTime>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

#include "Call.h"
#include "Clock.h"
#include "Context.h"
#include "DemoPlaces.h"
#include "Pages.h"

namespace server {
namespace {

QString e(const QString& text) { return Pages::escape(text); }
QString u(const char* text) { return QString::fromUtf8(text); }
QString n(double v) { return QString::number(v, 'f', 1); }

// Haversine distance on a sphere of radius 6371 km; points one degree of latitude apart give 6371
// * π / 180 ≈ 111.2 km.
double distanceKm(double lat1, double lng1, double lat2, double lng2) {
  const double r = M_PI / 180;
  const double a = std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
                   std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lng2 - lng1) * r / 2), 2);
  return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

constexpr const char* kStyle =
    ".map{position:relative;height:300px;overflow:hidden;background:#eef0ea}"
    ".map img,.map svg{position:absolute}"
    ".map img{width:256px;height:256px}"
    ".status{margin:-28px 12px 0;position:relative;z-index:2}"
    ".status h2{margin:0;font-size:18px;color:#222}"
    ".eta{color:#f46521;font-size:14px;margin-top:2px}"
    ".driver{display:flex;align-items:center;gap:12px;padding:10px 0 4px}"
    ".driver .pic{width:44px;height:44px;border-radius:50%;background:#fff1e8;display:flex;align-items:center;"
    "justify-content:center;flex:none}"
    ".plate{display:inline-block;background:#1f4fa3;color:#fff;border-radius:4px;padding:0 6px;font-size:13px;"
    "letter-spacing:1px;margin-left:6px}";

// A drawn street map in the frame of the map's centre (x right, y down, pixels).
QString streetMap(double seedX, double seedY) {
  QString svg = QStringLiteral("<svg viewBox=\"-400 -150 800 300\" width=\"800\" height=\"300\" "
                               "style=\"left:calc(50% - 400px);top:0\">"
                               "<rect x=\"-400\" y=\"-150\" width=\"800\" height=\"300\" fill=\"#eef0ea\"/>");
  // Blocks and parks between the streets, then the streets themselves.
  const double ox = std::fmod(seedX, 120.0), oy = std::fmod(seedY, 110.0);
  // The offsets tie the grid to world pixels: a street's world x is centre - 480 - (centre mod
  // 120), which is a multiple of 120, so the streets keep their place as the centre moves.
  // Starting at -480 keeps the left edge covered: ox = 50 gives x = -530, -410, and the block at
  // -402 reaches past -400.
  for (double x = -480 - ox; x < 420; x += 120)
    for (double y = -220 - oy; y < 180; y += 110) {
      // k picks one of three fills: 0 and 3 each have their own, and the five other values share
      // the third.
      const int k = static_cast<int>(std::fabs(x * 7 + y * 3)) % 7;
      svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"104\" height=\"94\" rx=\"4\" fill=\"%3\"/>")
                 .arg(n(x + 8), n(y + 8), QString::fromLatin1(k == 0 ? "#d8ecc9" : (k == 3 ? "#e4e1ee" : "#e7e6e0")));
    }
  for (double x = -480 - ox; x < 420; x += 120)
    svg += QStringLiteral("<rect x=\"%1\" y=\"-150\" width=\"8\" height=\"300\" fill=\"#fff\"/>").arg(n(x));
  for (double y = -220 - oy; y < 180; y += 110)
    svg += QStringLiteral("<rect x=\"-400\" y=\"%1\" width=\"800\" height=\"8\" fill=\"#fff\"/>").arg(n(y));
  svg += QStringLiteral("<path d=\"M-400 -40 L400 -95\" stroke=\"#ffd88a\" stroke-width=\"14\"/>"
                        "<path d=\"M-400 -40 L400 -95\" stroke=\"#fff3d6\" stroke-width=\"9\"/>"
                        "<path d=\"M-400 -150 L-400 -128 C-200 -118 100 -160 400 -150 Z\" fill=\"#b9d7f0\"/></svg>");
  return svg;
}

}  // namespace

// The world is 256 * 2^z pixels square, so latitude 0, longitude 0 at zoom 0 gives (128, 128). y
// grows without bound toward the poles, and build() calls this only once the customer's latitude
// is within ±85.
QPointF TankerPage::worldPixel(double lat, double lng, int z) {
  const double scale = 256.0 * std::pow(2.0, z);
  const double r = lat * M_PI / 180;
  return {(lng + 180.0) / 360.0 * scale, (1.0 - std::log(std::tan(r) + 1.0 / std::cos(r)) / M_PI) / 2.0 * scale};
}

// Each step down halves the gap between the two points, which sit on either side of the centre.
// Example: points 500 px apart across and 80 px down fail at 17 (half of 500 is 250 > 140) and fit
// at 16 (125 and 20), so 16 is returned. When no zoom fits, the result is 11.
int TankerPage::zoomFor(double lat1, double lng1, double lat2, double lng2, double halfWidth, double halfHeight) {
  for (int z = 17; z > 11; --z) {
    const QPointF a = worldPixel(lat1, lng1, z), b = worldPixel(lat2, lng2, z);
    if (std::fabs(a.x() - b.x()) / 2 <= halfWidth && std::fabs(a.y() - b.y()) / 2 <= halfHeight) return z;
  }
  return 11;
}

QString TankerPage::build(const Call& call) {
  Context& ctx = call.context();
  // The order must belong to the customer named in the request; any other pair gets the not-found
  // page.
  const QJsonObject order = ctx.db.row("SELECT * FROM orders WHERE user_code = ? AND code = ?",
                                       {call.text("user_code"), call.text("order_code")});
  if (order.isEmpty())
    return Pages::page(u("油罐车位置"), Pages::notFound(u("未找到订单 ") + call.text("order_code")), QString::fromLatin1(kStyle));

  bool latOk = false, lngOk = false;
  const double lat = order.value("latitude").toString().toDouble(&latOk);
  const double lng = order.value("longitude").toString().toDouble(&lngOk);
  // The coordinates are stored as text. An empty or unparsable value, or a latitude of ±85 or
  // beyond, means no map is drawn.
  const bool placeKnown = latOk && lngOk && std::fabs(lat) < 85 && std::fabs(lng) <= 180;
  const int state = order.value("state").toInt();
  const DemoPlace& depot = DemoPlaces::depot();

  // Where the tanker is: at the depot once accepted, on the straight way while
  // on its way (by the time since it set off), at the customer once delivered.
  bool tankerShown = false;
  double progress = 0;
  QString title, eta;
  // State 1 keeps the tanker at the depot (progress 0), and states 3 and 4 place it at the
  // customer; state 0 and any other state hide it.
  switch (state) {
    case 0:
      title = u("等待司机接单");
      eta = u("订单已提交，客服专员正在为您安排司机");
      break;
    case 1:
      title = u("司机已接单");
      eta = u("油罐车正在配送站装油，即将出发");
      tankerShown = true;
      break;
    case 2: {
      tankerShown = true;
      const QDateTime off = QDateTime::fromString(order.value("oil_time").toString(), "yyyy-MM-dd HH:mm:ss");
      // The share of the way is the minutes since oil_time on the server's clock divided by
      // kTripMinutes, held between 0.15 and 0.6. Half the trip time gives 0.5, and an unreadable
      // time gives 0, which is drawn at 0.15, so a tanker on its way never sits at either end.
      const double minutes = off.isValid() ? off.secsTo(ctx.clock.now()) / 60.0 : 0;
      progress = std::clamp(minutes / kTripMinutes, 0.15, 0.6);
      title = u("油罐车正在赶来");
      break;
    }
    case 3:
    case 4:
      tankerShown = true;
      progress = 1;
      title = u("已送达，加油完成");
      eta = u("感谢使用送油到家服务");
      break;
    default:
      title = u("订单已取消");
      eta = u("该订单已取消，油罐车不会前往");
  }
  // The tanker's position is interpolated in a straight line in latitude and longitude, at
  // progress along the way.
  const double tLat = depot.lat + (lat - depot.lat) * progress;
  const double tLng = depot.lng + (lng - depot.lng) * progress;
  // The estimate assumes 25 km/h plus 3 minutes: 5 km gives 3 + ceil(12) = 15 minutes, and 5.1 km
  // gives 3 + ceil(12.24) = 16. Without a known place, a tanker on its way gets no arrival line.
  if (state == 2 && placeKnown) {
    const double km = distanceKm(tLat, tLng, lat, lng);
    eta = u("距您约 ") + QString::number(km, 'f', 1) + u(" 公里，预计 ") +
          QString::number(3 + static_cast<int>(std::ceil(km / 25.0 * 60))) + u(" 分钟后到达");
  }

  QString map = QStringLiteral("<div class=\"map\" id=\"map\">");
  if (placeKnown) {
    // In states 1 and 2, the zoom fits the depot and the customer within 140 by 100 px of their
    // midpoint, inside the 400 by 150 half-frame. In every other state, the customer is centred at
    // zoom 16.
    const bool both = tankerShown && progress < 1;
    const int z = both ? zoomFor(lat, lng, depot.lat, depot.lng, 140, 100) : 16;
    const QPointF dest = worldPixel(lat, lng, z);
    const QPointF from = worldPixel(depot.lat, depot.lng, z);
    const QPointF truck = worldPixel(tLat, tLng, z);
    const QPointF centre = both ? (dest + from) / 2 : dest;
    map += streetMap(centre.x(), centre.y());
    // The tiles covering the map, at most 800 x 300 pixels around the centre.
    const int tiles = 1 << z;
    // Rows outside 0 to 2^z - 1 lie past the world's top or bottom and are skipped. Columns wrap,
    // with the extra + tiles because % keeps the sign, so tx = -1 at z = 12 becomes 4095. The
    // tiles come after the drawn grid, so they cover it.
    for (int ty = static_cast<int>(std::floor((centre.y() - 150) / 256)); ty * 256 < centre.y() + 150; ++ty)
      for (int tx = static_cast<int>(std::floor((centre.x() - 400) / 256)); tx * 256 < centre.x() + 400; ++tx) {
        if (ty < 0 || ty >= tiles) continue;
        const int wx = ((tx % tiles) + tiles) % tiles;
        map += QStringLiteral("<img alt=\"\" src=\"/tiles/%1/%2/%3.png\" style=\"left:calc(50% + %4px);top:%5px\" "
                              "onerror=\"this.style.display='none'\">")
                   .arg(z)
                   .arg(wx)
                   .arg(ty)
                   .arg(n(tx * 256 - centre.x()), n(ty * 256 - centre.y() + kMapHeight / 2.0));
      }
    auto local = [&](const QPointF& p) { return p - centre; };
    const QPointF d = local(dest), f = local(from), t = local(truck);
    QString overlay = QStringLiteral("<svg viewBox=\"-400 -150 800 300\" width=\"800\" height=\"300\" "
                                     "style=\"left:calc(50% - 400px);top:0\">");
    if (tankerShown && progress < 1) {
      overlay += QStringLiteral("<path d=\"M%1 %2 L%3 %4\" stroke=\"#7a8599\" stroke-width=\"4\" stroke-dasharray=\"8 7\" "
                                "fill=\"none\"/><path d=\"M%1 %2 L%5 %6\" stroke=\"#f46521\" stroke-width=\"5\" "
                                "stroke-linecap=\"round\"/>")
                     .arg(n(f.x()), n(f.y()), n(d.x()), n(d.y()), n(t.x()), n(t.y()));
      overlay += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"7\" fill=\"#fff\" stroke=\"#7a8599\" stroke-width=\"3\"/>")
                     .arg(n(f.x()), n(f.y()));
    }
    // The customer's place: a blue pin with its label.
    overlay += QStringLiteral("<g transform=\"translate(%1 %2)\"><ellipse cy=\"2\" rx=\"9\" ry=\"4\" fill=\"rgba(0,0,0,.2)\"/>"
                              "<path d=\"M0 0 C-4 -10 -14 -16 -14 -28 A14 14 0 1 1 14 -28 C14 -16 4 -10 0 0 Z\" "
                              "fill=\"#3a7bd5\" stroke=\"#fff\" stroke-width=\"2\"/><circle cy=\"-28\" r=\"5\" fill=\"#fff\"/>"
                              "<rect x=\"-34\" y=\"-66\" width=\"68\" height=\"22\" rx=\"11\" fill=\"#fff\"/>"
                              "<text y=\"-50\" text-anchor=\"middle\" font-size=\"12\" fill=\"#3a7bd5\">")
                   .arg(n(d.x()), n(d.y())) +
               u("加油地址") + QStringLiteral("</text></g>");
    // The tanker is drawn after the pin, so on a delivered order it appears on top of the pin.
    if (tankerShown) {
      overlay += QStringLiteral("<g id=\"tanker\" transform=\"translate(%1 %2)\"><circle r=\"22\" fill=\"rgba(244,101,33,.2)\"/>"
                                "<circle r=\"15\" fill=\"#f46521\" stroke=\"#fff\" stroke-width=\"3\"/>"
                                "<rect x=\"-9\" y=\"-5\" width=\"11\" height=\"8\" rx=\"3\" fill=\"#fff\"/>"
                                "<path d=\"M3 -3 H7 L10 1 V3 H3 Z\" fill=\"#fff\"/><circle cx=\"-5\" cy=\"5\" r=\"2\" fill=\"#fff\"/>"
                                "<circle cx=\"6\" cy=\"5\" r=\"2\" fill=\"#fff\"/>"
                                "<rect x=\"-28\" y=\"20\" width=\"56\" height=\"20\" rx=\"10\" fill=\"#f46521\"/>"
                                "<text y=\"34\" text-anchor=\"middle\" font-size=\"12\" fill=\"#fff\">")
                     .arg(n(t.x()), n(t.y())) +
                 u("油罐车") + QStringLiteral("</text></g>");
    }
    overlay += QStringLiteral("</svg>");
    map += overlay;
  } else {
    map += QStringLiteral("<div class=\"empty\" style=\"padding-top:120px\">") + u("暂无位置信息") + QStringLiteral("</div>");
  }
  map += QStringLiteral("</div>");

  const QString driverName = order.value("driver_name").toString();
  QString who;
  // With a driver named, the card shows the driver, plate and phone. Otherwise it shows the
  // default contact, or a placeholder when that is empty. Every value from the database goes
  // through escape().
  if (!driverName.isEmpty()) {
    who = QStringLiteral("<div class=\"driver\"><div class=\"pic\"><svg width=\"26\" height=\"26\" viewBox=\"0 0 26 26\">"
                         "<circle cx=\"13\" cy=\"9\" r=\"6\" fill=\"#f46521\"/><path d=\"M2 25 C3 16 23 16 24 25 Z\" "
                         "fill=\"#f46521\"/></svg></div><div><b>") +
          e(driverName) + QStringLiteral("</b><span class=\"plate\">") + e(order.value("car_num").toString()) +
          QStringLiteral("</span><div class=\"muted\">") + u("联系电话 ") + e(order.value("driver_phone").toString()) +
          QStringLiteral("</div></div></div>");
  } else {
    const QString contact = order.value("default_name").toString();
    who = QStringLiteral("<div class=\"driver\"><div><b>") + e(contact.isEmpty() ? u("未指派") : contact) +
          QStringLiteral("</b><div class=\"muted\">") + u("联系电话 ") + e(order.value("default_phone").toString()) +
          QStringLiteral("</div></div></div>");
  }
  // order_type 0 picks one label for the time, and any other type picks the other. left(16) cuts a
  // time written as yyyy-MM-dd HH:mm:ss down to the minute.
  const QString body =
      map + QStringLiteral("<div class=\"card status\"><h2>") + e(title) + QStringLiteral("</h2><div class=\"eta\">") +
      e(eta) + QStringLiteral("</div>") + who + QStringLiteral("</div><div class=\"card\"><div class=\"row\"><span>") +
      u("加油地址") + QStringLiteral("</span><b>") + e(order.value("addr").toString()) +
      QStringLiteral("</b></div><div class=\"row\"><span>") + u(order.value("order_type").toInt() == 0 ? "下单时间" : "预约时间") +
      QStringLiteral("</span><b>") + e(order.value("order_time").toString().left(16)) +
      QStringLiteral("</b></div><div class=\"row\"><span>") + u("订单编号") + QStringLiteral("</span><b>") +
      e(order.value("code").toString()) + QStringLiteral("</b></div></div>");
  return Pages::page(u("油罐车位置"), body, QString::fromLatin1(kStyle));
}

}  // namespace server
