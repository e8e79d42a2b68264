#pragma once
// What a map view tells its delegate and asks of it. Every operation is optional.

#include "map/Annotation.h"
#include "ui/views/WeakDelegate.h"

namespace map {

class MapView;
class AnnotationView;

class MapViewDelegate : public ui::WeakDelegate {
 public:
  // The view for an annotation (reuse one with MapView::dequeueReusableAnnotationView);
  // null for the map's default view.
  virtual AnnotationView* viewForAnnotation(MapView* mapView, const AnnotationPtr& annotation) { return nullptr; }
  virtual void didSingleTappedAtCoordinate(MapView* mapView, const Coordinate& coordinate) {}
  virtual void didLongPressedAtCoordinate(MapView* mapView, const Coordinate& coordinate) {}
  // A tap on the open callout of a pin (its accessory included).
  virtual void didAnnotationViewCalloutTapped(MapView* mapView, AnnotationView* view) {}
  virtual void didSelectAnnotationView(MapView* mapView, AnnotationView* view) {}
  virtual void didDeselectAnnotationView(MapView* mapView, AnnotationView* view) {}
  virtual void didUpdateUserLocation(MapView* mapView, const UserLocation& location) {}
  virtual void regionDidChange(MapView* mapView, bool animated) {}
};

}  // namespace map
