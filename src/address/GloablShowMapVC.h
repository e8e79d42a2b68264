#pragma once
// The map place viewer: one pin titled with the address, zoomed in on it.
// Storyboard "Other", "gloablShowMapVC". The opener sets strTitle, lat, lng
// and address; the screen sends no request.

#include <QString>

#include <vector>

#include "map/Annotation.h"
#include "map/MapViewDelegate.h"
#include "ui/navigation/ViewController.h"

namespace map {
class MapView;
}

class GloablShowMapVC : public ui::ViewController, public map::MapViewDelegate {
  Q_OBJECT
 public:
  GloablShowMapVC();
  ~GloablShowMapVC() override;

  QString strTitle;
  float lat = 0;
  float lng = 0;
  QString address;

  map::MapView* mapView = nullptr;
  std::vector<map::AnnotationPtr> annotations;

  map::AnnotationView* viewForAnnotation(map::MapView* map, const map::AnnotationPtr& annotation) override;

  static constexpr const char* kPointReuseIdentifier = "pointReuseIndetifier";
  static constexpr double kZoomLevel = 15;

 protected:
  void viewDidLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void initView();
};
