#pragma once
// A place as the operations send it: latitude and longitude as the texts
// that go on the wire ("lat" and "lng"), always in this order.

#include <QString>

struct Coordinate {
  QString latitude;
  QString longitude;

  bool operator==(const Coordinate&) const = default;
};
