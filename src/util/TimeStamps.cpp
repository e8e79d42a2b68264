/*
 * Builds decimal time stamps by printing seconds or milliseconds since the epoch with printf's
 * "%f" and cutting off the fraction, and adds random digits for codes.
 */
#include "util/TimeStamps.h"

#include <QRandomGenerator>

#include <cstdio>

namespace {

// "%f" of the value cut at the first ".": the whole part as written by printf.
QString wholePartOf(double value) {
  char buf[64];
  // "%f" rounds to six decimals before the cut, so 1.9999999 prints "2.000000" and gives "2", not
  // "1".
  std::snprintf(buf, sizeof buf, "%f", value);
  QString text = QString::fromLatin1(buf);
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  return dot < 0 ? text : text.left(dot);
}

double secondsSinceEpoch(const QDateTime& date) { return date.toMSecsSinceEpoch() / 1000.0; }

}  // namespace

QString TimeStamps::getTimeStamp(const QDateTime& date) { return wholePartOf(secondsSinceEpoch(date)); }

QString TimeStamps::getNowTimeStamp() { return getTimeStamp(QDateTime::currentDateTimeUtc()); }

// Milliseconds come from the seconds value times 1000, printed from a double through the same cut.
QString TimeStamps::getRandom() { return wholePartOf(secondsSinceEpoch(QDateTime::currentDateTimeUtc()) * 1000.0); }

QString TimeStamps::getRandoms() {
  const QString millis = getRandom();
  // The remainder is 0..999 with no zero padding, so the code's length varies: a draw of 7 adds
  // one digit, a draw of 345 adds three.
  const quint32 random = QRandomGenerator::global()->generate() % 1000;
  return QStringLiteral("6") + millis + QString::number(random);
}

QDateTime TimeStamps::dateFromString(const QString& text) {
  return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
