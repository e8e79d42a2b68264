/*
 * Builds the reverse-geocoded pin's title and subtitle once, from its address record.
 */
#include "address/ReGeocodeAnnotation.h"

ReGeocodeAnnotation::ReGeocodeAnnotation(const map::Coordinate& coordinate, const map::ReGeocode& reGeocode)
    : reGeocode(reGeocode), coordinate_(coordinate) {
  updateContent();
}

// Joins the parts with no separators. Only the constructor calls this, so a later change to
// reGeocode leaves title_ and subtitle_ as they were.
void ReGeocodeAnnotation::updateContent() {
  const map::AddressComponent& c = reGeocode.addressComponent;
  title_ = c.province + c.city + c.district + c.township;
  subtitle_ = c.neighborhood + c.building;
}
