#include "map/TileLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include "base/Dispatch.h"
#include "http/CurlTransfer.h"

namespace map {

namespace {

// What the reader may allocate for one tile, in MiB: the largest tile allowed
// at 4 bytes a pixel, for a format that tells its size only by decoding.
constexpr int kAllocationLimitMiB =
    int(qint64(TileLoader::kMaxTileSide) * TileLoader::kMaxTileSide * 4 / (1024 * 1024)) + 1;

// The tile at tile size, or a null image when `data` is not a picture, does
// not tell its size or declares a side over the ceiling. Any thread.
QImage decodeTile(const QByteArray& data) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kAllocationLimitMiB);
  const QSize declared = reader.size();
  if (declared.isEmpty() || declared.width() > TileLoader::kMaxTileSide ||
      declared.height() > TileLoader::kMaxTileSide)
    return {};
  const QSize tile(TileLoader::kTileSide, TileLoader::kTileSide);
  // JPEG scales while it decodes; other formats are scaled from at most the
  // ceiling's pixels.
  if (declared != tile) reader.setScaledSize(tile);
  QImage image = reader.read();
  if (image.size() != tile) return {};
  // Opaque tiles blit without blending; converted in place where the format
  // allows it.
  image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  return image;
}

}  // namespace

QNetworkAccessManager* TileLoader::network() {
  static QNetworkAccessManager* manager = [] {
    auto* m = new QNetworkAccessManager(QCoreApplication::instance());
    auto* disk = new QNetworkDiskCache(m);
    disk->setCacheDirectory(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("tiles"));
    disk->setMaximumCacheSize(kDiskCacheBytes);
    m->setCache(disk);
    m->setCookieJar(nullptr);
    return m;
  }();
  return manager;
}

TileLoader::TileLoader(QObject* parent) : QObject(parent), memory_(kMemoryBytes) {}

TileLoader::~TileLoader() {
  for (const Load& load : loading_)
    if (load.transfer != 0) http::CurlTransfer::cancel(load.transfer);
}

void TileLoader::setUrlTemplate(const QString& urlTemplate) {
  if (urlTemplate == template_) return;
  template_ = urlTemplate;
  request({});
  memory_.clear();
  failed_.clear();
}

QString TileLoader::urlFor(const TileKey& key) const {
  QString url = template_;
  url.replace(QLatin1String("{z}"), QString::number(key.z));
  url.replace(QLatin1String("{x}"), QString::number(key.x));
  url.replace(QLatin1String("{y}"), QString::number(key.y));
  return url;
}

void TileLoader::request(const QSet<TileKey>& wanted) {
  // Cancel what scrolled away; a decode under way is left to finish unheard.
  for (auto it = loading_.begin(); it != loading_.end();) {
    if (wanted.contains(it.key())) {
      ++it;
      continue;
    }
    const quint64 transfer = it.value().transfer;
    it = loading_.erase(it);
    ++cancelled_;
    if (transfer != 0) http::CurlTransfer::cancel(transfer);
  }
  if (template_.isEmpty()) return;
  for (const TileKey& key : wanted) {
    if (memory_.contains(key) || loading_.contains(key)) continue;
    failed_.remove(key);
    start(key);
  }
}

void TileLoader::start(const TileKey& key) {
  const QUrl url(urlFor(key));
  const quint64 id = ++lastLoad_;
  ++started_;
  // A stored tile needs no network, only its decode.
  if (QIODevice* stored = network()->cache()->data(url)) {
    const QByteArray data = stored->readAll();
    delete stored;
    loading_.insert(key, {id, 0});
    decode(key, id, url, data, true);
    return;
  }
  http::CurlTransfer::Options options;
  options.timeoutMs = 30000;
  options.deadlineMs = 60000;  // a tile is at most 1 MiB
  options.maxBodyBytes = kMaxTileBytes;
  options.followRedirects = true;
  QPointer<TileLoader> self(this);
  const quint64 transfer = http::CurlTransfer::start(
      "GET", url, {}, {}, options, [self, key, id, url](const http::CurlTransfer::Result& r) {
        if (self) self->arrived(key, id, url, r.complete ? r.status : 0, r.body);
      });
  loading_.insert(key, {id, transfer});
}

void TileLoader::arrived(const TileKey& key, quint64 id, const QUrl& url, int status, const QByteArray& data) {
  auto it = loading_.find(key);
  if (it == loading_.end() || it->id != id) return;
  it->transfer = 0;
  if (status != 200) return fail(key);
  decode(key, id, url, data, false);
}

void TileLoader::decode(const TileKey& key, quint64 id, const QUrl& url, const QByteArray& data, bool fromDisk) {
  // Dropped on the way back when the loader is gone by then.
  base::runInBackground(
      this, [data] { return decodeTile(data); },
      [this, key, id, url, data, fromDisk](QImage image) { decoded(key, id, url, data, fromDisk, std::move(image)); });
}

void TileLoader::decoded(const TileKey& key, quint64 id, const QUrl& url, const QByteArray& data, bool fromDisk,
                         QImage image) {
  // The disk cache keeps only tiles that decode, whether this load is still
  // wanted or not.
  if (image.isNull() && fromDisk) {
    network()->cache()->remove(url);
  } else if (!image.isNull() && !fromDisk) {
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setLastModified(QDateTime::currentDateTimeUtc());
    if (QIODevice* out = network()->cache()->prepare(meta)) {
      out->write(data);
      network()->cache()->insert(out);
    }
  }
  auto it = loading_.find(key);
  if (it == loading_.end() || it->id != id) return;
  if (image.isNull()) return fail(key);
  loading_.erase(it);
  const qint64 bytes = image.sizeInBytes();
  memory_.insert(key, new QImage(std::move(image)), bytes);
  Q_EMIT tileLoaded(key);
}

void TileLoader::fail(const TileKey& key) {
  loading_.remove(key);
  failed_.insert(key);
  Q_EMIT tileFailed(key);
}

}  // namespace map
