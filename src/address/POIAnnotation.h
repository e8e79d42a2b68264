#pragma once
// The pin of a place found by the keyword search: name, address and position
// are read from the place record each time.

#include "map/Annotation.h"
#include "map/SearchTypes.h"

class POIAnnotation : public map::Annotation {
 public:
  explicit POIAnnotation(const map::POI& poi) : poi(poi) {}

  map::Coordinate coordinate() const override { return poi.location; }
  QString title() const override { return poi.name; }
  QString subtitle() const override { return poi.address; }

  map::POI poi;
};
