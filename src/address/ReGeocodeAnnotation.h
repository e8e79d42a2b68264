#pragma once
// The pin of a reverse-geocoded point: title = province, city, district and
// township run together; subtitle = neighbourhood and building.

#include "map/Annotation.h"
#include "map/SearchTypes.h"

class ReGeocodeAnnotation : public map::Annotation {
 public:
  ReGeocodeAnnotation(const map::Coordinate& coordinate, const map::ReGeocode& reGeocode);

  map::Coordinate coordinate() const override { return coordinate_; }
  void setCoordinate(const map::Coordinate& coordinate) override { coordinate_ = coordinate; }
  QString title() const override { return title_; }
  QString subtitle() const override { return subtitle_; }

  map::ReGeocode reGeocode;

 private:
  void updateContent();

  map::Coordinate coordinate_;
  QString title_;
  QString subtitle_;
};
