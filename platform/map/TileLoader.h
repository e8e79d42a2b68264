#pragma once
// Fetches and keeps the map's raster tiles: a bounded memory cache of decoded
// tiles per loader, and a bounded disk cache (QNetworkDiskCache under the
// user's cache folder, "tiles") behind one network manager shared by every
// map view. request() names the tiles wanted now: loads of tiles no longer
// wanted are cancelled, missing ones are started, and tiles that failed are
// tried again. Tiles come through the HTTP client's transfer (a tile over its
// limit fails while it arrives); the network manager holds the disk cache.
// Main thread only.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>

#include "map/Coordinate.h"

class QNetworkAccessManager;

namespace map {

class TileLoader : public QObject {
  Q_OBJECT
 public:
  explicit TileLoader(QObject* parent = nullptr);
  ~TileLoader() override;

  void setUrlTemplate(const QString& urlTemplate);
  QString urlTemplate() const { return template_; }
  QString urlFor(const TileKey& key) const;

  // The decoded tile when it is in memory, else null.
  const QImage* cached(const TileKey& key) const { return memory_.object(key); }
  void request(const QSet<TileKey>& wanted);

  bool isLoading(const TileKey& key) const { return loading_.contains(key); }
  bool hasFailed(const TileKey& key) const { return failed_.contains(key); }
  int loadingCount() const { return int(loading_.size()); }
  // Loads started and cancelled since the loader was made.
  int startedCount() const { return started_; }
  int cancelledCount() const { return cancelled_; }
  void clearMemory() { memory_.clear(); }

  // Memory cache limit in decoded tiles.
  static constexpr int kMemoryTiles = 320;
  static constexpr qint64 kDiskCacheBytes = 64ll * 1024 * 1024;
  // A tile larger than this fails while it arrives; it is never held whole.
  static constexpr qint64 kMaxTileBytes = 1024 * 1024;
  static QNetworkAccessManager* network();

 Q_SIGNALS:
  void tileLoaded(const map::TileKey& key);
  void tileFailed(const map::TileKey& key);

 private:
  void start(const TileKey& key);
  void finished(const TileKey& key, quint64 load, int status, const QByteArray& data, bool store);

  QString template_;
  QCache<TileKey, QImage> memory_;
  QHash<TileKey, quint64> loading_;  // the transfer's id; 0 while read from the disk cache
  QSet<TileKey> failed_;
  int started_ = 0;
  int cancelled_ = 0;
};

}  // namespace map
