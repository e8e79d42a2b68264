#pragma once
// String helpers used for every emptiness test of a text in the app.

#include <QString>

class NSStringQel {
 public:
  NSStringQel() = delete;

  // The text without tabs and Unicode space separators at both ends; line
  // breaks are kept.
  static QString trim(const QString& text);
  // True for a null text or one with nothing left once trimmed.
  static bool isNullOrEmpty(const QString& text);
};
