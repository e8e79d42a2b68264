#include "web/WebPageLink.h"

#include <QUrl>

#include "http/HttpClient.h"
#include "net/ServerConfig.h"

QByteArray WebPageLink::escapeQueryValue(const QString& value) {
  // The very rule of the request queries, so both escape alike.
  return http::HttpClient::percentEscape(value);
}

QString WebPageLink::make(const QString& pageUrl, const Query& query) {
  QString url = pageUrl;
  bool first = !pageUrl.contains(QLatin1Char('?'));
  for (const auto& [key, value] : query) {
    url += first ? QLatin1Char('?') : QLatin1Char('&');
    first = false;
    url += key;
    url += QLatin1Char('=');
    url += QString::fromLatin1(escapeQueryValue(value));
  }
  return url;
}

QString WebPageLink::serverPage(const QString& endpoint, const Query& query) {
  return make(ServerConfig::urlFor(endpoint), query);
}

bool WebPageLink::isLoadable(const QString& url) {
  const QUrl parsed(url.trimmed(), QUrl::StrictMode);
  if (!parsed.isValid()) return false;
  const QString scheme = parsed.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}
