/*
 * Gives each user code one stored invite code, made from random symbols on first ask, and maps a
 * typed invite code back to its owner through the invite_codes table.
 */
#include "Invites.h"

#include <QRandomGenerator>

#include "Database.h"

namespace server {

QString Invites::codeOf(Database& db, const QString& userCode) {
  const QJsonObject known = db.row("SELECT code FROM invite_codes WHERE user_code = ?", {userCode});
  if (!known.isEmpty()) return known.value("code").toString();
  static const char kAlphabet[] = "23456789ABCDEFGHJKMNPQRSTVWXYZ";  // no 0, 1, I, L, O, U
  constexpr int kLetters = sizeof(kAlphabet) - 1;
  QString code;
  do {
    code.clear();
    // Draws 8 places from 30 symbols; a code already stored is drawn again, so stored codes stay
    // distinct.
    for (int i = 0; i < kLength; ++i) code += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(kLetters)]);
  } while (db.scalar("SELECT COUNT(*) FROM invite_codes WHERE code = ?", {code}) > 0);
  if (db.exec("INSERT INTO invite_codes (user_code, code) VALUES (?, ?)", {userCode, code}) != 1) return {};
  return code;
}

QString Invites::ownerOf(Database& db, const QString& code) {
  // Typed codes are matched after trimming and upper-casing, since stored codes hold only capitals
  // and digits.
  const QString typed = code.trimmed().toUpper();
  if (typed.isEmpty()) return {};
  return db.row("SELECT user_code FROM invite_codes WHERE code = ?", {typed}).value("user_code").toString();
}

}  // namespace server
