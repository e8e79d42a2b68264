/*
 * Checks request values before they are stored: texts against a length cap and control characters,
 * and coordinates as finite numbers within their range.
 */
#include "Check.h"

#include <cmath>

namespace server {
namespace {

bool number(const QString& text, double low, double high, double* value) {
  bool ok = false;
  // Spaces around the number are trimmed first, so " 31.2 " passes as 31.2.
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v) || v < low || v > high) return false;
  *value = v;
  return true;
}

}  // namespace

bool Check::plainText(const QString& text, int maxChars) {
  // size() counts UTF-16 units, so a character outside the Basic Multilingual Plane uses two of
  // maxChars.
  if (text.size() > maxChars) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029) return false;
  }
  return true;
}

bool Check::latitude(const QString& text, double* value) { return number(text, -90, 90, value); }

bool Check::longitude(const QString& text, double* value) { return number(text, -180, 180, value); }

}  // namespace server
