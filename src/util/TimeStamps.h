#pragma once
// Time stamps as the server takes them and the codes the client makes from the
// clock (order codes, upload file names). Any thread.

#include <QDateTime>
#include <QString>

class TimeStamps {
 public:
  TimeStamps() = delete;

  // Whole seconds since 1970-01-01 UTC as a decimal text ("0" for the epoch).
  static QString getTimeStamp(const QDateTime& date);
  static QString getNowTimeStamp();
  // Milliseconds since 1970 as a decimal text.
  static QString getRandom();
  // "6" + milliseconds since 1970 + a random number 0..999: order codes and
  // upload file names.
  static QString getRandoms();
  // "yyyy-MM-dd HH:mm:ss" in local time; an invalid QDateTime when it does not parse.
  static QDateTime dateFromString(const QString& text);
};
