/*
 * Renders map tiles for the demo district and hands out their PNGs with a bounded number of draws
 * running at once. render() projects the district's data to world pixels at a zoom with world().
 * It shifts the painter so the tile's square lands at the image origin, then paints back to front:
 * country, urban fill, blocks and buildings, areas, rivers, water, roads, then names. Label
 * placement and the outer roads are computed over the whole district rather than per tile, so
 * tiles drawn separately agree at their edges. png() wraps render() with a first-come queue, a set
 * of tiles being drawn and a byte-bounded LRU cache, all guarded by mutex_ and woken through
 * changed_.
 */
#include "map/TileRenderer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "map/DemoDistrict.h"

namespace server::mapdata {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Web Mercator: at zoom z the world is a square of 256·2^z pixels, with x growing east from
// longitude −180 and y growing south from the clamped northern limit. For example, at z = 0 the
// square is 256 px and longitude 0 maps to x = 128. The clamp keeps tan and 1/cos finite and y
// inside the square.
QPointF world(const LatLng& p, int z) {
  const double size = TileRenderer::kTileSize * std::ldexp(1.0, z);
  const double lat = std::clamp(p.lat, -85.05112878, 85.05112878) * kPi / 180;
  return {(p.lng + 180.0) / 360.0 * size, (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / kPi) / 2.0 * size};
}

// Ground metres covered by one pixel at a latitude: the zoom-0 equatorial figure, shrunk by
// cos(lat) and halved per zoom. For example, at latitude 30.28 and z = 16 it is about 156543 ×
// 0.864 / 65536 ≈ 2.06 m.
double metresPerPixel(double lat, int z) {
  return 156543.03392 * std::cos(lat * kPi / 180) / std::ldexp(1.0, z);
}

const QColor kLand(243, 241, 236);
const QColor kUrban(237, 234, 227);
const QColor kBlock(232, 228, 219);
const QColor kBuilding(222, 217, 208);
const QColor kBuildingEdge(208, 202, 192);
const QColor kGreen(200, 229, 190);
const QColor kCampus(238, 229, 216);
const QColor kWater(166, 207, 240);
const QColor kField(236, 237, 214);
const QColor kWoods(214, 233, 203);

// A plain QCoreApplication fails this cast, and render() then leaves out all text.
bool hasFonts() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QPolygonF polygon(const std::vector<LatLng>& points, int z) {
  QPolygonF poly;
  for (const LatLng& p : points) poly << world(p, z);
  return poly;
}

// Even-odd ray test in degrees: counts the edges crossed by a ray running east from p, pairing
// each vertex with the previous one (j starts at the last vertex to close the ring). An odd count
// means inside. Edges with both ends above or both below p are skipped, which also keeps the
// division away from horizontal edges.
bool inside(const LatLng& p, const std::vector<LatLng>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    if ((poly[i].lat > p.lat) != (poly[j].lat > p.lat) &&
        p.lng < (poly[j].lng - poly[i].lng) * (p.lat - poly[i].lat) / (poly[j].lat - poly[i].lat) + poly[i].lng)
      in = !in;
  }
  return in;
}

// Text with a white halo, as map labels are drawn.
void haloText(QPainter& p, const QPointF& at, const QString& text, const QFont& font, const QColor& colour,
              bool centred = false, double angle = 0) {
  QPainterPath path;
  // The path is laid out with its baseline at the origin, and its bounding box is what centring
  // uses.
  path.addText(0, 0, font, text);
  const QRectF box = path.boundingRect();
  p.save();
  p.translate(at);
  if (angle != 0) p.rotate(angle);
  // Centring comes after the rotation, so a rotated label turns about `at` and stays centred on
  // it.
  if (centred) p.translate(-box.center());
  // The 3-pixel white stroke goes down first and the fill over it, so about 1.5 px of halo shows
  // around each glyph.
  p.setPen(QPen(QColor(255, 255, 255, 230), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(path);
  p.restore();
}

QColor kindColour(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::FuelStation: return QColor(232, 84, 30);
    case PlaceKind::Residential: return QColor(214, 148, 64);
    case PlaceKind::Office: return QColor(70, 120, 200);
    case PlaceKind::Mall: return QColor(222, 70, 120);
    case PlaceKind::School: return QColor(120, 90, 190);
    case PlaceKind::Hospital: return QColor(220, 60, 60);
    case PlaceKind::Hotel: return QColor(40, 150, 160);
    case PlaceKind::Park: return QColor(70, 150, 70);
  }
  return Qt::gray;
}

// Lower numbers are placed first in choosePlaceLabels and so win clashes; a kind not listed ranks
// after all the listed ones.
int priority(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::FuelStation: return 0;
    case PlaceKind::Mall: return 1;
    case PlaceKind::School: return 2;
    case PlaceKind::Hospital: return 3;
    case PlaceKind::Hotel: return 4;
    case PlaceKind::Office: return 5;
    case PlaceKind::Residential: return 6;
    case PlaceKind::Park: return 7;
  }
  return 9;
}

// A kind's place labels appear only from this zoom up. 99 is above kMaxZoom, so parks never get
// point labels.
int minZoom(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::FuelStation: return 14;
    case PlaceKind::Mall:
    case PlaceKind::School:
    case PlaceKind::Hospital: return 15;
    case PlaceKind::Park: return 99;  // labelled as areas
    default: return 16;
  }
}

// A road-name placement in world pixels at one zoom. box is the space it claims, which
// choosePlaceLabels keeps place labels out of.
struct RoadLabel {
  const Road* road;
  QPointF at;
  bool eastWest;
  QRectF box;
};

// Where each road's name is written at a zoom: every 520 pixels along it.
std::vector<RoadLabel> roadLabels(int z) {
  std::vector<RoadLabel> out;
  for (const Road& road : roads()) {
    // Major roads are named from zoom 14, the others from 15.
    if (z < (road.major ? 14 : 15)) continue;
    const QPolygonF line = polygon(road.points, z);
    const QPointF a = line.front(), b = line.back();
    // Spacing runs over the straight distance between the road's ends, not its drawn length, so a
    // winding road gets fewer names. For a 1300 px chord the names sit 260 and 780 px along.
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    const bool eastWest = std::abs(b.x() - a.x()) > std::abs(b.y() - a.y());
    const double step = 520;
    for (double s = step / 2; s < length; s += step) {
      double left = s;
      QPointF at = a;
      // Walks the polyline until the remaining distance fits in a segment. Past the last segment
      // the point is clamped to the road's end, and a zero-length segment yields its start.
      for (int i = 0; i + 1 < line.size(); ++i) {
        const QPointF d = line[i + 1] - line[i];
        const double seg = std::hypot(d.x(), d.y());
        if (left <= seg || i + 2 == line.size()) {
          at = line[i] + d * (seg > 0 ? std::min(1.0, left / seg) : 0);
          break;
        }
        left -= seg;
      }
      // The box is sized from the name's character count: a four-character name gives half = 30, a
      // 60 × 18 box, stood on end for roads running more north-south than east-west.
      const double half = 6.5 * road.name.size() + 4;
      const QRectF box = eastWest ? QRectF(at.x() - half, at.y() - 9, 2 * half, 18)
                                  : QRectF(at.x() - 9, at.y() - half, 18, 2 * half);
      out.push_back({&road, at, eastWest, box});
    }
  }
  return out;
}

// The place labels kept at a zoom: chosen once per zoom over the whole
// district, most important first, so that neighbouring tiles agree.
struct PlaceLabel {
  const Place* place;
  QPointF point;
  QRectF box;
};

// Greedy placement: eligible places are sorted by priority, stably, so equal kinds keep the demo
// data's order. Each place is kept only if its box misses every road-name box and every kept place
// box, each padded by 3 and 2 px.
std::vector<PlaceLabel> choosePlaceLabels(int z) {
  std::vector<const Place*> order;
  for (const Place& place : demoPlaces())
    if (z >= minZoom(place.kind)) order.push_back(&place);
  std::stable_sort(order.begin(), order.end(),
                   [](const Place* a, const Place* b) { return priority(a->kind) < priority(b->kind); });
  std::vector<PlaceLabel> kept;
  std::vector<QRectF> taken;
  for (const RoadLabel& road : roadLabels(z)) taken.push_back(road.box);
  for (const Place* place : order) {
    const QPointF pt = world(place->location, z);
    // The box starts 7 px left of the point, at the dot, and runs right over the name at 12 px per
    // character: a five-character name claims 76 × 18 px.
    const QRectF box(pt.x() - 7, pt.y() - 9, 16 + 12.0 * place->name.size(), 18);
    bool clash = false;
    for (const QRectF& other : taken)
      if (other.adjusted(-3, -2, 3, 2).intersects(box)) {
        clash = true;
        break;
      }
    if (clash) continue;
    kept.push_back({place, pt, box});
    taken.push_back(box);
  }
  return kept;
}

// Each zoom's choice is made once and kept for the process's life. The returned reference stays
// valid because std::map does not move its elements and no entry is erased. The mutex serialises
// first computations from several drawing threads.
const std::vector<PlaceLabel>& placeLabels(int z) {
  static std::mutex mutex;
  static std::map<int, std::vector<PlaceLabel>> byZoom;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = byZoom.find(z);
  if (it == byZoom.end()) it = byZoom.emplace(z, choosePlaceLabels(z)).first;
  return it->second;
}

// Street-grid lines; neighbouring values bound one block, so 7 latitudes and 9 longitudes give 6 ×
// 8 blocks.
const std::vector<double> kBlockLats = {30.2680, 30.2740, 30.2800, 30.2855, 30.2915, 30.2985, 30.3020};
const std::vector<double> kBlockLngs = {120.1100, 120.1180, 120.1250, 120.1310, 120.1380,
                                        120.1440, 120.1490, 120.1550, 120.1610};

void drawBlocks(QPainter& p, int z, const QRectF& tile) {
  const double mpp = metresPerPixel(centre().lat, z);
  // Blocks are inset 16 m from the grid lines, never less than 2 px, so neighbouring blocks stay
  // apart.
  const double inset = std::max(2.0, 16 / mpp);
  for (size_t i = 0; i + 1 < kBlockLats.size(); ++i) {
    for (size_t j = 0; j + 1 < kBlockLngs.size(); ++j) {
      const LatLng sw{kBlockLats[i], kBlockLngs[j]}, ne{kBlockLats[i + 1], kBlockLngs[j + 1]};
      const QRectF block = QRectF(world({ne.lat, sw.lng}, z), world({sw.lat, ne.lng}, z))
                               .normalized()
                               .adjusted(inset, inset, -inset, -inset);
      // Blocks off this tile, or narrower than 4 px, are skipped.
      if (!block.intersects(tile) || block.width() < 4) continue;
      const LatLng mid{(sw.lat + ne.lat) / 2, (sw.lng + ne.lng) / 2};
      // A block whose centre lies inside any area outline is left undrawn, so the area's own fill
      // shows there.
      bool open = false;
      for (const Area& area : areas())
        if (inside(mid, area.outline)) open = true;
      if (open) continue;
      p.setPen(Qt::NoPen);
      p.setBrush(kBlock);
      p.drawRoundedRect(block, 2, 2);
      if (z < 16) continue;
      // Buildings on a grid of about 45 m, each a little smaller than its cell.
      const double cell = 45 / mpp;
      const int cols = std::max(1, int(block.width() / cell));
      const int rows = std::max(1, int(block.height() / cell));
      const double cw = block.width() / cols, ch = block.height() / rows;
      // The seed depends only on the block's grid position, and it advances once per cell before
      // any cell is skipped. Every tile showing part of a block therefore draws the same buildings
      // in the same places.
      std::uint32_t seed = std::uint32_t(i * 131 + j * 977 + 7);
      p.setPen(QPen(kBuildingEdge, 1));
      p.setBrush(kBuilding);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
          seed = seed * 1664525u + 1013904223u;
          const double a = ((seed >> 8) & 255) / 255.0;
          const double b = ((seed >> 16) & 255) / 255.0;
          // About one cell in eight, where three seed bits are all zero, stays empty.
          if (((seed >> 4) & 7) == 0) continue;  // an open yard
          const QRectF cellRect(block.left() + c * cw, block.top() + r * ch, cw, ch);
          if (!cellRect.intersects(tile)) continue;
          // Insets of roughly an eighth to a quarter of the cell, varied by a and b, make the
          // houses uneven in size and position.
          const QRectF house = cellRect.adjusted(cw * (0.12 + 0.12 * a), ch * (0.12 + 0.12 * b),
                                                 -cw * (0.12 + 0.1 * b), -ch * (0.14 + 0.1 * a));
          p.drawRect(house);
        }
      }
    }
  }
}

// The district's roads that reach its edge run on into the country beyond it:
// the major ones for 8 km, the others for 1.5 km, straight on from their end.
const std::vector<Road>& outerRoads() {
  // Built on first use as a function-local static, initialised once even when several drawing
  // threads arrive together.
  static const std::vector<Road> all = [] {
    std::vector<Road> out;
    const LatLng sw = southWest(), ne = northEast();
    constexpr double kEdge = 0.003;
    // An end counts as on the edge when it is within 0.003 degrees of any side of the district's
    // bounding box.
    auto onEdge = [&](const LatLng& p) {
      return std::abs(p.lat - sw.lat) < kEdge || std::abs(p.lat - ne.lat) < kEdge ||
             std::abs(p.lng - sw.lng) < kEdge || std::abs(p.lng - ne.lng) < kEdge;
    };
    for (const Road& road : roads()) {
      if (road.points.size() < 2) continue;
      // Metres are converted at about 111 km per degree: 8000 m gives about 0.072°.
      const double reach = (road.major ? 8000.0 : 1500.0) / 111000.0;  // degrees of latitude
      const auto runOut = [&](const LatLng& end, const LatLng& before) {
        if (!onEdge(end)) return;
        const double dLat = end.lat - before.lat;
        // Longitude differences are scaled by cos(lat) so that direction and reach are measured as
        // on the ground, then unscaled to form the far point. A zero-length end segment adds no
        // road.
        const double dLng = (end.lng - before.lng) * std::cos(end.lat * kPi / 180);
        const double length = std::hypot(dLat, dLng);
        if (length <= 0) return;
        const LatLng far{end.lat + dLat / length * reach,
                         end.lng + dLng / length * reach / std::cos(end.lat * kPi / 180)};
        out.push_back(Road{road.name, road.major, {end, far}});
      };
      // Both ends are checked: a road crossing the district can add two runs, and one that ends
      // inside it adds none.
      runOut(road.points.front(), road.points[1]);
      runOut(road.points.back(), road.points[road.points.size() - 2]);
    }
    return out;
  }();
  return all;
}

// Country around the district: fields and woods on a grid of 96-pixel cells,
// chosen from the cell's place so that neighbouring tiles agree.
void drawCountry(QPainter& p, int z, const QRectF& tile) {
  constexpr double kCell = 96;
  p.setPen(Qt::NoPen);
  // Cells are fixed in world pixels at this zoom, so each is decided the same on every tile that
  // overlaps it. Another zoom gives a different pattern.
  const long long x0 = (long long)std::floor(tile.left() / kCell), x1 = (long long)std::floor(tile.right() / kCell);
  const long long y0 = (long long)std::floor(tile.top() / kCell), y1 = (long long)std::floor(tile.bottom() / kCell);
  for (long long cy = y0; cy <= y1; ++cy) {
    for (long long cx = x0; cx <= x1; ++cx) {
      // Mixes the cell coordinates and the zoom into one hash: its low bits pick the kind, higher
      // bits the insets.
      std::uint64_t h = std::uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(cy) * 0xC2B2AE3D27D4EB4Full ^
                        std::uint64_t(z) * 0x165667B19E3779F9ull;
      h ^= h >> 29;
      h *= 0xBF58476D1CE4E5B9ull;
      h ^= h >> 32;
      const int kind = int(h % 8);
      // Three values of eight leave the cell open, three make fields and two make woods.
      if (kind < 3) continue;  // open land
      const double a = double((h >> 8) & 255) / 255, b = double((h >> 16) & 255) / 255;
      const QRectF cell(cx * kCell, cy * kCell, kCell, kCell);
      // Each side is inset 6 to 20 px, so patches in neighbouring cells never touch.
      const QRectF patch = cell.adjusted(6 + 14 * a, 6 + 14 * b, -6 - 14 * b, -6 - 14 * a);
      p.setBrush(kind < 6 ? kField : kWoods);
      p.drawRoundedRect(patch, 10, 10);
    }
  }
}

void drawRoads(QPainter& p, int z) {
  const double mpp = metresPerPixel(centre().lat, z);
  std::vector<const Road*> all;
  // Outer roads go first, so the district's own roads are painted over them where they meet.
  for (const Road& road : outerRoads()) all.push_back(&road);
  for (const Road& road : roads()) all.push_back(&road);
  // Every casing is drawn before any fill. At crossings and joins the fills then run into one
  // another instead of a casing cutting across.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Road* each : all) {
      const Road& road = *each;
      if (!road.major && z < 12) continue;
      const double metres = road.major ? 32 : 20;
      // Widths are 32 m for major roads and 20 m for others, never thinner than 2 and 1.2 px. At
      // 2.06 m/px a major road is about 15.5 px wide.
      const double width = std::max(road.major ? 2.0 : 1.2, metres / mpp);
      const QColor fill = road.major ? QColor(255, 224, 138) : QColor(255, 255, 255);
      const QColor casing = road.major ? QColor(232, 182, 80) : QColor(214, 207, 195);
      const QPolygonF line = polygon(road.points, z);
      if (pass == 0) {
        // The casing is 1 px wider than the fill below zoom 14 and 2 px wider from it, split
        // between the two sides.
        p.setPen(QPen(casing, width + (z >= 14 ? 2.0 : 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      } else {
        p.setPen(QPen(fill, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      }
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(line);
    }
  }
}

void drawRoadNames(QPainter& p, int z) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(12);
  // Uses the same roadLabels() placements that place labels were kept clear of, centred, and
  // turned 90 degrees on roads running north-south.
  for (const RoadLabel& label : roadLabels(z))
    haloText(p, label.at, label.road->name, font, QColor(90, 86, 80), true, label.eastWest ? 0 : 90);
}

void drawLabels(QPainter& p, int z, const QRectF& tile) {
  QFont areaFont(QStringLiteral("Noto Sans CJK SC"));
  areaFont.setPixelSize(13);
  for (const Area& area : areas()) {
    // Water is named from zoom 12, other areas from 14. Names sit at the outline's bounding-box
    // centre, except water, whose name goes at a fixed point.
    if (z < (area.kind == Area::Water ? 12 : 14)) continue;
    const QPolygonF poly = polygon(area.outline, z);
    QPointF c = poly.boundingRect().center();
    if (area.kind == Area::Water) c = world({30.2540, 120.1500}, z);
    const QColor colour = area.kind == Area::Water   ? QColor(47, 110, 168)
                          : area.kind == Area::Green ? QColor(62, 123, 58)
                                                     : QColor(122, 91, 58);
    haloText(p, c, area.name, areaFont, colour, true);
  }
  for (const River& river : rivers()) {
    if (z < 15) continue;
    const QPolygonF line = polygon(river.points, z);
    // From zoom 15 a river's name repeats at every other inner vertex, starting with the second.
    for (int i = 1; i + 1 < line.size(); i += 2) haloText(p, line[i], river.name, areaFont, QColor(47, 110, 168), true);
  }

  QFont placeFont(QStringLiteral("Noto Sans CJK SC"));
  placeFont.setPixelSize(12);
  for (const PlaceLabel& label : placeLabels(z)) {
    // Kept labels span the whole district. Each tile draws those whose box, with 4 px to spare for
    // the dot's outline and halo, reaches it.
    if (!label.box.adjusted(-4, -4, 4, 4).intersects(tile)) continue;
    const QColor colour = kindColour(label.place->kind);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(colour);
    p.drawEllipse(label.point, 5.5, 5.5);
    // The name starts 9 px right of the dot's centre, with its baseline 4.5 px below it.
    haloText(p, label.point + QPointF(9, 4.5), label.place->name, placeFont, colour.darker(135));
  }

  // The district name shows at zooms 11–13 and the city name at 7–10, so a tile shows at most one
  // of them.
  if (z >= 11 && z <= 13) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(z == 13 ? 16 : 14);
    font.setBold(true);
    haloText(p, world({30.2830, 120.1330}, z), QString::fromUtf8(kDistrict), font, QColor(96, 96, 110), true);
  }
  if (z >= 7 && z <= 10) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(14);
    font.setBold(true);
    haloText(p, world(centre(), z), QString::fromUtf8(kCity), font, QColor(70, 70, 80), true);
  }
}

}  // namespace

// A zoom has 2^z tiles per axis: at z = 2, x and y run from 0 to 3.
bool TileRenderer::valid(int z, int x, int y) {
  if (z < 0 || z > kMaxZoom) return false;
  const long long n = 1ll << z;
  return x >= 0 && y >= 0 && x < n && y < n;
}

QImage TileRenderer::render(int z, int x, int y) const {
  QImage image(kTileSize, kTileSize, QImage::Format_RGB32);
  image.fill(kLand);
  // Coordinates outside the tile grid give a plain land tile rather than a failure.
  if (!valid(z, x, y)) return image;
  const QRectF tile(double(x) * kTileSize, double(y) * kTileSize, kTileSize, kTileSize);
  // The district's own drawing lies within it and the lake, plus room for labels.
  QRectF bounds = QRectF(world(northEast(), z), world(southWest(), z)).normalized();
  bounds = bounds.united(QRectF(world({30.2600, 120.1340}, z), world({30.2330, 120.1690}, z)).normalized());

  // The test hook runs on the calling thread before any painting.
  if (drawStarted_) drawStarted_(z, x, y);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // With the painter shifted by the tile's world position, every layer draws in world pixels and
  // only this tile's square lands on the image.
  p.translate(-tile.topLeft());
  drawCountry(p, z, tile);
  // A tile clear of the bounds, padded 200 px left and right and 40 px up and down, gets only
  // country and roads.
  if (!bounds.adjusted(-200, -40, 200, 40).intersects(tile)) {
    // Beyond the district: the country, and the roads that run out into it.
    if (z >= 10) drawRoads(p, z);
    p.end();
    return image;
  }

  // The built-up area, its edge softened.
  const QRectF urban = QRectF(world(northEast(), z), world(southWest(), z)).normalized();
  p.setPen(Qt::NoPen);
  // Softening scales with the district's on-screen width, kept between 2 and 60 px: a district 600
  // px wide gets 50 px.
  const double soft = std::clamp(urban.width() / 12, 2.0, 60.0);
  // Three quarter-opaque rounded rings, each growing outward by a third of the softening, are
  // drawn largest first. Because they overlap, the fill deepens in steps toward the solid district
  // rectangle.
  for (int ring = 3; ring >= 1; --ring) {
    QColor c = kUrban;
    c.setAlphaF(0.25);
    p.setBrush(c);
    const double grow = soft * ring / 3;
    p.drawRoundedRect(urban.adjusted(-grow, -grow, grow, grow), soft + grow, soft + grow);
  }
  p.setBrush(kUrban);
  p.drawRoundedRect(urban, soft, soft);

  if (z >= 14) drawBlocks(p, z, tile);

  // Parks and campuses go under rivers and water areas, which in turn lie under the roads.
  for (const Area& area : areas()) {
    if (area.kind == Area::Water) continue;
    p.setPen(area.kind == Area::Green ? QPen(QColor(180, 214, 168), 1) : QPen(QColor(220, 205, 185), 1));
    p.setBrush(area.kind == Area::Green ? kGreen : kCampus);
    p.drawPolygon(polygon(area.outline, z));
  }
  const double mpp = metresPerPixel(centre().lat, z);
  for (const River& river : rivers()) {
    if (z < 12) continue;
    // River width in metres, converted to pixels, and never thinner than 1.5 px.
    p.setPen(QPen(kWater, std::max(1.5, river.widthMeters / mpp), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(polygon(river.points, z));
  }
  for (const Area& area : areas()) {
    if (area.kind != Area::Water) continue;
    p.setPen(QPen(QColor(140, 190, 230), 1));
    p.setBrush(kWater);
    p.drawPolygon(polygon(area.outline, z));
  }
  if (z >= 10) drawRoads(p, z);
  if (hasFonts()) {
    if (z >= 14) drawRoadNames(p, z);
    drawLabels(p, z, tile);
  }
  p.end();
  return image;
}

// By default drawers are a quarter of the reported cores, at least 2, since hardware_concurrency()
// may report 0. Sixteen cores give 4 drawers and 32 waiting. maxWaiting_ reads drawers_, which is
// set first because it is declared first.
TileRenderer::TileRenderer(int drawers, int maxWaiting, qint64 cacheBytes)
    : drawers_(drawers > 0 ? drawers : std::max(2, int(std::thread::hardware_concurrency() / 4))),
      maxWaiting_(maxWaiting > 0 ? maxWaiting : 8 * drawers_),
      cacheLimit_(cacheBytes) {}

TileRenderer::Png TileRenderer::png(int z, int x, int y) {
  if (!valid(z, x, y)) return {};
  // z goes in the top bits, with 29 bits each for x and y, enough for the 2^19 tiles per axis at
  // kMaxZoom. For example, z = 1, x = 1, y = 0 gives 2^58 + 2^29.
  const quint64 key = (quint64(z) << 58) | (quint64(x) << 29) | quint64(y);
  Png out;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Under the lock, either a cached PNG or busy comes back at once, or this request wins a
    // drawer. It then marks the tile in flight, so other requests for it wait instead of drawing.
    if (!takeTurn(lock, key, &out.bytes, &out.busy)) return out;
    ++drawing_;
    inFlight_.insert(key);
  }
  // Drawing and encoding run without the lock, so other requests can queue, hit the cache or draw
  // other tiles meanwhile.
  QBuffer buffer(&out.bytes);
  buffer.open(QIODevice::WriteOnly);
  render(z, x, y).save(&buffer, "PNG");
  // Caching the tile and clearing it from inFlight_ happen under one lock before the wake-up, so
  // waiters for the same tile find it cached. If keep() refuses it, the next waiter draws it
  // itself.
  std::lock_guard<std::mutex> lock(mutex_);
  keep(key, out.bytes);
  inFlight_.remove(key);
  --drawing_;
  changed_.notify_all();
  return out;
}

bool TileRenderer::takeTurn(std::unique_lock<std::mutex>& lock, quint64 key, QByteArray* cached, bool* busy) {
  bool waited = false;                  // counted in waiting_
  std::optional<std::uint64_t> ticket;  // a place in queue_
  const auto dropTicket = [&] {
    if (!ticket) return;
    if (auto it = std::find(queue_.begin(), queue_.end(), *ticket); it != queue_.end()) queue_.erase(it);
    ticket.reset();
    changed_.notify_all();  // the next in the queue may be first now
  };
  const auto leave = [&](bool turn) {
    dropTicket();
    if (waited) --waiting_;
    return turn;
  };
  for (;;) {
    // An evicted request returns at once: its evictor already took its ticket off the queue and
    // out of waiting_, so leave() must not run.
    if (ticket && evicted_.erase(*ticket)) {
      // Its place went to a newer request, which took it off the queue and the count.
      *busy = true;
      return false;
    }
    // Checked first on every wake, so a tile finished by another request ends this wait even when
    // this request holds a ticket.
    if (const QByteArray* hit = findCached(key)) {
      *cached = *hit;
      return leave(false);
    }
    const bool drawnElsewhere = inFlight_.contains(key);
    if (drawnElsewhere) {
      dropTicket();  // its picture comes with the other request's draw; no drawer needed
    } else if (drawing_ < drawers_ && (ticket ? queue_.front() == *ticket : queue_.empty())) {
      return leave(true);
    }
    // A request is counted in waiting_ once, on its first pass that does not end in a turn.
    if (!waited) {
      if (waiting_ >= maxWaiting_) {
        // Full: the request waiting longest gives its place up. A map asks
        // for the tiles on screen now; those asked for first are the likeliest
        // to have been scrolled away, their clients gone.
        if (queue_.empty()) {
          *busy = true;
          // Every counted waiter is waiting for a tile already being drawn and holds no ticket.
          // With nothing to evict, the newcomer is refused without being counted.
          return false;
        }
        // The evicted ticket is remembered, so its owner learns on waking that it lost its place.
        evicted_.insert(queue_.front());
        queue_.pop_front();
        --waiting_;
        changed_.notify_all();
      }
      waited = true;
      ++waiting_;
    }
    // Only requests that need a drawer take a ticket. One waiting for another request's draw holds
    // none and so cannot be evicted.
    if (!drawnElsewhere && !ticket) {
      ticket = nextTicket_++;
      queue_.push_back(*ticket);
    }
    // The wait releases mutex_, and every check runs again on each wake, spurious ones included.
    changed_.wait(lock);
  }
}

const QByteArray* TileRenderer::findCached(quint64 key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return nullptr;
  // Moves the key to the most-recently-used end in constant time, leaving the stored iterator
  // valid.
  uses_.splice(uses_.end(), uses_, it->use);
  return &it->png;
}

void TileRenderer::keep(quint64 key, const QByteArray& bytes) {
  // PNGs larger than the whole limit are never stored, so eviction cannot remove the tile just
  // added.
  if (bytes.isEmpty() || cache_.contains(key) || bytes.size() > cacheLimit_) return;
  cacheBytes_ += bytes.size();
  cache_.insert(key, Cached{bytes, uses_.insert(uses_.end(), key)});
  // Least recently used tiles leave from the front until the total fits. With a 100-byte limit
  // holding 60 and 30, adding 40 drops the 60.
  while (cacheBytes_ > cacheLimit_) {
    auto oldest = cache_.find(uses_.front());
    cacheBytes_ -= oldest->png.size();
    cache_.erase(oldest);
    uses_.pop_front();
  }
}

int TileRenderer::cachedCount() const {
  // mutex_ is mutable, so these const counters can still lock it.
  std::lock_guard<std::mutex> lock(mutex_);
  return int(cache_.size());
}

int TileRenderer::waitingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

qint64 TileRenderer::cachedBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cacheBytes_;
}

}  // namespace server::mapdata
