#pragma once
// Checks of values that come from requests and are stored: texts within a
// length and free of control characters, coordinates on the globe.
#include <QString>

namespace server {

class Check {
 public:
  static constexpr int kCodeMax = 64;     // order and coupon codes
  static constexpr int kNameMax = 32;     // a customer's name
  static constexpr int kAddrMax = 200;    // an address
  static constexpr int kRemarkMax = 200;  // remarks of orders and addresses
  static constexpr int kNotesMax = 500;   // the text of a rating

  // At most `maxChars` characters and none of them a control character
  // (C0, DEL, C1, line or paragraph separators).
  static bool plainText(const QString& text, int maxChars);
  // A finite number in [-90, 90] / [-180, 180].
  static bool latitude(const QString& text, double* value);
  static bool longitude(const QString& text, double* value);
};

}  // namespace server
