/*
 * Loads pictures from http and https URLs for owner objects, trying the memory cache, then the
 * disk cache, then the network. Each request is a Load (by id) that waits on a Fetch (by URL plus
 * decoded size), which waits on a Download (by URL), so one transfer's bytes feed every size asked
 * for. Downloads wait in per-host queues ordered by turn and start while the total and per-host
 * caps allow. Finished bytes are decoded on the thread pool and handed to each waiting load still
 * current for its owner. A dropped load marks its URL, and a queued pass later ends downloads no
 * live load waits for.
 */
#include "image/ImageLoader.h"

#include <QDir>
#include <QFile>
#include <QNetworkDiskCache>
#include <QStandardPaths>

#include <utility>

#include "base/Dispatch.h"
#include "base/Log.h"
#include "image/ImageDecoder.h"

namespace image {

namespace {
constexpr int kTimeoutMs = 30000;

// Cost of a decoded image in the memory cache, in KiB (QCache counts in int).
int costOf(const ui::Image& image) {
  // Rounds down to whole KiB, with at least 1: a 100 x 100 picture at 4 bytes a pixel is 40,000
  // bytes, so it costs 39. The cache's maximum is set in KiB too, so the units match.
  return static_cast<int>(std::max<qint64>(1, image.pixels().sizeInBytes() / 1024));
}

bool isLoadable(const QUrl& url) {
  // Only http and https pass, compared case-insensitively, so "HTTPS" is accepted and file or data
  // URLs are refused.
  if (!url.isValid() || url.isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
}  // namespace

ImageLoader& ImageLoader::shared() {
  // Lives until the application object goes, so replies never outlive it.
  static QPointer<ImageLoader> loader;
  // The QPointer goes null if the application object deletes the loader, so a call after that
  // builds a new one instead of returning a dangling reference.
  if (!loader) loader = new ImageLoader();
  return *loader;
}

ImageLoader::ImageLoader()
    : QObject(QCoreApplication::instance()), disk_(new QNetworkDiskCache(this)) {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
  QDir().mkpath(dir);
  // Customers' pictures: the cache folder is this user's only.
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  disk_->setCacheDirectory(dir);
  disk_->setMaximumCacheSize(kDiskCacheLimit);
  setMemoryCacheLimit(kDefaultMemoryLimit);
}

ImageLoader::~ImageLoader() = default;

// Bytes to KiB: the 16 MiB default becomes 16,384. A limit under 1,024 bytes still gives a
// capacity of 1 KiB, never 0.
void ImageLoader::setMemoryCacheLimit(qint64 bytes) { memory_.setMaxCost(static_cast<int>(std::max<qint64>(1, bytes / 1024))); }

qint64 ImageLoader::memoryCacheLimit() const { return static_cast<qint64>(memory_.maxCost()) * 1024; }

qint64 ImageLoader::memoryCacheSize() const { return static_cast<qint64>(memory_.totalCost()) * 1024; }

void ImageLoader::clearMemoryCache() { memory_.clear(); }

void ImageLoader::clearDiskCache() { disk_->clear(); }

qint64 ImageLoader::diskCacheSize() const { return disk_->cacheSize(); }

ImageLoader::LoadId ImageLoader::load(QObject* owner, const QUrl& url, const ui::Image& placeholder, SetImage setImage,
                                      Done done) {
  return load(owner, url, QSize(), placeholder, std::move(setImage), std::move(done));
}

ImageLoader::LoadId ImageLoader::load(QObject* owner, const QUrl& url, SetImage setImage, Done done) {
  return load(owner, url, QSize(), std::move(setImage), std::move(done));
}

ImageLoader::LoadId ImageLoader::load(QObject* owner, const QUrl& url, const QSize& pixels,
                                      const ui::Image& placeholder, SetImage setImage, Done done) {
  cancel(owner);
  if (!placeholder.isNull() && setImage) setImage(placeholder);
  return load(owner, url, pixels, std::move(setImage), std::move(done));
}

QString ImageLoader::cacheKey(const QString& urlKey, const QSize& pixels) {
  if (pixels.isEmpty()) return urlKey;
  return QStringLiteral("%1 @%2x%3").arg(urlKey).arg(pixels.width()).arg(pixels.height());
}

ImageLoader::LoadId ImageLoader::load(QObject* owner, const QUrl& url, const QSize& pixels, SetImage setImage,
                                      Done done) {
  cancel(owner);
  if (!isLoadable(url)) {
    if (!url.isEmpty()) base::log(QStringLiteral("ImageLoader: not an image URL: %1").arg(url.toString()));
    if (done) done(ui::Image(), false);
    return 0;
  }
  const QString urlKey = url.toString(QUrl::FullyEncoded);
  // Every empty size (0 x 100, negative, or invalid) becomes QSize(), so they share one key and
  // decode at the picture's own size.
  const QSize size = pixels.isEmpty() ? QSize() : pixels;
  const QString key = cacheKey(urlKey, size);
  // A hit calls both callbacks before returning and records no Load, so cancel and isLoading see
  // nothing for this owner.
  if (const ui::Image* cached = memory_.object(key)) {
    const ui::Image image = *cached;
    if (setImage) setImage(image);
    if (done) done(image, true);
    return 0;
  }

  const LoadId id = nextId_++;
  loads_.insert(id, Load{id, QPointer<QObject>(owner), owner != nullptr, std::move(setImage), std::move(done), key});
  if (owner) {
    current_.insert(owner, id);
    // UniqueConnection keeps an owner to one destroyed connection however many loads it makes;
    // forgetOwner then cancels by the raw pointer.
    connect(owner, &QObject::destroyed, this, &ImageLoader::forgetOwner, Qt::UniqueConnection);
  }
  auto it = fetches_.find(key);
  // The same size is already pending: this load just joins it. Setting cache again undoes an
  // earlier forgetDecoded, since someone wants the picture now.
  if (it != fetches_.end()) {
    it->waiting.push_back(id);
    it->cache = true;
    return id;
  }
  // The Fetch is added before looking for a Download, so a new size of a URL already downloading
  // gets its own decode from the shared bytes.
  fetches_.insert(key, Fetch{size, {id}, true, urlKey});

  // A download of the URL queued or in flight serves this size too.
  auto download = downloads_.find(urlKey);
  if (download != downloads_.end()) {
    download->keys.append(key);
    return id;
  }
  // The disk cache first: a stored image needs no network at all.
  if (const QByteArray data = storedBytes(url); !data.isEmpty()) {
    // Not stored again, since the bytes came from disk. With no Download entry, dropLoad treats
    // this as decoding and lets it finish.
    decode(key, data, false, url);
    return id;
  }
  // Turns increase across all hosts, so startQueued can compare the heads of different hosts'
  // queues.
  downloads_.insert(urlKey, Download{url, hostOf(url), {key}, nextTurn_++, 0});
  enqueue(urlKey);
  return id;
}

// Decodes on the calling thread and touches no Load, so a pending asynchronous load of the same
// owner still runs and may call its own setImage later.
bool ImageLoader::loadCachedNow(const QUrl& url, const QSize& pixels, const SetImage& setImage) {
  if (!isLoadable(url)) return false;
  const QString urlKey = url.toString(QUrl::FullyEncoded);
  const QSize size = pixels.isEmpty() ? QSize() : pixels;
  const QString key = cacheKey(urlKey, size);
  ui::Image image;
  if (const ui::Image* cached = memory_.object(key)) {
    image = *cached;
  } else {
    const QByteArray data = storedBytes(url);
    if (data.isEmpty()) return false;
    image = decodeImage(data, size);
    if (image.isNull()) return false;
    memory_.insert(key, new ui::Image(image), costOf(image));
  }
  if (setImage) setImage(image);
  return true;
}

void ImageLoader::forgetDecoded(const QUrl& url) {
  const QString urlKey = url.toString(QUrl::FullyEncoded);
  const QString sized = urlKey + QStringLiteral(" @");
  // The " @" separator keeps sized keys of "…/a.jpg" from matching "…/a.jpg2": that key does not
  // start with "…/a.jpg @".
  const auto ofUrl = [&](const QString& key) { return key == urlKey || key.startsWith(sized); };
  for (const QString& key : memory_.keys())
    if (ofUrl(key)) memory_.remove(key);
  // Pending fetches still deliver to their loads but no longer put the picture in the memory
  // cache.
  for (auto it = fetches_.begin(); it != fetches_.end(); ++it)
    if (ofUrl(it.key())) it->cache = false;
}

QByteArray ImageLoader::storedBytes(const QUrl& url) const {
  QIODevice* stored = disk_->data(url);
  if (!stored) return {};
  const QByteArray data = stored->readAll();
  // The device from the disk cache belongs to the caller, so it is freed once read.
  delete stored;
  return data;
}

QString ImageLoader::hostOf(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
  return QStringLiteral("%1://%2:%3").arg(scheme, url.host(QUrl::FullyEncoded).toLower()).arg(port);
}

int ImageLoader::transfersQueued() const {
  int queued = 0;
  for (const auto& host : queued_) queued += int(host.size());
  return queued;
}

void ImageLoader::enqueue(const QString& urlKey) {
  const Download& download = downloads_[urlKey];
  queued_[download.host].emplace(download.turn, urlKey);
  startQueued();
}

void ImageLoader::startQueued() {
  while (inFlight_ < kTransfersInFlight) {
    // The host with room whose first queued download was asked for earliest.
    auto next = queued_.end();
    // Empty host queues are erased, so begin() is each host's earliest turn. For example, with A
    // holding turns {3, 7} but at its cap, and B holding {5}, B's 5 starts.
    for (auto host = queued_.begin(); host != queued_.end(); ++host) {
      if (hostsInFlight_.value(host.key()) >= kTransfersPerHost) continue;
      if (next == queued_.end() || host->begin()->first < next->begin()->first) next = host;
    }
    if (next == queued_.end()) return;
    const QString urlKey = next->begin()->second;
    next->erase(next->begin());
    if (next->empty()) queued_.erase(next);
    // startFetch raises the host's count at once, so the next pass of the loop sees the new count.
    startFetch(urlKey);
  }
}

void ImageLoader::startFetch(const QString& urlKey) {
  Download& download = downloads_[urlKey];
  // Images are idempotent reads: they may follow redirects (never from https
  // to http). One larger than its limit fails while it arrives.
  http::CurlTransfer::Options options;
  options.timeoutMs = kTimeoutMs;
  options.maxBodyBytes = kMaxImageBytes;
  options.followRedirects = true;
  ++networkFetches_;
  ++inFlight_;
  ++hostsInFlight_[download.host];
  QPointer<ImageLoader> self(this);
  // If this download is cancelled and the URL is asked for again, the new Download has a later
  // turn, so the old transfer's result fails the check in fetchFinished.
  const quint64 turn = download.turn;
  download.transfer = http::CurlTransfer::start(
      "GET", download.url, {}, {}, options, [self, urlKey, turn](const http::CurlTransfer::Result& result) {
        if (self) self->fetchFinished(urlKey, turn, result);
      });
}

void ImageLoader::releaseTurn(const QString& host) {
  --inFlight_;
  auto it = hostsInFlight_.find(host);
  if (it != hostsInFlight_.end() && --*it <= 0) hostsInFlight_.erase(it);
}

void ImageLoader::fetchFinished(const QString& urlKey, quint64 turn, const http::CurlTransfer::Result& result) {
  auto it = downloads_.find(urlKey);
  if (it == downloads_.end() || it->turn != turn) return;  // ended meanwhile (never delivered)
  const Download download = std::move(*it);
  downloads_.erase(it);
  // The slot is freed and the next transfer started before decoding, so no slot is held while
  // bytes decode.
  releaseTurn(download.host);
  startQueued();
  const QUrl& url = download.url;
  const QStringList& keys = download.keys;
  // Incomplete covers time-outs, bodies cut at kMaxImageBytes and network errors. Every key gets a
  // null image, so each waiting load's done gets false.
  if (!result.complete || result.status < 200 || result.status >= 300) {
    const QString reason =
        result.complete ? QStringLiteral("HTTP status %1").arg(result.status) : result.error;
    base::log(QStringLiteral("ImageLoader: %1 failed: %2").arg(url.toString(), reason));
    for (const QString& key : keys) deliver(key, ui::Image());
    return;
  }
  // The bytes go to the disk cache once, with the first size decoded.
  for (qsizetype i = 0; i < keys.size(); ++i) decode(keys[i], result.body, i == 0, url);
}

void ImageLoader::decode(const QString& key, QByteArray data, bool storeOnDisk, const QUrl& url) {
  const QSize pixels = fetches_.value(key).pixels;
  base::runInBackground(
      this, [data, pixels] { return decodeImage(data, pixels); },
      [this, key, data, storeOnDisk, url](ui::Image image) {
        // Only a body that decodes goes to disk, so a non-picture is not served from the cache
        // later.
        if (!image.isNull() && storeOnDisk) {
          QNetworkCacheMetaData meta;
          meta.setUrl(url);
          meta.setSaveToDisk(true);
          meta.setLastModified(QDateTime::currentDateTimeUtc());
          // When prepare gives no device, the bytes are simply not stored.
          if (QIODevice* out = disk_->prepare(meta)) {
            out->write(data);
            disk_->insert(out);
          }
        }
        if (image.isNull())
          base::log(QStringLiteral("ImageLoader: %1 is not an image, or one too large").arg(url.toString()));
        deliver(key, image);
      });
}

void ImageLoader::deliver(const QString& key, const ui::Image& image) {
  // take removes the Fetch, so a later load of this key starts afresh. The picture is still cached
  // when no load waits any more.
  const Fetch fetch = fetches_.take(key);
  if (!image.isNull() && fetch.cache) memory_.insert(key, new ui::Image(image), costOf(image));
  for (LoadId id : fetch.waiting) finishLoad(id, image, !image.isNull());
}

void ImageLoader::finishLoad(LoadId id, const ui::Image& image, bool ok) {
  auto it = loads_.find(id);
  if (it == loads_.end()) return;  // replaced or cancelled
  Load load = std::move(*it);
  loads_.erase(it);
  // Loads made without an owner are always delivered. For the others, a null QPointer means the
  // owner was destroyed.
  if (load.hasOwner) {
    // A destroyed owner, or one that started another load since, gets nothing.
    if (!load.owner || current_.value(load.owner.data()) != id) return;
    current_.remove(load.owner.data());
  }
  if (ok && load.setImage) load.setImage(image);
  if (load.done) load.done(ok ? image : ui::Image(), ok);
}

void ImageLoader::cancel(QObject* owner) {
  if (!owner) return;
  auto it = current_.find(owner);
  if (it == current_.end()) return;
  const LoadId id = it.value();
  current_.erase(it);
  dropLoad(id);
}

void ImageLoader::forgetOwner(QObject* owner) { cancel(owner); }

void ImageLoader::dropLoad(LoadId id) {
  auto it = loads_.find(id);
  if (it == loads_.end()) return;
  // The load is removed from its Fetch's waiters, but the Fetch stays. If the URL has no Download,
  // its bytes are already being decoded, and the result still reaches the memory cache.
  auto fetch = fetches_.find(it->key);
  loads_.erase(it);
  if (fetch == fetches_.end()) return;
  std::erase(fetch->waiting, id);
  const QString urlKey = fetch->urlKey;
  if (!downloads_.contains(urlKey)) return;  // decoding: it ends on its own
  // Not at once: a view that loads the same URL again right after (a cell
  // filled again, a carousel page refilled) keeps the download going.
  maybeUnwanted_.insert(urlKey);
  // One queued pass serves every drop made before it runs.
  if (dropQueued_) return;
  dropQueued_ = true;
  QMetaObject::invokeMethod(this, [this] { dropUnwanted(); }, Qt::QueuedConnection);
}

// A download is wanted while any key it feeds has a waiting id that is still a live Load.
bool ImageLoader::isWanted(const Download& download) const {
  for (const QString& key : download.keys) {
    const auto fetch = fetches_.constFind(key);
    if (fetch == fetches_.cend()) continue;
    for (LoadId id : fetch->waiting)
      if (loads_.contains(id)) return true;
  }
  return false;
}

void ImageLoader::dropUnwanted() {
  dropQueued_ = false;
  bool freed = false;
  // The set is emptied first, so drops made during this pass queue a new one.
  for (const QString& urlKey : std::exchange(maybeUnwanted_, {})) {
    auto it = downloads_.find(urlKey);
    if (it == downloads_.end() || isWanted(*it)) continue;
    const Download download = std::move(*it);
    downloads_.erase(it);
    // The fetches are removed with the download, so a later load of these keys starts a new
    // download.
    for (const QString& key : download.keys) fetches_.remove(key);
    // In flight: its transfer is cancelled and its slots released. Queued: it is taken out of its
    // host's queue by turn.
    if (download.transfer != 0) {
      http::CurlTransfer::cancel(download.transfer);
      releaseTurn(download.host);
      freed = true;
      continue;
    }
    auto host = queued_.find(download.host);
    if (host == queued_.end()) continue;
    host->erase(download.turn);
    if (host->empty()) queued_.erase(host);
  }
  // New transfers start only when a cancel freed a slot; removing queued entries frees none.
  if (freed) startQueued();
}

}  // namespace image
