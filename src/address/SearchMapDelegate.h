#pragma once
// Told by the map place picker which place the customer picked: its text and
// its coordinates (narrowed to 32-bit floats). The picker closes itself right
// after telling.

#include <QString>

#include "ui/views/WeakDelegate.h"

class SearchMapDelegate : public ui::WeakDelegate {
 public:
  virtual void getLocation(const QString& address, float lat, float lng) = 0;
};
