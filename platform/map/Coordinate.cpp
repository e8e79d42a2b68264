/*
 * Spherical Web Mercator maths for the map. toWorld and fromWorld convert between degrees and
 * world points at a zoom, clamping latitude and wrapping longitude. tileAt builds on toWorld; the
 * distance functions work in metres.
 */
#include "map/Coordinate.h"

#include <algorithm>
#include <cmath>

namespace map {
namespace {
constexpr double kPi = 3.14159265358979323846;
// WGS-84 equatorial radius, used for map scale; distance uses the mean radius.
constexpr double kEarthRadius = 6378137.0;
}  // namespace

double Projection::worldSize(double zoom) { return kTileSize * std::exp2(zoom); }

double Projection::clampLatitude(double latitude) { return std::clamp(latitude, -kMaxLatitude, kMaxLatitude); }

double Projection::wrapLongitude(double longitude) {
  // For example, 190 gives −170, −190 gives 170, and 180 gives −180.
  double l = std::fmod(longitude + 180.0, 360.0);
  if (l < 0) l += 360.0;
  return l - 180.0;
}

QPointF Projection::toWorld(const Coordinate& c, double zoom) {
  const double size = worldSize(zoom);
  const double lat = clampLatitude(c.latitude) * kPi / 180.0;
  const double x = (wrapLongitude(c.longitude) + 180.0) / 360.0 * size;
  // Latitude 0 maps to y = size / 2; the clamped limits map to 0 and size.
  const double y = (1.0 - std::asinh(std::tan(lat)) / kPi) / 2.0 * size;
  return {x, y};
}

Coordinate Projection::fromWorld(const QPointF& point, double zoom) {
  const double size = worldSize(zoom);
  const double y = std::clamp(point.y(), 0.0, size);
  const double lng = wrapLongitude(point.x() / size * 360.0 - 180.0);
  const double lat = std::atan(std::sinh(kPi * (1.0 - 2.0 * y / size))) * 180.0 / kPi;
  return {clampLatitude(lat), lng};
}

TileKey Projection::tileAt(const Coordinate& c, int z) {
  const QPointF p = toWorld(c, z);
  const int n = 1 << z;
  // The southern limit gives y = size, whose floor is n; the clamp keeps it in row n − 1.
  return {z, std::clamp(int(std::floor(p.x() / kTileSize)), 0, n - 1),
          std::clamp(int(std::floor(p.y() / kTileSize)), 0, n - 1)};
}

double Projection::metresPerPoint(double latitude, double zoom) {
  // At the equator and zoom 0: 2π · 6378137 / 256 ≈ 156,543 m per point.
  return 2 * kPi * kEarthRadius * std::cos(clampLatitude(latitude) * kPi / 180.0) / worldSize(zoom);
}

double Projection::distance(const Coordinate& a, const Coordinate& b) {
  const double r = kPi / 180.0;
  const double dLat = (b.latitude - a.latitude) * r;
  const double dLng = (b.longitude - a.longitude) * r;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.latitude * r) * std::cos(b.latitude * r) * std::sin(dLng / 2) * std::sin(dLng / 2);
  // Haversine formula; min keeps rounding from passing 1 into asin.
  return 2 * 6371008.8 * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace map
