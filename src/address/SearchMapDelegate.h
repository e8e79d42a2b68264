#pragma once
// What the map place picker hands to its opener: the place's text and its
// latitude and longitude, narrowed to 32-bit floats.

#include <QString>

class SearchMapDelegate {
 public:
  virtual ~SearchMapDelegate() = default;
  virtual void getLocation(const QString& address, float lat, float lng) = 0;
};
