/*
 * Converts JSON tree values to strings, 64-bit integers, floats and doubles without ever failing.
 * Numbers saturate at the target type's limits instead of overflowing, and NaN becomes 0. Strings
 * are read for their leading number in the manner of strtol and strtod, and booleans become 1 or
 * 0. Any other type gives a null string or 0. The string readers are templates over the character
 * type, so raw UTF-8 bytes and UTF-16 text take the same path.
 */
#include "model/JsonValue.h"

#include <QByteArray>
#include <QLocale>

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <limits>

// Anything left after the NaN and saturation checks is truncated toward zero, so -3.7 gives -3 and
// 1e19 gives the maximum.
qint64 JsonValue::truncate(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  // -2^63 is the minimum exactly, so the check at or below it is exact as well.
  if (value >= kLimit) return std::numeric_limits<qint64>::max();
  if (value <= -kLimit) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(std::trunc(value));
}

float JsonValue::narrow(double value) {
  if (std::isnan(value)) return 0.0f;
  constexpr double kMax = std::numeric_limits<float>::max();
  // Infinities and out-of-range values such as 1e39 clamp to the largest finite float.
  if (value >= kMax) return std::numeric_limits<float>::max();
  if (value <= -kMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

namespace {

template <class Char>
bool isBlankChar(Char c) {
  return c == Char(' ') || c == Char('\t') || c == Char('\n') || c == Char('\r') || c == Char('\f') || c == Char('\v');
}
template <class Char>
bool isDigitChar(Char c) {
  return c >= Char('0') && c <= Char('9');
}

// Reads optional blanks, an optional sign, then digits, stopping at the first non-digit. Text with
// no digits gives 0, and "  +12abc" gives 12.
template <class Char>
qint64 leadingIntegerOf(const Char* text, qsizetype size) {
  qsizetype i = 0;
  while (i < size && isBlankChar(text[i])) ++i;
  bool negative = false;
  if (i < size && (text[i] == Char('+') || text[i] == Char('-'))) negative = text[i++] == Char('-');
  quint64 magnitude = 0;
  bool overflow = false;
  // One more than the largest positive value: the magnitude of the smallest.
  constexpr quint64 kMinMagnitude = quint64(std::numeric_limits<qint64>::max()) + 1;
  for (; i < size && isDigitChar(text[i]); ++i) {
    const quint64 digit = quint64(text[i] - Char('0'));
    // This tests magnitude*10 + digit > 2^63 without overflowing. Once the limit is exceeded, the
    // remaining digits are still consumed but ignored.
    if (overflow || magnitude > (kMinMagnitude - digit) / 10) {
      overflow = true;
      continue;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (negative) {
    // "-9223372036854775808" has magnitude exactly 2^63 and reaches the minimum here.
    if (overflow || magnitude >= kMinMagnitude) return std::numeric_limits<qint64>::min();
    return -static_cast<qint64>(magnitude);
  }
  // A magnitude of 2^63 without a minus sign saturates to the maximum.
  if (overflow || magnitude > quint64(std::numeric_limits<qint64>::max())) return std::numeric_limits<qint64>::max();
  return static_cast<qint64>(magnitude);
}

// Finds the longest prefix strtod would accept in plain decimal form, then converts only that
// prefix.
template <class Char>
double leadingDoubleOf(const Char* text, qsizetype size) {
  qsizetype i = 0;
  while (i < size && isBlankChar(text[i])) ++i;
  const qsizetype start = i;
  if (i < size && (text[i] == Char('+') || text[i] == Char('-'))) ++i;
  qsizetype digits = 0;
  while (i < size && isDigitChar(text[i])) ++i, ++digits;
  if (i < size && text[i] == Char('.')) {
    ++i;
    while (i < size && isDigitChar(text[i])) ++i, ++digits;
  }
  // At least one digit is needed before or after the point. "." gives 0 and ".5" gives 0.5.
  if (digits == 0) return 0.0;
  // An exponent counts only when at least one digit follows it.
  if (i < size && (text[i] == Char('e') || text[i] == Char('E'))) {
    qsizetype j = i + 1;
    if (j < size && (text[j] == Char('+') || text[j] == Char('-'))) ++j;
    if (j < size && isDigitChar(text[j])) {
      while (j < size && isDigitChar(text[j])) ++j;
      // "1e" reads as 1, and "1e+5x" reads as 100000.
      i = j;
    }
  }
  // The number is plain ASCII; short ones are copied to the stack.
  const qsizetype length = i - start;
  char buffer[64];
  QByteArray longNumber;
  char* number = buffer;
  if (length >= qsizetype(sizeof buffer)) {
    longNumber.resize(length);
    number = longNumber.data();
  }
  // Only ASCII digits, signs, points and e letters were scanned, so narrowing each character to
  // char keeps it intact.
  for (qsizetype k = 0; k < length; ++k) number[k] = char(text[start + k]);
  number[length] = '\0';
  // The process locale may use another decimal mark; read in the C locale.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  // The C locale is made once, on first use. A value out of double range comes back as ±HUGE_VAL,
  // which narrow then clamps.
  return strtod_l(number, nullptr, cLocale);
}

}  // namespace

qint64 JsonValue::leadingInteger(QStringView text) { return leadingIntegerOf(text.utf16(), text.size()); }

double JsonValue::leadingDouble(QStringView text) { return leadingDoubleOf(text.utf16(), text.size()); }

qint64 JsonValue::leadingInteger(QByteArrayView utf8) {
  // Bytes are read as unsigned char so that the template's comparisons treat UTF-8 lead bytes as
  // large values, not negative ones.
  return leadingIntegerOf(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
}

double JsonValue::leadingDouble(QByteArrayView utf8) {
  return leadingDoubleOf(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
}

QString JsonValue::string(const http::JsonTree::Value& value) {
  switch (value.type()) {
    case http::JsonTree::Type::String:
      return value.toString();
    case http::JsonTree::Type::Number: {
      if (value.isInteger()) {
        const qint64 n = value.toInteger();
        // Magnitudes below 9e18 are printed exactly. Larger ones go through double and print in
        // shortest 'g' form.
        if (std::fabs(double(n)) < 9.0e18) return QString::number(n);
        return QString::number(double(n), 'g', QLocale::FloatingPointShortest);
      }
      const double d = value.toDouble();
      // Whole doubles print without a fraction, so 3.0 gives "3".
      if (std::trunc(d) == d && std::fabs(d) < 9.0e18) return QString::number(static_cast<qint64>(d));
      return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case http::JsonTree::Type::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
      return QString();
  }
}

qint64 JsonValue::integer(const http::JsonTree::Value& value) {
  switch (value.type()) {
    case http::JsonTree::Type::Number:
      // A non-integer number truncates, so 2.9 gives 2.
      return value.isInteger() ? value.toInteger() : truncate(value.toDouble());
    case http::JsonTree::Type::String: {
      QByteArrayView utf8;
      // When plainUtf8 supplies raw bytes they are scanned directly. Otherwise the decoded string
      // is scanned.
      return value.plainUtf8(utf8) ? leadingInteger(utf8) : leadingInteger(value.toString());
    }
    case http::JsonTree::Type::Bool:
      return value.toBool() ? 1 : 0;
    default:
      return 0;
  }
}

float JsonValue::floatValue(const http::JsonTree::Value& value) {
  switch (value.type()) {
    case http::JsonTree::Type::Number:
      return narrow(value.toDouble());
    case http::JsonTree::Type::String: {
      QByteArrayView utf8;
      return narrow(value.plainUtf8(utf8) ? leadingDouble(utf8) : leadingDouble(value.toString()));
    }
    case http::JsonTree::Type::Bool:
      return value.toBool() ? 1.0f : 0.0f;
    default:
      return 0.0f;
  }
}

// The value passes through float, so "0.1" gives 0.10000000149011612, not 0.1.
double JsonValue::doubleValue(const http::JsonTree::Value& value) { return static_cast<double>(floatValue(value)); }
