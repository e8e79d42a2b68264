#pragma once
// What a pin on the map stands for: a coordinate with a title and a subtitle.
// Screens subclass Annotation for their own kinds of places and share them
// with the map by std::shared_ptr; the map tells kinds apart by dynamic cast.

#include <QString>

#include <memory>

#include "map/Coordinate.h"

namespace map {

class Annotation {
 public:
  virtual ~Annotation() = default;
  virtual Coordinate coordinate() const = 0;
  virtual QString title() const { return {}; }
  virtual QString subtitle() const { return {}; }
  // Called when the customer drags the annotation's pin; annotations whose
  // place is fixed ignore it.
  virtual void setCoordinate(const Coordinate&) {}
};

using AnnotationPtr = std::shared_ptr<Annotation>;

// A plain annotation with a settable coordinate, title and subtitle.
class PointAnnotation : public Annotation {
 public:
  PointAnnotation() = default;
  explicit PointAnnotation(const Coordinate& c, const QString& title = {}) : coordinate_(c), title_(title) {}
  Coordinate coordinate() const override { return coordinate_; }
  void setCoordinate(const Coordinate& c) override { coordinate_ = c; }
  QString title() const override { return title_; }
  void setTitle(const QString& title) { title_ = title; }
  QString subtitle() const override { return subtitle_; }
  void setSubtitle(const QString& subtitle) { subtitle_ = subtitle; }

 private:
  Coordinate coordinate_;
  QString title_;
  QString subtitle_;
};

// The map's own marker of the device's position. Each map view has one; it
// stays on the map through removeAllAnnotations() while the position is shown.
class UserLocation : public Annotation {
 public:
  Coordinate coordinate() const override { return coordinate_; }
  QString title() const override { return title_; }
  QString subtitle() const override { return subtitle_; }
  void setTitle(const QString& title) { title_ = title; }
  void setSubtitle(const QString& subtitle) { subtitle_ = subtitle; }
  // True once a position arrived.
  bool isUpdated() const { return updated_; }
  void update(const Coordinate& c) {
    coordinate_ = c;
    updated_ = true;
  }

 private:
  Coordinate coordinate_;
  QString title_ = QStringLiteral("我的位置");
  QString subtitle_;
  bool updated_ = false;
};

}  // namespace map
