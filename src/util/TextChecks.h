#pragma once
// The hash of a password as the server takes it and the format checks of
// texts the customer types. Any thread.

#include <QString>

class TextChecks {
 public:
  TextChecks() = delete;

  // 32 lower-case hexadecimal digits of the MD5 of the text's UTF-8 bytes.
  static QString MD5_Encode(const QString& text);
  // 6 to 16 ASCII letters, digits or underscores.
  static bool validUserPwd(const QString& text);
  // "0" or a whole number without leading zero, optionally with one or two decimals.
  static bool validMoney(const QString& text);
};
