#include "image/ImageLoader.h"

#include <QDir>
#include <QFile>
#include <QNetworkDiskCache>
#include <QStandardPaths>

#include "base/Dispatch.h"
#include "base/Log.h"
#include "image/ImageDecoder.h"

namespace image {

namespace {
constexpr int kTimeoutMs = 30000;

// Cost of a decoded image in the memory cache, in KiB (QCache counts in int).
int costOf(const ui::Image& image) {
  return static_cast<int>(std::max<qint64>(1, image.pixels().sizeInBytes() / 1024));
}

bool isLoadable(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
}  // namespace

ImageLoader& ImageLoader::shared() {
  // Lives until the application object goes, so replies never outlive it.
  static QPointer<ImageLoader> loader;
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
  const QSize size = pixels.isEmpty() ? QSize() : pixels;
  const QString key = cacheKey(urlKey, size);
  if (const ui::Image* cached = memory_.object(key)) {
    const ui::Image image = *cached;
    if (setImage) setImage(image);
    if (done) done(image, true);
    return 0;
  }

  const LoadId id = nextId_++;
  loads_.insert(id, Load{id, QPointer<QObject>(owner), owner != nullptr, std::move(setImage), std::move(done)});
  if (owner) {
    current_.insert(owner, id);
    connect(owner, &QObject::destroyed, this, &ImageLoader::forgetOwner, Qt::UniqueConnection);
  }
  auto it = fetches_.find(key);
  if (it != fetches_.end()) {
    it->waiting.push_back(id);
    it->cache = true;
    return id;
  }
  fetches_.insert(key, Fetch{size, {id}});

  // A download of the URL in flight serves this size too.
  auto download = downloads_.find(urlKey);
  if (download != downloads_.end()) {
    download->append(key);
    return id;
  }
  // The disk cache first: a stored image needs no network at all.
  if (const QByteArray data = storedBytes(url); !data.isEmpty()) {
    decode(key, data, false, url);
    return id;
  }
  downloads_.insert(urlKey, {key});
  startFetch(urlKey, url);
  return id;
}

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
  const auto ofUrl = [&](const QString& key) { return key == urlKey || key.startsWith(sized); };
  for (const QString& key : memory_.keys())
    if (ofUrl(key)) memory_.remove(key);
  for (auto it = fetches_.begin(); it != fetches_.end(); ++it)
    if (ofUrl(it.key())) it->cache = false;
}

QByteArray ImageLoader::storedBytes(const QUrl& url) const {
  QIODevice* stored = disk_->data(url);
  if (!stored) return {};
  const QByteArray data = stored->readAll();
  delete stored;
  return data;
}

void ImageLoader::startFetch(const QString& urlKey, const QUrl& url) {
  // Images are idempotent reads: they may follow redirects (never from https
  // to http). One larger than its limit fails while it arrives.
  http::CurlTransfer::Options options;
  options.timeoutMs = kTimeoutMs;
  options.maxBodyBytes = kMaxImageBytes;
  options.followRedirects = true;
  ++networkFetches_;
  QPointer<ImageLoader> self(this);
  http::CurlTransfer::start("GET", url, {}, {}, options, [self, urlKey, url](const http::CurlTransfer::Result& result) {
    if (self) self->fetchFinished(urlKey, url, result);
  });
}

void ImageLoader::fetchFinished(const QString& urlKey, const QUrl& url, const http::CurlTransfer::Result& result) {
  const QStringList keys = downloads_.take(urlKey);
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
        if (!image.isNull() && storeOnDisk) {
          QNetworkCacheMetaData meta;
          meta.setUrl(url);
          meta.setSaveToDisk(true);
          meta.setLastModified(QDateTime::currentDateTimeUtc());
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
  const Fetch fetch = fetches_.take(key);
  if (!image.isNull() && fetch.cache) memory_.insert(key, new ui::Image(image), costOf(image));
  for (LoadId id : fetch.waiting) finishLoad(id, image, !image.isNull());
}

void ImageLoader::finishLoad(LoadId id, const ui::Image& image, bool ok) {
  auto it = loads_.find(id);
  if (it == loads_.end()) return;  // replaced or cancelled
  Load load = std::move(*it);
  loads_.erase(it);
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
  loads_.remove(it.value());
  current_.erase(it);
}

void ImageLoader::forgetOwner(QObject* owner) {
  auto it = current_.find(owner);
  if (it == current_.end()) return;
  loads_.remove(it.value());
  current_.erase(it);
}

}  // namespace image
