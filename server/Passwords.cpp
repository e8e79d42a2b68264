/*
 * Keeps and checks stored passwords with PBKDF2-HMAC-SHA256 from OpenSSL over the MD5 text the app
 * sends. hash draws a 16-byte random salt and writes scheme, iteration count, salt and digest
 * joined by '$'. verify parses that text back and derives again with the stored count and salt. A
 * record written with another iteration count therefore still verifies.
 */
#include "Passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

namespace server {
namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray derive(const QString& md5, const QByteArray& salt, int iterations) {
  // Lowercasing makes upper- and lower-case spellings of the same MD5 derive the same key.
  const QByteArray secret = md5.toLower().toLatin1();
  QByteArray out(kHashBytes, '\0');
  // Any OpenSSL failure gives an empty array, which hash turns into an empty string and verify
  // into a mismatch.
  if (PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data())) != 1)
    return {};
  return out;
}

}  // namespace

bool Passwords::validMd5(const QString& text) {
  static const QRegularExpression kMd5(QStringLiteral("^[0-9A-Fa-f]{32}$"));
  return kMd5.match(text).hasMatch();
}

bool Passwords::isHash(const QString& stored) { return stored.startsWith(QLatin1String(kScheme) + '$'); }

QString Passwords::hash(const QString& md5) {
  QByteArray salt(kSaltBytes, '\0');
  // Without random bytes no hash is made; the caller gets an empty string.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return {};
  const QByteArray digest = derive(md5, salt, kIterations);
  if (digest.isEmpty()) return {};
  return QStringLiteral("%1$%2$%3$%4")
      .arg(QLatin1String(kScheme))
      .arg(kIterations)
      .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest.toHex()));
}

bool Passwords::verify(const QString& md5, const QString& stored) {
  if (!validMd5(md5) || !isHash(stored)) return false;
  // Expects exactly four fields, e.g. "pbkdf2-sha256$50000$<32 hex>$<64 hex>"; a stray '$'
  // anywhere makes more fields and is refused.
  const QStringList parts = stored.split('$');
  if (parts.size() != 4) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  // The count comes from the stored text, so it is bounded: 0, negative or above ten million is
  // refused before any derivation runs.
  if (!ok || iterations < 1 || iterations > 10000000) return false;
  const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
  const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
  const QByteArray actual = derive(md5, salt, iterations);
  // Both lengths are checked first because fromHex on bad text can yield fewer than 32 bytes; the
  // compare then reads exactly 32 bytes of each.
  return expected.size() == kHashBytes && actual.size() == kHashBytes &&
         CRYPTO_memcmp(expected.constData(), actual.constData(), kHashBytes) == 0;
}

}  // namespace server
