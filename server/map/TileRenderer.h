#pragma once
// Draws the 256-pixel Web Mercator tiles of the demo district as PNG: land,
// city blocks and buildings, parks, water, roads with their names and the
// places with theirs, at the zooms where each is readable. Outside the
// district a tile shows country (fields and woods) with the district's roads
// running on into it. Finished tiles are kept in a bounded cache.
//
// Thread-safe: render() and png() may be called from any server thread; tiles
// are drawn side by side, each on its caller's thread, sharing nothing but the
// cache. Labels need a QGuiApplication (fonts); without one, tiles are drawn
// without text.
#include <QByteArray>
#include <QHash>
#include <QImage>

#include <functional>
#include <list>
#include <mutex>

namespace server::mapdata {

class TileRenderer {
 public:
  static constexpr int kTileSize = 256;
  static constexpr int kMaxZoom = 19;

  // The PNG of tile z/x/y; empty for a tile that does not exist.
  QByteArray png(int z, int x, int y);
  QImage render(int z, int x, int y) const;
  static bool valid(int z, int x, int y);

  int cachedCount() const;
  static constexpr int kCacheLimit = 3000;

  // Called on the drawing thread as a tile starts to be drawn (tests).
  void setDrawStartedForTesting(std::function<void(int z, int x, int y)> hook) { drawStarted_ = std::move(hook); }

 private:
  void keep(quint64 key, const QByteArray& bytes);  // under cacheMutex_

  mutable std::mutex cacheMutex_;
  QHash<quint64, QByteArray> cache_;
  std::list<quint64> order_;  // oldest first
  std::function<void(int, int, int)> drawStarted_;
};

}  // namespace server::mapdata
