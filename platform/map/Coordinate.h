#pragma once
// A point on the earth in degrees (WGS-84 as the map service gives it), and the
// Web Mercator projection the map view draws with: a world of 256 × 2^zoom
// points square at a zoom level, x growing east from longitude −180 and y
// growing south from latitude +85.0511°. Latitudes beyond ±85.0511° are clamped;
// longitudes wrap around the antimeridian.

#include <QPointF>
#include <QRectF>

namespace map {

struct Coordinate {
  double latitude = 0;
  double longitude = 0;

  friend bool operator==(const Coordinate& a, const Coordinate& b) {
    return a.latitude == b.latitude && a.longitude == b.longitude;
  }
};

struct TileKey {
  int z = 0;
  int x = 0;
  int y = 0;
  friend bool operator==(const TileKey& a, const TileKey& b) { return a.z == b.z && a.x == b.x && a.y == b.y; }
};

inline size_t qHash(const TileKey& key, size_t seed = 0) {
  return (size_t(key.z) * 1000003u ^ size_t(key.x) * 7919u ^ size_t(key.y)) ^ seed;
}

class Projection {
 public:
  static constexpr double kTileSize = 256;
  static constexpr double kMaxLatitude = 85.0511287798066;
  static constexpr double kMinZoom = 3;
  static constexpr double kMaxZoom = 19;

  static double worldSize(double zoom);
  static double clampLatitude(double latitude);
  // Into [−180, 180).
  static double wrapLongitude(double longitude);
  // The point of the world at `zoom` where `c` lies.
  static QPointF toWorld(const Coordinate& c, double zoom);
  // The coordinate at a world point (x wraps around, y is clamped to the world).
  static Coordinate fromWorld(const QPointF& point, double zoom);
  // The tile at integer zoom `z` that holds the coordinate.
  static TileKey tileAt(const Coordinate& c, int z);
  // Metres covered by one point of the map at that latitude and zoom.
  static double metresPerPoint(double latitude, double zoom);
  // Great-circle distance in metres.
  static double distance(const Coordinate& a, const Coordinate& b);
};

}  // namespace map
