#pragma once
// The address picked from the common addresses (picker mode).

#include <QString>

class GlobalAddressDelegate {
 public:
  virtual ~GlobalAddressDelegate() = default;
  virtual void selectAddress(const QString& address, float lat, float lng) = 0;
};
