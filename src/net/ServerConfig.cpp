/*
 * Keeps the server base URL in one function-local string guarded by one mutex, and every read and
 * write takes that lock. Endpoint and image URLs are built by plain concatenation, for example
 * "base/" + "phonec_closeOrder.do".
 */
#include "net/ServerConfig.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& lock() {
  static QMutex mutex;
  return mutex;
}

QString& current() {
  static QString url = QStringLiteral(ORVANE_SERVER_URL);
  return url;
}

}  // namespace

QString ServerConfig::baseUrl() {
  QMutexLocker locker(&lock());
  return current();
}

void ServerConfig::setBaseUrl(const QString& url) {
  QMutexLocker locker(&lock());
  current() = url;
}

void ServerConfig::resetBaseUrl() { setBaseUrl(QStringLiteral(ORVANE_SERVER_URL)); }

QString ServerConfig::urlFor(const QString& endpoint) { return baseUrl() + endpoint; }

QString ServerConfig::imageUrlPrefix() { return baseUrl() + QStringLiteral("img_small/"); }
