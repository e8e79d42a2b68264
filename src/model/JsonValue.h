#pragma once
// The rules by which record fields are read from reply JSON. The server may
// send numbers as JSON numbers or as numeric texts, and any value may be
// missing, null or of an unexpected type; none of that fails:
// - string: a text unchanged; a number as its shortest text ("12", "7.5");
//   a boolean as "1"/"0"; missing, null, array or object: a null QString.
// - integer: a number truncated toward zero; a text's leading decimal integer
//   (leading white space, optional sign, digits; none: 0); a boolean 1/0;
//   anything else 0. Out of range values saturate at the 64-bit limits.
// - float: a number, or a text's leading decimal floating-point number, in
//   32-bit precision (saturating at the largest finite float); else 0.
// - double: the float value widened to 64 bits.

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include "http/JsonTree.h"

class JsonValue {
 public:
  JsonValue() = delete;

  // The rules for a value of a reply's JsonTree (Undefined: missing).
  static QString string(const http::JsonTree::Value& value);
  static qint64 integer(const http::JsonTree::Value& value);
  static float floatValue(const http::JsonTree::Value& value);
  static double doubleValue(const http::JsonTree::Value& value);

  // Field of `object` under `key` (looked up without a conversion to UTF-16).
  static QString string(const http::JsonTree::Value& object, QLatin1StringView key) { return string(object.member(key)); }
  static qint64 integer(const http::JsonTree::Value& object, QLatin1StringView key) { return integer(object.member(key)); }

  // The leading decimal integer / floating-point number of a text.
  static qint64 leadingInteger(QStringView text);
  static double leadingDouble(QStringView text);
  // The same for UTF-8 text (only ASCII characters can take part).
  static qint64 leadingInteger(QByteArrayView utf8);
  static double leadingDouble(QByteArrayView utf8);
  // A double truncated toward zero and saturated to the 64-bit range.
  static qint64 truncate(double value);
  // A double rounded to 32-bit precision, saturated to the finite range.
  static float narrow(double value);
};
