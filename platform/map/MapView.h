#pragma once
// The map view: Web Mercator raster tiles (256 points, zoom 3 to 19) from the
// configured URL template, with annotations and their pin views, callouts, a
// compass, a scale bar and the device's own position.
//
// Touch: drag to pan (with a kinetic glide after a flick), wheel and double
// click zoom around the pointer, a tap selects a pin, opens nothing or reports
// a tap on the map, a press held 0.5 s without moving reports a long press,
// a tap on an open callout reports the callout. Timed behaviour (the long
// press, glides and animated moves) runs on base::Clock; animations follow
// ui::Animation's speed (instant at 0).
//
// Only the tiles in view are requested; loads of tiles that left the view are
// cancelled; a tile still loading is drawn from a lower-zoom tile in memory,
// scaled, and a tile that failed as a neutral square until the next change of
// the view tries it again. Tiles drawn at another size than their own (between
// zoom levels, on a high-density screen) are scaled smoothly once per size and
// kept; while the zoom is changing from frame to frame they are scaled without
// smoothing instead.
//
// The pins are painted by the map view itself in one pass over the tiles
// (their views are hidden children that hold the picture and the frame), so
// a thousand pins cost a thousand image draws, not a thousand widgets. Main
// thread only.

#include <QElapsedTimer>
#include <QCache>
#include <QHash>
#include <QMargins>
#include <QPointer>
#include <QSet>

#include <deque>
#include <vector>

#include "map/Annotation.h"
#include "map/AnnotationView.h"
#include "map/MapViewDelegate.h"
#include "ui/views/View.h"

class QGeoPositionInfoSource;
class QGeoPositionInfo;
class QTransform;

namespace base {
class Timer;
}

namespace map {

class TileLoader;
class CompassView;
class ScaleBarView;

struct EdgePadding {
  qreal top = 0;
  qreal left = 0;
  qreal bottom = 0;
  qreal right = 0;
};

class MapView : public ui::View {
  Q_OBJECT
 public:
  enum class UserTrackingMode { None, Follow };

  explicit MapView(const QRectF& frame, QWidget* parent = nullptr);
  ~MapView() override;

  void setDelegate(MapViewDelegate* delegate) { delegate_.reset(delegate); }
  MapViewDelegate* delegate() const { return delegate_.get(); }

  // --- camera
  Coordinate centerCoordinate() const { return center_; }
  void setCenterCoordinate(const Coordinate& center, bool animated = false);
  double zoomLevel() const { return zoom_; }
  void setZoomLevel(double zoom, bool animated = false);
  void setCenterAndZoom(const Coordinate& center, double zoom, bool animated);
  bool isAnimating() const;
  static constexpr double kAnimationDuration = 0.35;

  // --- conversions between the view's points and coordinates
  QPointF convertCoordinate(const Coordinate& coordinate) const;
  Coordinate convertPoint(const QPointF& point) const;

  // --- annotations
  void addAnnotation(const AnnotationPtr& annotation);
  void addAnnotations(const std::vector<AnnotationPtr>& annotations);
  // The user-location marker is never removed this way.
  void removeAnnotation(const AnnotationPtr& annotation);
  void removeAnnotations(const std::vector<AnnotationPtr>& annotations);
  // The annotations on the map, in the order added; the user-location marker
  // (when shown) comes first.
  std::vector<AnnotationPtr> annotations() const;
  // A pin's view, its frame brought up to date with the camera (views are
  // hidden children that the map paints; their frames are set when handed out).
  AnnotationView* viewForAnnotation(const AnnotationPtr& annotation) const;
  AnnotationView* viewForAnnotation(const Annotation* annotation) const;
  AnnotationView* dequeueReusableAnnotationView(const QString& identifier);

  void selectAnnotation(const AnnotationPtr& annotation, bool animated);
  void deselectAnnotation(const AnnotationPtr& annotation, bool animated);
  AnnotationPtr selectedAnnotation() const { return selected_; }
  CalloutView* calloutView() const { return callout_; }
  // The widest a callout grows: the view's width less a margin on each side.
  qreal calloutMaxWidth() const;
  // True when the callout is open (over the selected annotation's view).
  bool isCalloutShown() const;

  // Moves the camera so that every given annotation is in view, inside the padding.
  void showAnnotations(const std::vector<AnnotationPtr>& annotations, bool animated);
  void showAnnotations(const std::vector<AnnotationPtr>& annotations, const EdgePadding& padding, bool animated);

  // --- compass and scale bar
  void setShowsCompass(bool shows);
  bool showsCompass() const;
  QPointF compassOrigin() const;
  void setCompassOrigin(const QPointF& origin);
  QSizeF compassSize() const;
  void setShowsScale(bool shows);
  bool showsScale() const;
  QPointF scaleOrigin() const;
  void setScaleOrigin(const QPointF& origin);
  QSizeF scaleSize() const;
  // The distance the scale bar stands for, in metres, and its label ("200 m", "1 km").
  double scaleMetres() const;
  QString scaleText() const;

  // --- the device's position
  void setShowsUserLocation(bool shows);
  bool showsUserLocation() const { return showsUserLocation_; }
  std::shared_ptr<UserLocation> userLocation() const { return userLocation_; }
  void setUserTrackingMode(UserTrackingMode mode, bool animated);
  UserTrackingMode userTrackingMode() const { return trackingMode_; }
  // A position as the source reports it (also used by tests of the marker).
  void updateUserLocation(const Coordinate& coordinate);

  TileLoader* tileLoader() const { return tiles_; }
  // The tiles the current view needs, at the zoom it draws.
  std::vector<TileKey> visibleTiles() const;
  int tileZoom() const;

  static constexpr double kLongPressDuration = 0.5;
  static constexpr qreal kTapSlop = 10;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct Item {
    AnnotationPtr annotation;
    QPointer<AnnotationView> view;
    double dropStart = -1;  // clock time its drop began; < 0 when standing
    mutable quint64 placed = 0;  // the placement its view's frame was set for
  };
  struct ScaledKey {
    TileKey tile;
    int size;
    friend bool operator==(const ScaledKey& a, const ScaledKey& b) { return a.tile == b.tile && a.size == b.size; }
    friend size_t qHash(const ScaledKey& k, size_t seed = 0) { return qHash(k.tile, seed) ^ size_t(k.size) * 131u; }
  };

  void viewChanged(bool animated = false);
  void layoutAnnotations();
  void layoutCallout();
  AnnotationView* makeView(const AnnotationPtr& annotation);
  void placeView(AnnotationView* view) const;
  QRectF frameOf(const AnnotationView* view) const;
  void recycle(AnnotationView* view);
  Item* itemAt(const QPointF& point);
  Item* itemFor(const Annotation* annotation) const;
  // Takes the items of `annotations` out of the map in one pass, keeping the
  // others in their order; returns their views.
  std::vector<AnnotationView*> takeItems(const QSet<const Annotation*>& annotations);
  void setCamera(const Coordinate& center, double zoom);
  void zoomAround(const QPointF& point, double newZoom, bool animated);
  void stopMotion();
  void startGlide(const QPointF& velocity);
  void glideStep();
  void animationStep();
  void positionUpdated(const QGeoPositionInfo& info);
  // `toDevice` (null: the painter is scaled otherwise) maps the view's points
  // to the device's pixels by the device's ratio.
  bool drawTile(QPainter& p, const TileKey& key, const QRectF& target, int deviceSize, qreal dpr, bool steady,
                const QTransform* toDevice);
  void drawAnnotations(QPainter& p, const QRect& dirty);
  qreal dropOffset(const Item& item, double now) const;
  void startDrop(Item& item);
  void dropStep();
  CalloutView* callout();

  ui::WeakDelegatePtr<MapViewDelegate> delegate_;
  Coordinate center_{30.2795, 120.1360};
  double zoom_ = 15;
  TileLoader* tiles_;

  // The annotations in drawing order (the user location, when shown, first),
  // and each one's item by annotation: adding, finding and removing a pin
  // cost the same with a thousand pins on the map as with one. A deque keeps
  // every item where it is while others are added at either end.
  std::deque<Item> items_;
  QHash<const Annotation*, Item*> itemIndex_;
  QMultiHash<QString, QPointer<AnnotationView>> reusable_;
  AnnotationPtr selected_;
  QPointer<CalloutView> callout_;
  base::Timer* dropTimer_;
  // Tiles scaled to the size they are drawn at (device pixels, square).
  QCache<ScaledKey, QImage> scaled_;
  double paintedScale_ = 0;
  quint64 placement_ = 1;  // counts changes of the camera that move every pin  // the tile scale of the last frame

  CompassView* compass_;
  ScaleBarView* scale_;
  bool compassOriginSet_ = false;
  bool scaleOriginSet_ = false;

  bool showsUserLocation_ = false;
  std::shared_ptr<UserLocation> userLocation_;
  UserTrackingMode trackingMode_ = UserTrackingMode::None;
  QGeoPositionInfoSource* positionSource_ = nullptr;

  // Touch state.
  bool pressed_ = false;
  bool moved_ = false;
  bool longPressed_ = false;
  bool onCallout_ = false;
  QPointer<AnnotationView> dragging_;
  AnnotationPtr pressedAnnotation_;
  QPointF pressPoint_;
  QPointF lastPoint_;
  std::deque<std::pair<double, QPointF>> samples_;  // (clock time, point) of recent moves
  base::Timer* longPressTimer_;

  // Glide and animated camera moves.
  base::Timer* motionTimer_;
  QPointF glideVelocity_;
  double glideLast_ = 0;
  bool animating_ = false;
  double animStart_ = 0;
  double animDuration_ = 0;
  Coordinate animFromCenter_, animToCenter_;
  double animFromZoom_ = 0, animToZoom_ = 0;
};

}  // namespace map
