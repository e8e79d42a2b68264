#include "map/TileLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkCacheMetaData>
#include <QTimer>
#include <QStandardPaths>

#include <memory>

#include "http/CurlTransfer.h"


namespace map {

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

TileLoader::TileLoader(QObject* parent) : QObject(parent), memory_(kMemoryTiles) {}

TileLoader::~TileLoader() {
  for (quint64 load : loading_)
    if (load != 0) http::CurlTransfer::cancel(load);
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
  // Cancel what scrolled away.
  for (auto it = loading_.begin(); it != loading_.end();) {
    if (wanted.contains(it.key())) {
      ++it;
      continue;
    }
    const quint64 load = it.value();
    it = loading_.erase(it);
    ++cancelled_;
    if (load != 0) http::CurlTransfer::cancel(load);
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
  ++started_;
  // A stored tile needs no network; it is answered on the next turn of the
  // event loop, as a download would be.
  if (QIODevice* stored = network()->cache()->data(url)) {
    const QByteArray data = stored->readAll();
    delete stored;
    loading_.insert(key, 0);
    QTimer::singleShot(0, this, [this, key, data] { finished(key, 0, 200, data, false); });
    return;
  }
  http::CurlTransfer::Options options;
  options.timeoutMs = 30000;
  options.deadlineMs = 60000;  // a tile is at most 1 MiB
  options.maxBodyBytes = kMaxTileBytes;
  options.followRedirects = true;
  QPointer<TileLoader> self(this);
  auto load = std::make_shared<quint64>(0);
  *load = http::CurlTransfer::start("GET", url, {}, {}, options, [self, key, load](const http::CurlTransfer::Result& r) {
    if (self) self->finished(key, *load, r.complete ? r.status : 0, r.body, true);
  });
  loading_.insert(key, *load);
}

void TileLoader::finished(const TileKey& key, quint64 load, int status, const QByteArray& data, bool store) {
  auto it = loading_.find(key);
  if (it == loading_.end() || it.value() != load) return;
  loading_.erase(it);
  QImage image;
  if (status == 200) image.loadFromData(data);
  if (image.isNull()) {
    failed_.insert(key);
    Q_EMIT tileFailed(key);
    return;
  }
  // Opaque tiles blit without blending.
  auto* decoded = new QImage(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                           : QImage::Format_RGB32));
  if (store) {
    QNetworkCacheMetaData meta;
    meta.setUrl(QUrl(urlFor(key)));
    meta.setSaveToDisk(true);
    meta.setLastModified(QDateTime::currentDateTimeUtc());
    if (QIODevice* out = network()->cache()->prepare(meta)) {
      out->write(data);
      network()->cache()->insert(out);
    }
  }
  memory_.insert(key, decoded);
  Q_EMIT tileLoaded(key);
}

}  // namespace map
