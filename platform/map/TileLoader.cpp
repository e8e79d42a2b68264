#include "map/TileLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>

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
  for (auto& reply : loading_) {
    if (reply) {
      reply->disconnect(this);
      reply->abort();
      reply->deleteLater();
    }
  }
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
    QPointer<QNetworkReply> reply = it.value();
    it = loading_.erase(it);
    ++cancelled_;
    if (reply) {
      reply->disconnect(this);
      reply->abort();
      reply->deleteLater();
    }
  }
  if (template_.isEmpty()) return;
  for (const TileKey& key : wanted) {
    if (memory_.contains(key)) continue;
    // A load whose reply was deleted elsewhere will never finish: start it again.
    if (auto it = loading_.constFind(key); it != loading_.constEnd()) {
      if (it.value()) continue;
      loading_.erase(it);
    }
    failed_.remove(key);
    start(key);
  }
}

void TileLoader::start(const TileKey& key) {
  QNetworkRequest request{QUrl(urlFor(key))};
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
  request.setTransferTimeout(30000);
  QNetworkReply* reply = network()->get(request);
  ++started_;
  loading_.insert(key, reply);
  connect(reply, &QNetworkReply::finished, this, [this, key, reply] { finished(key, reply); });
}

void TileLoader::finished(const TileKey& key, QNetworkReply* reply) {
  reply->deleteLater();
  auto it = loading_.find(key);
  if (it == loading_.end() || it.value() != reply) return;
  loading_.erase(it);
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  QImage image;
  if (reply->error() == QNetworkReply::NoError && status == 200) {
    image.loadFromData(reply->readAll());
  }
  if (image.isNull()) {
    failed_.insert(key);
    Q_EMIT tileFailed(key);
    return;
  }
  // Opaque tiles blit without blending.
  auto* decoded = new QImage(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                           : QImage::Format_RGB32));
  memory_.insert(key, decoded);
  Q_EMIT tileLoaded(key);
}

}  // namespace map
