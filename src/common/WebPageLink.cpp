/*
 * Builds and checks web links. Query values are percent-escaped byte by byte from their UTF-8 form
 * and appended after the page address with "?" or "&". A link counts as loadable only when it
 * parses strictly as http or https with a host.
 */
#include "common/WebPageLink.h"

#include <QUrl>

namespace {

bool keptInQuery(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/' || c == '?';
}

}  // namespace

QByteArray WebPageLink::escapeQueryValue(const QString& value) {
  static const char kHex[] = "0123456789ABCDEF";
  const QByteArray utf8 = value.toUtf8();
  QByteArray out;
  out.reserve(utf8.size() * 3);
  // Each UTF-8 byte outside the kept set becomes "%" and two upper-case hex digits: "a b" gives
  // "a%20b", and "é" (bytes C3 A9) gives "%C3%A9".
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (keptInQuery(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

QString WebPageLink::make(const QString& pageUrl, const Query& query) {
  QString url = pageUrl;
  // A page address that already has a query continues it with "&"; keys go in unescaped.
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

bool WebPageLink::isLoadable(const QString& url) {
  const QUrl parsed(url.trimmed(), QUrl::StrictMode);
  if (!parsed.isValid()) return false;
  const QString scheme = parsed.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}
