/*
 * Builds a full-screen map in viewDidLoad with one pin at lat and lng, titled with address. The
 * event filter keeps the map the size of the view. viewForAnnotation gives that pin a reusable pin
 * view with a callout.
 */
#include "address/GloablShowMapVC.h"

#include <QEvent>

#include "map/AnnotationView.h"
#include "map/MapView.h"
#include "ui/views/Button.h"

GloablShowMapVC::GloablShowMapVC() = default;
GloablShowMapVC::~GloablShowMapVC() = default;

void GloablShowMapVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initView();
}

void GloablShowMapVC::initView() {
  setTitle(strTitle);
  mapView = new map::MapView(view()->bounds(), view());
  mapView->setDelegate(this);
  view()->installEventFilter(this);
  mapView->setShowsCompass(true);
  // The compass goes 12 points left and the scale 12 points right, both at y 72.
  mapView->setCompassOrigin(QPointF(mapView->compassOrigin().x() - 12, 72));
  mapView->setShowsScale(true);
  mapView->setScaleOrigin(QPointF(mapView->scaleOrigin().x() + 12, 72));
  view()->addSubview(mapView);

  annotations.clear();
  // The float fields are widened to double for the map's coordinate.
  auto point = std::make_shared<map::PointAnnotation>(map::Coordinate{double(lat), double(lng)}, address);
  annotations.push_back(point);
  mapView->addAnnotations(annotations);
  mapView->showAnnotations(annotations, map::EdgePadding{20, 20, 20, 80}, true);
  // Set after the fit, so the screen ends at level 15 around the pin.
  mapView->setZoomLevel(kZoomLevel, true);
}

bool GloablShowMapVC::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::Resize && mapView) mapView->setFrame(view()->bounds());
  return ViewController::eventFilter(watched, event);
}

map::AnnotationView* GloablShowMapVC::viewForAnnotation(map::MapView* map, const map::AnnotationPtr& annotation) {
  if (!std::dynamic_pointer_cast<map::PointAnnotation>(annotation)) return nullptr;
  const QString identifier = QString::fromLatin1(kPointReuseIdentifier);
  map::AnnotationView* view = map->dequeueReusableAnnotationView(identifier);
  // A reused view may still carry its old annotation, so the current one is set below.
  if (!view) view = new map::PinAnnotationView(annotation, identifier);
  view->setAnnotation(annotation);
  view->setCanShowCallout(true);
  view->setAnimatesDrop(true);
  view->setDraggable(true);
  view->setRightCalloutAccessoryView(new ui::Button(QRectF(0, 0, 22, 22), nullptr));
  return view;
}
