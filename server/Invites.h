#pragma once
// Each customer's invite code: what the invite page hands out for friends to
// type at registration. It is not his user code, which alone names him in
// every operation and so must never be handed out. Callers hold the database
// guard.
#include <QString>

namespace server {
class Database;

class Invites {
 public:
  // The customer's invite code, made on first ask: 8 random capital letters
  // and digits (no look-alikes), the same on every later ask. Empty when the
  // code cannot be stored.
  static QString codeOf(Database& db, const QString& userCode);
  // The user code of the customer whose invite code `code` is (letter case
  // and surrounding blanks do not matter); empty when nobody's.
  static QString ownerOf(Database& db, const QString& code);

  static constexpr int kLength = 8;
};

}  // namespace server
