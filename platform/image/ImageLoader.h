#pragma once
// Loads images from URLs for views, with a bounded memory cache and a bounded
// disk cache (QNetworkDiskCache under the user's cache folder, "images").
//
// Each load belongs to an owner object (the image view or cell showing it):
// a new load for the same owner replaces the earlier one, whose result is then
// never delivered, so a reused cell never shows another row's image; a load
// whose owner is destroyed is dropped. On failure, or with an empty or invalid
// URL, setImage is not called, so whatever placeholder the owner shows stays.
//
// A load may name the size in pixels the image is drawn at: the picture is
// then decoded scaled down to cover that size (image/ImageDecoder.h), and the
// memory cache keeps each decoded size apart. Without a size it is decoded at
// its own. Either way a picture that declares more than image::kMaxPixels
// fails like one that is not a picture. One download serves every size asked
// for meanwhile.
//
// Downloads: at most kTransfersPerHost at a time to one host (scheme, host
// and port) and kTransfersInFlight in all; the rest wait in the order they
// were asked for (a download's time-out and deadline count from when its
// transfer starts). So pictures never take the descriptors and connections
// the app's operations need, however many are asked for at once or from
// however many hosts. A download nobody waits for any more (every load of it
// cancelled, replaced or with its owner destroyed) ends on the event loop's
// next pass: taken out of the queue, or its transfer ended and its connection
// closed. A load made before then for the same URL keeps it going.
//
// Threading: call from the main thread; callbacks run there. Decoding runs on
// the thread pool. Finished downloads feed the caches even when their load was
// replaced while they were decoded.

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "http/CurlTransfer.h"
#include "ui/views/Image.h"

class QNetworkDiskCache;

namespace image {

class ImageLoader : public QObject {
  Q_OBJECT
 public:
  using LoadId = quint64;
  using SetImage = std::function<void(const ui::Image& image)>;
  using Done = std::function<void(const ui::Image& image, bool ok)>;

  static ImageLoader& shared();

  // Shows the image at `url` through `setImage` (at once on a memory-cache hit,
  // later otherwise), then calls `done` (on failure with a null image and
  // false). Returns the id of the load, 0 when it ended at once.
  LoadId load(QObject* owner, const QUrl& url, SetImage setImage, Done done = {});
  // The same, showing `placeholder` first (when not null).
  LoadId load(QObject* owner, const QUrl& url, const ui::Image& placeholder, SetImage setImage, Done done = {});
  // The same, decoded to cover `pixels` (empty: at its own size).
  LoadId load(QObject* owner, const QUrl& url, const QSize& pixels, SetImage setImage, Done done = {});
  LoadId load(QObject* owner, const QUrl& url, const QSize& pixels, const ui::Image& placeholder, SetImage setImage,
              Done done = {});

  // Shows the image at `url`, decoded to cover `pixels` (empty: at its own
  // size), through `setImage` before returning, when its bytes need no
  // download: from the memory cache, or decoded here from the disk cache.
  // Returns false, doing nothing, when it would need the network or is not a
  // picture. For the one picture a screen shows the moment it returns.
  bool loadCachedNow(const QUrl& url, const QSize& pixels, const SetImage& setImage);
  // Drops the decoded pictures of `url` (every size) from the memory cache,
  // and keeps those still on their way out of it unless a load asks for them
  // meanwhile; its bytes stay on disk, so a later load decodes them without
  // the network.
  void forgetDecoded(const QUrl& url);

  // Forgets the owner's current load (its callbacks will not be called); its
  // download ends on the next pass when no other load waits for it.
  void cancel(QObject* owner);
  bool isLoading(QObject* owner) const { return current_.contains(owner); }

  // Memory cache limit in bytes of decoded pixels.
  void setMemoryCacheLimit(qint64 bytes);
  qint64 memoryCacheLimit() const;
  qint64 memoryCacheSize() const;
  void clearMemoryCache();
  void clearDiskCache();
  qint64 diskCacheSize() const;

  // Images fetched over the network since start (a cache hit does not count).
  int networkFetchCount() const { return networkFetches_; }
  // Downloads whose transfer is running, and those waiting for a turn.
  int transfersInFlight() const { return inFlight_; }
  int transfersQueued() const;

  // 16 MiB: four full screens of pictures on a 750 x 1334 pixel phone screen
  // (about 4 MiB each), or some 60 feed thumbnails with room for the picture
  // open in the image browser - several screens of scrolling back without a
  // new decoding, at a quarter of what the pictures alone took before they
  // were decoded at their drawn size.
  static constexpr qint64 kDefaultMemoryLimit = 16ll * 1024 * 1024;
  static constexpr qint64 kDiskCacheLimit = 50ll * 1024 * 1024;
  // An image larger than this fails while it arrives; it is never held whole.
  static constexpr qint64 kMaxImageBytes = 10ll * 1024 * 1024;
  // Transfers at a time to one host, as browsers allow: a screen of
  // thumbnails still arrives over several connections at once.
  static constexpr int kTransfersPerHost = 6;
  // Transfers at a time in all: a few descriptors each (a connection, one
  // more while a redirect's hop closes) stay far below the process's 1,024.
  static constexpr int kTransfersInFlight = 16;

 private:
  ImageLoader();
  ~ImageLoader() override;

  struct Load {
    LoadId id;
    QPointer<QObject> owner;
    bool hasOwner;
    SetImage setImage;
    Done done;
    QString key;  // the cache key it waits for
  };
  // The loads waiting for one decoded size of one URL.
  struct Fetch {
    QSize pixels;
    std::vector<LoadId> waiting;
    // Whether the picture goes to the memory cache when it is decoded.
    bool cache = true;
    QString urlKey;
  };
  // The bytes of one URL on their way: queued for a turn, then in flight.
  struct Download {
    QUrl url;
    QString host;
    QStringList keys;     // the cache keys that wait for its bytes
    quint64 turn = 0;     // its place in the order downloads were asked for
    quint64 transfer = 0; // the transfer in flight; 0 while queued
  };

  // The memory cache's key: the URL and the size decoded for.
  static QString cacheKey(const QString& urlKey, const QSize& pixels);
  // The bytes of `url` in the disk cache; empty when it has none.
  QByteArray storedBytes(const QUrl& url) const;
  // "scheme://host:port": the downloads one host's cap counts together.
  static QString hostOf(const QUrl& url);
  void enqueue(const QString& urlKey);
  // Starts queued downloads, earliest asked first, while the caps allow.
  void startQueued();
  void startFetch(const QString& urlKey);
  void fetchFinished(const QString& urlKey, quint64 turn, const http::CurlTransfer::Result& result);
  void releaseTurn(const QString& host);
  // Forgets a load; the download it waited for ends on the next pass when
  // nobody else waits for it.
  void dropLoad(LoadId id);
  void dropUnwanted();
  bool isWanted(const Download& download) const;
  void decode(const QString& key, QByteArray data, bool storeOnDisk, const QUrl& url);
  void deliver(const QString& key, const ui::Image& image);
  void finishLoad(LoadId id, const ui::Image& image, bool ok);
  void forgetOwner(QObject* owner);

  QNetworkDiskCache* disk_;
  QCache<QString, ui::Image> memory_;
  QHash<LoadId, Load> loads_;
  QHash<QObject*, LoadId> current_;
  QHash<QString, Fetch> fetches_;
  // Downloads queued or in flight, by URL.
  QHash<QString, Download> downloads_;
  // Queued downloads by host, by turn.
  QHash<QString, std::map<quint64, QString>> queued_;
  // Transfers in flight by host.
  QHash<QString, int> hostsInFlight_;
  int inFlight_ = 0;
  quint64 nextTurn_ = 1;
  // URLs whose loads were dropped since the last pass: their downloads end
  // then unless someone waits for them again.
  QSet<QString> maybeUnwanted_;
  bool dropQueued_ = false;
  LoadId nextId_ = 1;
  int networkFetches_ = 0;
};

}  // namespace image
