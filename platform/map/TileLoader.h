#pragma once
// Fetches and keeps the map's raster tiles: a memory cache of decoded tiles
// per loader, bounded in bytes, and a bounded disk cache (QNetworkDiskCache
// under the user's cache folder, "tiles") behind one network manager shared by
// every map view. request() names the tiles wanted now: loads of tiles no
// longer wanted are cancelled, missing ones are started, and tiles that failed
// are tried again. Tiles come through the HTTP client's transfer (a tile over
// its byte limit fails while it arrives); the network manager holds the disk
// cache.
//
// A tile is decoded on the thread pool at tile size (kTileSide pixels a side),
// its result handed back to the main thread; one that declares a side over
// kMaxTileSide in its header is refused before any pixel is decoded and, like
// one that does not decode, fails and is drawn as a missing tile. Only tiles
// that decoded are written to the disk cache, and a stored tile that does not
// decode is removed from it, so a refused tile never comes back from disk.
// Main thread only; a decode that finishes after its loader is gone is dropped.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

#include "map/Coordinate.h"

class QNetworkAccessManager;
class QUrl;

namespace map {

class TileLoader : public QObject {
  Q_OBJECT
 public:
  explicit TileLoader(QObject* parent = nullptr);
  ~TileLoader() override;

  void setUrlTemplate(const QString& urlTemplate);
  QString urlTemplate() const { return template_; }
  QString urlFor(const TileKey& key) const;

  // The decoded tile (kTileSide × kTileSide) when it is in memory, else null.
  const QImage* cached(const TileKey& key) const { return memory_.object(key); }
  void request(const QSet<TileKey>& wanted);

  bool isLoading(const TileKey& key) const { return loading_.contains(key); }
  bool hasFailed(const TileKey& key) const { return failed_.contains(key); }
  int loadingCount() const { return int(loading_.size()); }
  // Loads started and cancelled since the loader was made.
  int startedCount() const { return started_; }
  int cancelledCount() const { return cancelled_; }
  void clearMemory() { memory_.clear(); }

  // Every tile is decoded to this many pixels a side, whatever its own size.
  static constexpr int kTileSide = 256;
  // A tile declaring a larger side is refused from its header.
  static constexpr int kMaxTileSide = 1024;
  // Memory cache limit in bytes of decoded pixels. A tile takes 256 KiB. A
  // phone-sized view (375 × 667 points) between two zoom levels shows at most
  // 4 × 5 tiles; with a ring of neighbours to pan into (6 × 7) and the tiles of
  // the next level standing in while zooming, about 60 tiles: 16 MiB holds 64.
  static constexpr qint64 kMemoryBytes = 16ll * 1024 * 1024;
  static constexpr qint64 kDiskCacheBytes = 64ll * 1024 * 1024;
  // A tile larger than this fails while it arrives; it is never held whole.
  static constexpr qint64 kMaxTileBytes = 1024 * 1024;
  static QNetworkAccessManager* network();

 Q_SIGNALS:
  void tileLoaded(const map::TileKey& key);
  void tileFailed(const map::TileKey& key);

 private:
  struct Load {
    quint64 id = 0;        // this load among the loader's loads
    quint64 transfer = 0;  // the running transfer; 0 while read from disk or decoded
  };
  void start(const TileKey& key);
  void arrived(const TileKey& key, quint64 id, const QUrl& url, int status, const QByteArray& data);
  void decode(const TileKey& key, quint64 id, const QUrl& url, const QByteArray& data, bool fromDisk);
  void decoded(const TileKey& key, quint64 id, const QUrl& url, const QByteArray& data, bool fromDisk, QImage image);
  void fail(const TileKey& key);

  QString template_;
  QCache<TileKey, QImage> memory_;
  QHash<TileKey, Load> loading_;
  QSet<TileKey> failed_;
  quint64 lastLoad_ = 0;
  int started_ = 0;
  int cancelled_ = 0;
};

}  // namespace map
