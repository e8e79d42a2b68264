#pragma once
// Draws the 256-pixel Web Mercator tiles of the demo district as PNG: land,
// city blocks and buildings, parks, water, roads with their names and the
// places with theirs, at the zooms where each is readable. Outside the
// district a tile shows country (fields and woods) with the district's roads
// running on into it.
//
// A tile costs up to a core for a fifth of a second, so png() draws only a
// few at a time (drawers()) and lets a short queue of requests wait for a
// turn, in the order they came (maxWaiting()). When the queue is full, the
// request that has waited longest is answered busy and the new one takes its
// place (a map's older requests are the likeliest to be for tiles scrolled
// away); the caller asks again later. A tile already being drawn for another
// request is waited for, not drawn again. Finished tiles are kept in
// a cache bounded in bytes, the least recently used leaving first.
//
// Thread-safe: render() and png() may be called from any server thread; tiles
// are drawn on their caller's thread. Labels need a QGuiApplication (fonts);
// without one, tiles are drawn without text.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSet>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <set>

namespace server::mapdata {

class TileRenderer {
 public:
  static constexpr int kTileSize = 256;
  static constexpr int kMaxZoom = 19;
  // Tiles are small PNGs (a few to a few tens of kB): some thousands of them.
  static constexpr qint64 kCacheBytes = 32ll * 1024 * 1024;

  // Draws at most `drawers` tiles at once with at most `maxWaiting` requests
  // waiting; 0 for either: sized to the machine (a quarter of its cores, at
  // least 2), and eight waiting for each drawer, so that the dozen or so
  // tiles a map screen asks for at once wait their turn rather than fail,
  // while idle waiting requests hold fewer threads than the server has.
  explicit TileRenderer(int drawers = 0, int maxWaiting = 0, qint64 cacheBytes = kCacheBytes);

  struct Png {
    QByteArray bytes;   // empty for a tile that does not exist, or when busy
    bool busy = false;  // the queue was full, or its place went to a newer request: nothing was drawn
  };
  // The PNG of tile z/x/y, from the cache or drawn when its turn comes.
  Png png(int z, int x, int y);
  QImage render(int z, int x, int y) const;
  static bool valid(int z, int x, int y);

  int drawers() const { return drawers_; }
  int maxWaiting() const { return maxWaiting_; }
  int cachedCount() const;
  // Requests waiting now for a drawer or for a tile drawn for another request.
  int waitingCount() const;
  qint64 cachedBytes() const;

  // Called on the drawing thread as a tile starts to be drawn (tests). Set it
  // before the renderer is used.
  void setDrawStartedForTesting(std::function<void(int z, int x, int y)> hook) { drawStarted_ = std::move(hook); }

 private:
  struct Cached {
    QByteArray png;
    std::list<quint64>::iterator use;  // its place in uses_
  };
  // Waits until `key` is cached (false, its PNG in `*cached`) or until this
  // request may draw it (true); false with `*busy` set when it has no place
  // in the queue or lost it.
  bool takeTurn(std::unique_lock<std::mutex>& lock, quint64 key, QByteArray* cached, bool* busy);
  const QByteArray* findCached(quint64 key);  // marks it used; under mutex_
  void keep(quint64 key, const QByteArray& bytes);  // under mutex_

  const int drawers_;
  const int maxWaiting_;
  const qint64 cacheLimit_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // a draw ended or the queue moved
  int drawing_ = 0;
  int waiting_ = 0;
  std::deque<std::uint64_t> queue_;  // tickets of the requests waiting for a drawer, first come first
  std::set<std::uint64_t> evicted_;  // tickets whose place went to a newer request, not yet told
  std::uint64_t nextTicket_ = 0;
  QSet<quint64> inFlight_;  // tiles being drawn now

  QHash<quint64, Cached> cache_;
  std::list<quint64> uses_;  // least recently used first
  qint64 cacheBytes_ = 0;
  std::function<void(int, int, int)> drawStarted_;
};

}  // namespace server::mapdata
