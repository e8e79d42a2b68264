#pragma once
// Stored passwords. The app sends the MD5 of the customer's password (32 hex
// digits); the server keeps only a salted, slow hash of that text, so a copy of
// the database does not give anyone something to sign in with:
//   "pbkdf2-sha256$<iterations>$<salt, hex>$<hash, hex>"
#include <QString>

namespace server {

class Passwords {
 public:
  static constexpr int kIterations = 50000;

  // Exactly 32 hex digits (either case), as the app sends.
  static bool validMd5(const QString& text);
  // A new salted hash of the MD5 text (case does not matter).
  static QString hash(const QString& md5);
  // Whether the MD5 text matches the stored hash (compared in constant time).
  static bool verify(const QString& md5, const QString& stored);
  static bool isHash(const QString& stored);
};

}  // namespace server
