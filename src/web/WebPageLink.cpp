/*
 * Appends query pairs to page URLs with the request client's escaping, tests links for an http or
 * https scheme and a host, and rewrites URL queries for the log. For the log it hands each masked
 * pair back to the request client's encoder with the request layer's key sets.
 */
#include "web/WebPageLink.h"

#include <QUrl>

#include "http/HttpClient.h"
#include "net/DALRequest.h"
#include "net/ServerConfig.h"

QByteArray WebPageLink::escapeQueryValue(const QString& value) {
  // The very rule of the request queries, so both escape alike.
  return http::HttpClient::percentEscape(value);
}

QString WebPageLink::make(const QString& pageUrl, const Query& query) {
  QString url = pageUrl;
  // make("a.do?x=1", {{"k", "v"}}) gives "a.do?x=1&k=v"; without a '?' in the page URL the first
  // pair starts with '?' instead.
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

QString WebPageLink::forLog(const QString& url) {
  const qsizetype queryStart = url.indexOf(QLatin1Char('?'));
  if (queryStart < 0) return url;
  qsizetype queryEnd = url.indexOf(QLatin1Char('#'), queryStart);
  if (queryEnd < 0) queryEnd = url.size();
  const QSet<QString>& hidden = DALRequest::secretKeys();
  const QSet<QString>& tailShown = DALRequest::phoneKeys();
  QStringList logged;
  // Only the span between '?' and the first '#' after it is rewritten. The part before the query
  // and the fragment are copied unchanged, and so is any pair without '=' or with a key outside
  // both sets.
  for (const QString& pair : url.mid(queryStart + 1, queryEnd - queryStart - 1).split(QLatin1Char('&'))) {
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    const QString key = QUrl::fromPercentEncoding(pair.left(equals < 0 ? pair.size() : equals).toUtf8());
    if (equals < 0 || (!hidden.contains(key) && !tailShown.contains(key))) {
      logged << pair;
      continue;
    }
    const QString value = QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
    // A masked pair is decoded and then re-encoded by encodeQuery with the same key sets, so its
    // mask is exactly the request log's.
    logged << QString::fromUtf8(http::HttpClient::encodeQuery({{key, value}}, hidden, tailShown));
  }
  return url.left(queryStart + 1) + logged.join(QLatin1Char('&')) + url.mid(queryEnd);
}
