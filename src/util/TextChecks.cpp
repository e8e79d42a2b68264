/*
 * Hashes passwords with MD5 into lower-case hex, and checks typed passwords and money amounts
 * against anchored regular expressions.
 */
#include "util/TextChecks.h"

#include <QCryptographicHash>
#include <QRegularExpression>

QString TextChecks::MD5_Encode(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool TextChecks::validUserPwd(const QString& text) {
  // Compiled once, on the first call, then reused.
  static const QRegularExpression pattern(QStringLiteral("^[0-9a-zA-Z_]{6,16}$"));
  return pattern.match(text).hasMatch();
}

bool TextChecks::validMoney(const QString& text) {
  // "0.5" and "12.34" pass; "01", "1." and "1.234" fail.
  static const QRegularExpression pattern(QStringLiteral("^(0|[1-9][0-9]*)(\\.[0-9]{1,2})?$"));
  return pattern.match(text).hasMatch();
}
