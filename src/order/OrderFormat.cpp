/*
 * Turns raw order values into the text that order cards show: times are cut to fixed widths,
 * amounts and litres get two decimals, and missing names fall back to a placeholder. Phone numbers
 * are checked and turned into "tel:" links. Every function is static and keeps no state.
 */
#include "order/OrderFormat.h"

#include "util/NSStringQel.h"
#include "web/WebPageLink.h"

namespace {
constexpr int kShortenFrom = 12;  // characters
constexpr int kYearPart = 5;      // "2017-"
constexpr int kSecondsPart = 3;   // ":45"
}  // namespace

QString OrderFormat::shortTime(const QString& time) {
  // Only the length is checked, not the format. A 12-character time still loses its first 5
  // characters.
  return time.size() >= kShortenFrom ? time.mid(kYearPart) : time;
}

QString OrderFormat::shortMinute(const QString& time) {
  // The kept length is size − 8. A 12-character time keeps 4 characters from position 5. A
  // 19-character one keeps 11.
  return time.size() >= kShortenFrom ? time.mid(kYearPart, time.size() - kYearPart - kSecondsPart) : time;
}

QString OrderFormat::yuan(double hundredths) {
  // Dividing by 100 and printing two decimals rounds any finer part. For example, 12345.6 prints
  // as "¥123.46".
  return QStringLiteral("¥") + QString::number(hundredths / 100.0, 'f', 2);
}

QString OrderFormat::litres(double litres) { return QString::number(litres, 'f', 2) + QStringLiteral("L"); }

QString OrderFormat::orUnassigned(const QString& text) {
  return NSStringQel::isNullOrEmpty(text) ? unassigned() : text;
}

bool OrderFormat::isDiallable(const QString& phone) {
  if (NSStringQel::isNullOrEmpty(phone)) return false;
  for (QChar c : phone) {
    // Any other character rejects the whole number, so "(010) 123" fails on the parenthesis.
    const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u' ';
    if (!allowed) return false;
  }
  return true;
}

QUrl OrderFormat::telUrl(const QString& phone) {
  if (!isDiallable(phone)) return {};
  // Before strict parsing, the number gets the same escaping as a query value. A number that fails
  // the check above never reaches this line.
  return QUrl::fromEncoded(QByteArray("tel:") + WebPageLink::escapeQueryValue(phone), QUrl::StrictMode);
}
