#pragma once
// Told by the common-address list in picker mode which address the customer
// tapped: its text and coordinates (32-bit floats). The list closes itself
// right after telling.

#include <QString>

#include "ui/views/WeakDelegate.h"

class GlobalAddressDelegate : public ui::WeakDelegate {
 public:
  virtual void selectAddress(const QString& addr, float lat, float lng) = 0;
};
