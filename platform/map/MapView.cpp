/*
 * Draws a zoomable, pannable tile map with pins, a callout bubble, a compass, a scale bar and the
 * device's position, and turns mouse input into pans, glides, taps, long presses, pin drags and
 * zooms. Every camera change goes through setCamera, which clamps the centre and zoom and calls
 * viewChanged; viewChanged requests the visible tiles, invalidates pin placement and schedules a
 * repaint. paintEvent draws each visible tile, falling back to cached lower-zoom or higher-zoom
 * tiles or a placeholder, and then draws the pins itself from hidden child AnnotationViews.
 * Animated moves and glides share motionTimer_, so stopMotion ends either one, and pin drops have
 * their own dropTimer_. items_ holds pins in drawing order, and itemIndex_ maps each annotation to
 * its item, so every change to items_ must update itemIndex_ as well.
 */
#include "map/MapView.h"

#include <QGeoPositionInfoSource>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Dispatch.h"
#include "map/MapServices.h"
#include "map/Positioning.h"
#include "map/TileLoader.h"
#include "ui/views/Animation.h"
#include "ui/views/Font.h"
#include "ui/views/Style.h"

namespace map {

// A round compass with its needle pointing north (the map is never rotated).
class CompassView : public ui::View {
 public:
  explicit CompassView(QWidget* parent) : ui::View(parent) {
    resize(36, 36);
    // Mouse events pass through to the map underneath, so the compass never takes a press.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  // A disc of radius 17 around (18, 18), with a red north triangle and a grey south triangle that
  // share the base line y = 18, and a small white hub on top.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(18, 18);
    p.setPen(QPen(QColor(0, 0, 0, 35), 1));
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawEllipse(c, 17, 17);
    QPainterPath north;
    north.moveTo(18, 5);
    north.lineTo(23, 18);
    north.lineTo(13, 18);
    north.closeSubpath();
    QPainterPath south;
    south.moveTo(18, 31);
    south.lineTo(23, 18);
    south.lineTo(13, 18);
    south.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 57, 70));
    p.drawPath(north);
    p.setBrush(QColor(150, 156, 166));
    p.drawPath(south);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 2, 2);
  }
};

// The scale bar: a bar standing for a round distance, labelled in m or km.
class ScaleBarView : public ui::View {
 public:
  explicit ScaleBarView(MapView* map) : ui::View(map), map_(map) {
    // Transparent to the mouse, like the compass; the bar and its label fit inside 100 × 24
    // points.
    resize(100, 24);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // The longest the bar may be, in points; the distance it shows is the largest 1, 2 or 5 times a
  // power of ten that fits in this length.
  static constexpr qreal kMaxLength = 80;

  double metres() const {
    // Worked example: at 3.2 m per point the target is 256 m, power is 100, 100 and 200 fit but
    // 500 does not, so the bar shows 200 m.
    const double mpp = Projection::metresPerPoint(map_->centerCoordinate().latitude, map_->zoomLevel());
    const double target = mpp * kMaxLength;
    const double power = std::pow(10.0, std::floor(std::log10(target)));
    double nice = power;
    for (double step : {1.0, 2.0, 5.0})
      if (step * power <= target) nice = step * power;
    return nice;
  }
  qreal length() const {
    // Converts the round distance back to points, so the result is at most kMaxLength; in the
    // example above, 200 / 3.2 = 62.5 points.
    return metres() / Projection::metresPerPoint(map_->centerCoordinate().latitude, map_->zoomLevel());
  }
  QString text() const {
    const double m = metres();
    // 2000 m reads "2 km" and 500 m reads "500 m"; QString::arg prints the division's result with
    // no trailing ".0".
    return m >= 1000 ? QStringLiteral("%1 km").arg(m / 1000) : QStringLiteral("%1 m").arg(m);
  }

 protected:
  // Both the bar and the label are drawn twice: first a wide, nearly white stroke as a halo, then
  // the dark line or fill, so they stay readable over any tile.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal len = length();
    QPainterPath path;
    // A U shape: ticks from y 15 to 21 at both ends, joined along the bottom, with its width equal
    // to length().
    path.moveTo(1.5, 15);
    path.lineTo(1.5, 21);
    path.lineTo(1.5 + len, 21);
    path.lineTo(1.5 + len, 15);
    p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(QColor(70, 70, 70), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    QFont font = ui::Font::mediumSystem(ui::type::kFine);
    QPainterPath label;
    label.addText(2, 11, font, text());
    p.setPen(QPen(QColor(255, 255, 255, 230), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(label);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    p.drawPath(label);
  }

 private:
  MapView* map_;
};

namespace {

// A glide's speed is multiplied by exp(−dt / τ) each step, so the whole distance travelled is
// velocity × τ.
constexpr double kGlideTau = 0.325;  // seconds for the glide's speed to fall to 1/e
// The step interval shared by the camera animation, the glide and the pin drops, about 60 steps
// per second.
constexpr double kFrame = 1.0 / 60;
// Seconds a pin takes to fall at animation speed 1; higher speeds divide this.
constexpr double kDropDuration = 0.3;
// The smallest gap kept between the callout and the view's left and right edges, when the callout
// fits.
constexpr qreal kCalloutMargin = 8;
// Scaled tiles kept, in device pixels: a few times what a screen shows.
constexpr int kScaledPixels = 8 * 1024 * 1024;
// Fills the view behind everything, every tile that has no image yet, and the area under a
// zoom-out fallback.
const QColor kPlaceholder(238, 236, 231);
// The reuse identifier of the pins the map makes when its delegate makes none.
const QString kDefaultPinIdentifier = QStringLiteral("defaultPin");

// Clamps a zoom level into the range the Projection supports.
double clampZoom(double zoom) { return std::clamp(zoom, Projection::kMinZoom, Projection::kMaxZoom); }

}  // namespace

// The compass and scale bar are children made here, and the callout is made in the body;
// resizeEvent(nullptr) places the compass and scale bar for the first frame, before any real
// resize arrives.
MapView::MapView(const QRectF& frame, QWidget* parent)
    : ui::View(frame, parent),
      tiles_(new TileLoader(this)),
      dropTimer_(new base::Timer(this)),
      scaled_(kScaledPixels),
      compass_(new CompassView(this)),
      scale_(new ScaleBarView(this)),
      longPressTimer_(new base::Timer(this)),
      motionTimer_(new base::Timer(this)) {
  setBackgroundColor(kPlaceholder);
  // Tells Qt that paintEvent paints the view itself, so Qt does not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  callout();
  compass_->hide();
  scale_->hide();
  tiles_->setUrlTemplate(Services::shared().tileUrlTemplate());
  // Both a loaded tile and a failed one trigger a repaint, so the fallback or placeholder is
  // redrawn either way.
  connect(tiles_, &TileLoader::tileLoaded, this, [this] { update(); });
  connect(tiles_, &TileLoader::tileFailed, this, [this] { update(); });
  resizeEvent(nullptr);
  viewChanged();
}

MapView::~MapView() {
  // Ends position updates started by setShowsUserLocation before the view goes away.
  if (positionSource_) positionSource_->stopUpdates();
}

CalloutView* MapView::callout() {
  // Made again if someone deleted the one handed out by calloutView().
  if (!callout_) {
    callout_ = new CalloutView(this);
    // Presses over the callout reach the map, which tests the callout's geometry itself in
    // mousePressEvent.
    callout_->setAttribute(Qt::WA_TransparentForMouseEvents);
    callout_->hide();
  }
  return callout_;
}

// --- camera -------------------------------------------------------------

void MapView::setCamera(const Coordinate& center, double zoom) {
  // The latitude is clamped and the longitude wrapped, so center_ always stays within the
  // projection's range; every camera change ends in viewChanged.
  center_ = {Projection::clampLatitude(center.latitude), Projection::wrapLongitude(center.longitude)};
  zoom_ = clampZoom(zoom);
  viewChanged();
}

void MapView::setCenterCoordinate(const Coordinate& center, bool animated) {
  // While an animation runs, the new centre keeps the zoom that the animation is heading for, not
  // the zoom of the current frame, so the zoom still in progress is not lost.
  setCenterAndZoom(center, animating_ ? animToZoom_ : zoom_, animated);
}

void MapView::setZoomLevel(double zoom, bool animated) {
  // Likewise, a new zoom keeps the centre that the running animation is heading for.
  setCenterAndZoom(animating_ ? animToCenter_ : center_, zoom, animated);
}

void MapView::setCenterAndZoom(const Coordinate& center, double zoom, bool animated) {
  // A glide or animation still running is cut off with no regionDidChange of its own; only the new
  // move reports one.
  stopMotion();
  if (!animated || ui::Animation::speed() <= 0) {
    setCamera(center, zoom);
    if (delegate_) delegate_->regionDidChange(this, false);
    return;
  }
  animating_ = true;
  animFromCenter_ = center_;
  animToCenter_ = {Projection::clampLatitude(center.latitude), Projection::wrapLongitude(center.longitude)};
  animFromZoom_ = zoom_;
  animToZoom_ = clampZoom(zoom);
  animStart_ = base::Clock::current().now();
  // Scaled by the animation speed, so speed 2 halves the duration.
  animDuration_ = kAnimationDuration / ui::Animation::speed();
  motionTimer_->start(kFrame, true, [this] { animationStep(); });
}

// Also true during a glide, because the glide runs on the same timer.
bool MapView::isAnimating() const { return animating_ || motionTimer_->isActive(); }

void MapView::animationStep() {
  const double t = std::clamp((base::Clock::current().now() - animStart_) / animDuration_, 0.0, 1.0);
  // Cubic ease-out: at t = 0.5 the camera has covered 1 − 0.5³ = 0.875 of the way.
  const double e = 1 - std::pow(1 - t, 3);
  double dLng = animToCenter_.longitude - animFromCenter_.longitude;
  // The longitude takes the shorter way round: from 170 to −170, dLng is −340 + 360 = 20, so the
  // camera crosses the antimeridian, and setCamera wraps the result.
  if (dLng > 180) dLng -= 360;
  if (dLng < -180) dLng += 360;
  setCamera({animFromCenter_.latitude + (animToCenter_.latitude - animFromCenter_.latitude) * e,
             animFromCenter_.longitude + dLng * e},
            animFromZoom_ + (animToZoom_ - animFromZoom_) * e);
  if (t >= 1) {
    motionTimer_->stop();
    animating_ = false;
    // The last frame snaps exactly onto the target, so no rounding residue remains, and only then
    // is the move reported as animated.
    setCamera(animToCenter_, animToZoom_);
    if (delegate_) delegate_->regionDidChange(this, true);
  }
}

void MapView::stopMotion() {
  motionTimer_->stop();
  animating_ = false;
  // Only the motion stops; the camera stays where it is and nothing is reported.
  glideVelocity_ = {};
}

// velocity is in points per second, as measured by mouseReleaseEvent.
void MapView::startGlide(const QPointF& velocity) {
  if (ui::Animation::speed() <= 0) {
    // With animations off, the camera jumps straight to where the glide would have ended, velocity
    // × τ away; for example, 1000 pt/s moves it 325 points. The velocity is subtracted because the
    // map's content follows the finger, so the centre moves the opposite way.
    const QPointF world = Projection::toWorld(center_, zoom_) - velocity * kGlideTau;
    setCamera(Projection::fromWorld(world, zoom_), zoom_);
    if (delegate_) delegate_->regionDidChange(this, false);
    return;
  }
  glideVelocity_ = velocity;
  glideLast_ = base::Clock::current().now();
  motionTimer_->start(kFrame, true, [this] { glideStep(); });
}

void MapView::glideStep() {
  const double now = base::Clock::current().now();
  // Elapsed time is never negative, and it is scaled by the animation speed, so a faster speed
  // also decays the glide faster.
  const double dt = std::max(0.0, now - glideLast_) * ui::Animation::speed();
  glideLast_ = now;
  const QPointF world = Projection::toWorld(center_, zoom_) - glideVelocity_ * dt;
  glideVelocity_ *= std::exp(-dt / kGlideTau);
  setCamera(Projection::fromWorld(world, zoom_), zoom_);
  // Stops below 15 pt/s; a flick at 1000 pt/s therefore glides for about τ × ln(1000 / 15) ≈ 1.4
  // seconds.
  if (std::hypot(glideVelocity_.x(), glideVelocity_.y()) < 15) {
    motionTimer_->stop();
    glideVelocity_ = {};
    if (delegate_) delegate_->regionDidChange(this, true);
  }
}

// Zooms while keeping the coordinate under point fixed on screen: the new centre lies the same
// screen offset away from that coordinate's world point at the new zoom.
void MapView::zoomAround(const QPointF& point, double newZoom, bool animated) {
  newZoom = clampZoom(newZoom);
  const Coordinate under = convertPoint(point);
  const QPointF offset = point - QPointF(width() / 2.0, height() / 2.0);
  const Coordinate center = Projection::fromWorld(Projection::toWorld(under, newZoom) - offset, newZoom);
  setCenterAndZoom(center, newZoom, animated);
}

// --- conversions ----------------------------------------------------------

QPointF MapView::convertCoordinate(const Coordinate& coordinate) const {
  // Converts a coordinate to view points relative to the camera centre, in the current zoom's
  // world pixels.
  const double size = Projection::worldSize(zoom_);
  const QPointF c = Projection::toWorld(center_, zoom_);
  const QPointF p = Projection::toWorld(coordinate, zoom_);
  double dx = p.x() - c.x();
  // The copy of the world nearest to the centre (across the antimeridian).
  if (dx > size / 2) dx -= size;
  if (dx < -size / 2) dx += size;
  return {width() / 2.0 + dx, height() / 2.0 + p.y() - c.y()};
}

// The inverse of convertCoordinate: the view point is offset from the view centre into world
// pixels, then turned back into a coordinate.
Coordinate MapView::convertPoint(const QPointF& point) const {
  const QPointF c = Projection::toWorld(center_, zoom_);
  return Projection::fromWorld(c + point - QPointF(width() / 2.0, height() / 2.0), zoom_);
}

// --- tiles -----------------------------------------------------------------

int MapView::tileZoom() const {
  // The nearest whole zoom level, so 3.4 gives 3 and 3.5 gives 4; tiles are therefore drawn at
  // between about 0.71 and 1.41 times their own size.
  return int(std::clamp(std::floor(zoom_ + 0.5), Projection::kMinZoom, Projection::kMaxZoom));
}

std::vector<TileKey> MapView::visibleTiles() const {
  std::vector<TileKey> out;
  const int z = tileZoom();
  const double scale = std::exp2(zoom_ - z);
  // The view's top-left corner in world pixels at tile zoom z, found by scaling the half-view back
  // down to that zoom.
  const QPointF topLeft = Projection::toWorld(center_, z) - QPointF(width() / 2.0, height() / 2.0) / scale;
  const int n = 1 << z;
  const double ts = Projection::kTileSize;
  const int x0 = int(std::floor(topLeft.x() / ts));
  // The 1e-6 keeps a right edge that falls exactly on a tile boundary from adding one more column.
  const int x1 = int(std::floor((topLeft.x() + width() / scale - 1e-6) / ts));
  // Rows are clamped to the world, which does not repeat vertically; columns are not, and each one
  // is wrapped below, so for n = 4 column −1 becomes 3.
  const int y0 = std::max(0, int(std::floor(topLeft.y() / ts)));
  const int y1 = std::min(n - 1, int(std::floor((topLeft.y() + height() / scale - 1e-6) / ts)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.push_back({z, ((x % n) + n) % n, y});
  return out;
}

void MapView::viewChanged(bool) {
  // Picks up a tile template set in Services after the view was made.
  if (tiles_->urlTemplate() != Services::shared().tileUrlTemplate())
    tiles_->setUrlTemplate(Services::shared().tileUrlTemplate());
  // Tiles are requested only while the view is shown and has a size; showEvent and resizeEvent
  // call this again.
  if (isVisible() && width() > 0 && height() > 0) {
    const std::vector<TileKey> keys = visibleTiles();
    tiles_->request(QSet<TileKey>(keys.begin(), keys.end()));
  }
  layoutAnnotations();
  scale_->update();
  update();
}

// Draws the best picture of one tile that is in memory and returns whether anything was drawn. It
// tries, in order, the tile itself (unscaled or scaled), an ancestor up to six levels up, and then
// its four children. When it returns false, the caller draws the placeholder.
bool MapView::drawTile(QPainter& p, const TileKey& key, const QRectF& target, int deviceSize, qreal dpr,
                       bool steady, const QTransform* toDevice) {
  // An image of the tile's size in device pixels: copied pixel for pixel onto
  // the device where the painter maps points to its pixels by the ratio alone.
  auto place = [&](const QImage& image) {
    if (toDevice) {
      const QTransform world = p.worldTransform();
      // The painter temporarily maps straight to device pixels, so the image is copied unscaled at
      // a rounded device position; the original transform is restored right after.
      p.setWorldTransform(toDevice->inverted() * world);
      p.drawImage(toDevice->map(target.topLeft()).toPoint(), image);
      p.setWorldTransform(world);
    } else {
      p.drawImage(QRectF(target.topLeft(), QSizeF(image.size()) / dpr), image);
    }
  };
  if (const QImage* image = tiles_->cached(key)) {
    // The cached image already has the device size, so no scaling is needed.
    if (deviceSize == image->width() && deviceSize == image->height()) {
      place(*image);
      return true;
    }
    // At another size than its own: from the scaled copy, made smoothly once
    // per size while the scale holds; scaled plainly while it changes.
    const ScaledKey scaledKey{key, deviceSize};
    const QImage* scaled = scaled_.object(scaledKey);
    if (!scaled && steady) {
      auto* copy = new QImage(image->scaled(deviceSize, deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      scaled = copy;
      // The cost is the copy's pixel count, for example 384² = 147456. QCache deletes an object it
      // refuses, so the pointer is dropped and the plain draw below is used instead.
      if (!scaled_.insert(scaledKey, copy, deviceSize * deviceSize)) scaled = nullptr;
    }
    if (scaled) {
      place(*scaled);
    } else {
      // A plain, unsmoothed scale of the original, drawn while the zoom is still changing or when
      // no copy could be kept.
      p.drawImage(QRectF(target.topLeft(), QSizeF(deviceSize, deviceSize) / dpr), *image);
    }
    return true;
  }
  // A lower-zoom tile in memory, its quarter (or smaller part) scaled up.
  for (int d = 1; d <= 6 && key.z - d >= 0; ++d) {
    // An ancestor d levels up holds this tile in one cell of a 2^d × 2^d grid. For example, tile
    // (5, 13, 6) with d = 1 has parent (4, 6, 3), and 13 & 1 = 1 and 6 & 1 = 0 select the
    // top-right quarter.
    const TileKey parent{key.z - d, key.x >> d, key.y >> d};
    if (const QImage* image = tiles_->cached(parent)) {
      const double part = Projection::kTileSize / double(1 << d);
      const QRectF source((key.x & ((1 << d) - 1)) * part, (key.y & ((1 << d) - 1)) * part, part, part);
      p.drawImage(target, *image, source);
      return true;
    }
  }
  // The four tiles of the next zoom, when zooming out over them.
  if (key.z + 1 <= Projection::kMaxZoom) {
    bool any = false;
    for (int i = 0; i < 4; ++i) {
      // i runs 0..3 over the children's (column, row) offsets (0,0), (1,0), (0,1) and (1,1), each
      // drawn into the matching quarter of target.
      const TileKey child{key.z + 1, key.x * 2 + (i & 1), key.y * 2 + (i >> 1)};
      if (const QImage* image = tiles_->cached(child)) {
        const QRectF quarter(target.x() + (i & 1) * target.width() / 2, target.y() + (i >> 1) * target.height() / 2,
                             target.width() / 2, target.height() / 2);
        // The placeholder is filled once, before the first child, so quarters with no child image
        // never show what was there before.
        if (!any) p.fillRect(target, kPlaceholder);
        any = true;
        p.drawImage(quarter, *image);
      }
    }
    if (any) return true;
  }
  return false;
}

void MapView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // The device's pixels per point as the painter reaches them: the screen's
  // ratio on the screen, the image's when the view is rendered into one. Where
  // the painter only scales and moves, tiles are copied pixel for pixel.
  const QTransform toDevice = p.deviceTransform();
  // Pixel-for-pixel copying needs a painter that only moves and scales, by the same positive
  // factor on both axes.
  const bool pixelForPixel = toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 &&
                             qFuzzyCompare(toDevice.m11(), toDevice.m22());
  const qreal dpr = pixelForPixel ? toDevice.m11() : p.device() ? p.device()->devicePixelRatio() : 1.0;
  const int z = tileZoom();
  const double scale = std::exp2(zoom_ - z);
  const double ts = Projection::kTileSize;
  // Every tile is drawn as a square of whole device pixels, placed on whole
  // device pixels; neighbours overlap by at most one pixel, never leave a gap.
  const int deviceSize = int(std::ceil(ts * scale * dpr - 1e-6));
  // Smooth copies only for a scale that held since the last frame; while the
  // zoom moves, each frame draws plainly and the frame after it settles
  // makes them.
  const bool steady = scale == paintedScale_;
  if (!steady) {
    // Copies made for the old size are useless at the new one, so they are dropped.
    scaled_.clear();
    paintedScale_ = scale;
    // One more repaint is queued so the next frame, at an unchanged scale, counts as steady and
    // makes the smooth copies; it is skipped when the device size equals the tile size in points.
    if (deviceSize != int(ts)) QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
  }
  const QPointF topLeft = Projection::toWorld(center_, z) - QPointF(width() / 2.0, height() / 2.0) / scale;
  const int n = 1 << z;
  // The whole view when there is no event to take a dirty rectangle from.
  const QRect dirty = event ? event->rect() : rect();
  for (const TileKey& key : visibleTiles()) {
    // The tile's column as drawn (unwrapped), found from the view's left edge.
    int x = int(std::floor(topLeft.x() / ts));
    while (((x % n) + n) % n != key.x) ++x;
    // The tile's edge is floored to a whole device pixel and then given back in points: with dpr
    // 2, an edge at 10.3 points is 20.6 pixels, which becomes 20, or 10.0 points.
    const double left = std::floor((x * ts - topLeft.x()) * scale * dpr) / dpr;
    const double top = std::floor((key.y * ts - topLeft.y()) * scale * dpr) / dpr;
    const QRectF target(left, top, deviceSize / dpr, deviceSize / dpr);
    // Tiles outside the area being repainted are skipped.
    if (!target.intersects(dirty)) continue;
    if (!drawTile(p, key, target, deviceSize, dpr, steady, pixelForPixel ? &toDevice : nullptr)) {
      // A neutral square with a faint grid until the tile arrives.
      p.fillRect(target, kPlaceholder);
      p.setPen(QPen(QColor(226, 223, 216), 1));
      for (int i = 1; i < 4; ++i) {
        p.drawLine(QPointF(target.left() + target.width() * i / 4, target.top()),
                   QPointF(target.left() + target.width() * i / 4, target.bottom()));
        p.drawLine(QPointF(target.left(), target.top() + target.height() * i / 4),
                   QPointF(target.right(), target.top() + target.height() * i / 4));
      }
    }
  }
  // Pins are drawn after all tiles, so they always sit above the map.
  drawAnnotations(p, dirty);
}

qreal MapView::dropOffset(const Item& item, double now) const {
  // Zero for a pin that is not dropping or has no view.
  if (item.dropStart < 0 || !item.view) return 0;
  const double duration = ui::Animation::speed() > 0 ? kDropDuration / ui::Animation::speed() : 0;
  const double t = duration > 0 ? std::clamp((now - item.dropStart) / duration, 0.0, 1.0) : 1.0;
  // Quadratic ease-in-out: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
  const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
  // At the start, the pin is lifted by its frame's bottom plus 20 points, so it begins 20 points
  // above the view's top edge and falls to its place.
  return -(frameOf(item.view).bottom() + 20) * (1 - eased);
}

void MapView::drawAnnotations(QPainter& p, const QRect& dirty) {
  const double now = base::Clock::current().now();
  // Pins are drawn in the device's own pixels: each picture is made once at the
  // size it is drawn and copied unscaled onto whole pixels, with no scaling or
  // filtering per pin. Only a rotated or sheared painter takes the general path.
  const QTransform toDevice = p.deviceTransform();
  const bool axisAligned = toDevice.type() <= QTransform::TxScale;
  p.save();
  if (axisAligned) {
    // The painter now maps straight to device pixels, so each picture is drawn with no scaling.
    p.setWorldTransform(toDevice.inverted() * p.worldTransform());
  } else {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
  }
  // Neighbouring pins mostly show the same picture at the same size.
  qint64 lastSource = 0;
  QSize lastSize;
  QImage picture;
  const Item* selectedItem = nullptr;
  auto drawOne = [&](const Item& item) {
    const AnnotationView* view = item.view.data();
    if (!view || view->image().isNull()) return;
    QRectF frame = frameOf(view);
    // The drop offset is rounded, so a falling pin still lands on whole points.
    if (item.dropStart >= 0) frame.translate(0, std::round(dropOffset(item, now)));
    if (!frame.intersects(dirty)) return;
    if (!axisAligned) {
      view->draw(p, frame);
      return;
    }
    const QRectF device = toDevice.mapRect(frame);
    // The picture is made at the frame's size in device pixels, rounded, so copying it needs no
    // scaling.
    const QSize size(int(std::lround(device.width())), int(std::lround(device.height())));
    const qint64 source = view->image().pixels().cacheKey();
    if (source != lastSource || size != lastSize) {
      picture = view->picture(size);
      lastSource = source;
      lastSize = size;
    }
    if (!picture.isNull()) p.drawImage(QPoint(int(std::lround(device.x())), int(std::lround(device.y()))), picture);
  };
  // Drawn in items_ order, so the user location, which is kept first, lies under every pin.
  for (const Item& item : items_) {
    if (selected_ && item.annotation == selected_) {
      selectedItem = &item;
      continue;
    }
    drawOne(item);
  }
  // The selected pin stands above the others.
  if (selectedItem) drawOne(*selectedItem);
  // Gives the caller back its transform and render hints.
  p.restore();
}

void MapView::startDrop(Item& item) {
  // Only views that animate their drop fall, and none do while animations are off; the drop then
  // never starts, so the pin appears at once.
  if (!item.view || !item.view->animatesDrop() || ui::Animation::speed() <= 0) return;
  item.dropStart = base::Clock::current().now();
  // A single timer serves all pins that are falling, however many were added.
  if (!dropTimer_->isActive()) dropTimer_->start(kFrame, true, [this] { dropStep(); });
}

void MapView::dropStep() {
  const double now = base::Clock::current().now();
  const double duration = ui::Animation::speed() > 0 ? kDropDuration / ui::Animation::speed() : 0;
  bool dropping = false;
  for (Item& item : items_) {
    if (item.dropStart < 0) continue;
    // A finished pin's dropStart goes back to −1, which dropOffset and drawAnnotations read as
    // "not dropping".
    if (now - item.dropStart >= duration) {
      item.dropStart = -1;
    } else {
      dropping = true;
    }
  }
  // The timer stops once no pin is still falling; each step repaints.
  if (!dropping) dropTimer_->stop();
  update();
}

void MapView::showEvent(QShowEvent* event) {
  ui::View::showEvent(event);
  // Tiles are not requested while the map is hidden, so showing it requests them.
  viewChanged();
}

void MapView::resizeEvent(QResizeEvent* event) {
  if (event) ui::View::resizeEvent(event);
  // The compass keeps to 10 points from the top-right corner and the scale bar to (10, 10) until a
  // caller places them; after that, resizing leaves them where they were put.
  if (!compassOriginSet_) compass_->move(int(width() - compass_->width() - 10), 10);
  if (!scaleOriginSet_) scale_->move(10, 10);
  viewChanged();
}

// --- compass and scale ------------------------------------------------------

void MapView::setShowsCompass(bool shows) { compass_->setHidden(!shows); }
bool MapView::showsCompass() const { return !compass_->isHidden(); }
QPointF MapView::compassOrigin() const { return compass_->pos(); }
void MapView::setCompassOrigin(const QPointF& origin) {
  // The flag stops resizeEvent from moving the compass back.
  compassOriginSet_ = true;
  compass_->move(origin.toPoint());
}
QSizeF MapView::compassSize() const { return compass_->size(); }
void MapView::setShowsScale(bool shows) { scale_->setHidden(!shows); }
bool MapView::showsScale() const { return !scale_->isHidden(); }
QPointF MapView::scaleOrigin() const { return scale_->pos(); }
void MapView::setScaleOrigin(const QPointF& origin) {
  scaleOriginSet_ = true;
  scale_->move(origin.toPoint());
}
QSizeF MapView::scaleSize() const { return scale_->size(); }
double MapView::scaleMetres() const { return scale_->metres(); }
QString MapView::scaleText() const { return scale_->text(); }

// --- annotations --------------------------------------------------------------

MapView::Item* MapView::itemFor(const Annotation* annotation) const {
  // A null annotation, or one the map does not hold, gives null.
  return annotation ? itemIndex_.value(annotation, nullptr) : nullptr;
}

std::vector<AnnotationView*> MapView::takeItems(const QSet<const Annotation*>& annotations) {
  std::vector<AnnotationView*> views;
  if (annotations.isEmpty()) return views;
  // A stable partition keeps the remaining items in their order, so drawing and hit testing stay
  // the same, and moves the leaving ones to the end.
  const auto kept = std::stable_partition(items_.begin(), items_.end(), [&](const Item& item) {
    return !annotations.contains(item.annotation.get());
  });
  // A leaving item's view may be null; recycle ignores null.
  for (auto it = kept; it != items_.end(); ++it) views.push_back(it->view);
  items_.erase(kept, items_.end());
  // The items kept may have moved.
  itemIndex_.clear();
  itemIndex_.reserve(qsizetype(items_.size()));
  // Every remaining item's address is indexed again after the partition.
  for (Item& item : items_) itemIndex_.insert(item.annotation.get(), &item);
  return views;
}

AnnotationView* MapView::viewForAnnotation(const AnnotationPtr& annotation) const {
  return viewForAnnotation(annotation.get());
}

AnnotationView* MapView::viewForAnnotation(const Annotation* annotation) const {
  const Item* item = itemFor(annotation);
  if (!item) return nullptr;
  // The view is moved only when the layout has changed since it was last placed, so views that are
  // never asked for are never moved.
  if (item->view && item->placed != placement_) {
    placeView(item->view);
    item->placed = placement_;
  }
  return item->view;
}

AnnotationView* MapView::dequeueReusableAnnotationView(const QString& identifier) {
  // Pool entries whose view was deleted in the meantime come back as null and are dropped until a
  // live one is found or none is left.
  while (reusable_.contains(identifier)) {
    QPointer<AnnotationView> view = reusable_.take(identifier);
    if (view) return view;
  }
  return nullptr;
}

std::vector<AnnotationPtr> MapView::annotations() const {
  // In drawing order, including the user location while it is shown.
  std::vector<AnnotationPtr> out;
  out.reserve(items_.size());
  for (const Item& item : items_) out.push_back(item.annotation);
  return out;
}

AnnotationView* MapView::makeView(const AnnotationPtr& annotation) {
  // The delegate is asked first; the map makes a view only when the delegate returns none.
  AnnotationView* view = delegate_ ? delegate_->viewForAnnotation(this, annotation) : nullptr;
  if (!view) {
    if (annotation == userLocation_) {
      view = new UserLocationView(annotation, this);
    } else {
      // Made without a parent, so that it is never shown only to be hidden.
      auto* pin = new PinAnnotationView(annotation, kDefaultPinIdentifier);
      pin->setCanShowCallout(true);
      view = pin;
    }
  }
  // A hidden child: the map paints it and finds it by its frame.
  if (view->parentWidget() != this) view->setParent(this);
  // Kept hidden, since the map paints the view's picture itself.
  view->hide();
  view->setAnnotation(annotation);
  view->setSelected(false);
  // Presses on the pin reach the map, which hit-tests pins by their frames in itemAt.
  view->setAttribute(Qt::WA_TransparentForMouseEvents);
  placeView(view);
  return view;
}

QRectF MapView::frameOf(const AnnotationView* view) const {
  if (!view || !view->annotation()) return {};
  // The annotation's point on screen plus the view's centre offset gives the view's centre.
  const QPointF at = convertCoordinate(view->annotation()->coordinate()) + view->centerOffset();
  // The origin is rounded to whole points; for example, a centre at (100.4, 50) with a 20 × 30
  // view gives (90, 35).
  return QRectF(double(std::lround(at.x() - view->width() / 2.0)), double(std::lround(at.y() - view->height() / 2.0)),
                view->width(), view->height());
}

void MapView::placeView(AnnotationView* view) const {
  if (!view || !view->annotation()) return;
  // Moving the hidden widget keeps view->frame() in line with where the pin is painted;
  // layoutCallout reads that frame.
  view->move(frameOf(view).topLeft().toPoint());
}

void MapView::addAnnotation(const AnnotationPtr& annotation) {
  // Null annotations, and ones the map already holds, are ignored.
  if (!annotation || itemFor(annotation.get())) return;
  items_.push_back({annotation, nullptr});
  itemIndex_.insert(annotation.get(), &items_.back());
  AnnotationView* view = makeView(annotation);
  // Found again: the delegate that made the view may have changed the map.
  if (Item* item = itemFor(annotation.get())) {
    item->view = view;
    // Starts the fall for views that animate their drop.
    startDrop(*item);
  }
  update();
}

void MapView::addAnnotations(const std::vector<AnnotationPtr>& annotations) {
  for (const AnnotationPtr& annotation : annotations) addAnnotation(annotation);
}

void MapView::recycle(AnnotationView* view) {
  if (!view) return;
  // The view is cleared of its annotation and selection before it is pooled or deleted.
  view->hide();
  view->setSelected(false);
  view->setAnnotation(nullptr);
  // The map's own pins are made afresh, never taken back from the pool.
  if (view->reuseIdentifier().isEmpty() || view->reuseIdentifier() == kDefaultPinIdentifier ||
      dynamic_cast<UserLocationView*>(view)) {
    view->deleteLater();
    return;
  }
  // Kept for dequeueReusableAnnotationView under the view's own identifier.
  reusable_.insert(view->reuseIdentifier(), view);
}

void MapView::removeAnnotation(const AnnotationPtr& annotation) { removeAnnotations({annotation}); }

void MapView::removeAnnotations(const std::vector<AnnotationPtr>& annotations) {
  // In one pass over the map's items, however many go.
  if (selected_ && selected_ != userLocation_ &&
      std::find(annotations.begin(), annotations.end(), selected_) != annotations.end())
    deselectAnnotation(selected_, false);
  QSet<const Annotation*> leaving;
  leaving.reserve(qsizetype(annotations.size()));
  for (const AnnotationPtr& annotation : annotations)
    if (annotation && annotation != userLocation_ && itemFor(annotation.get())) leaving.insert(annotation.get());
  for (AnnotationView* view : takeItems(leaving)) recycle(view);
  update();
}

void MapView::layoutAnnotations() {
  // The views' frames are brought up to date when they are handed out; the
  // paint and the hit test work from where the pins stand now.
  ++placement_;
  layoutCallout();
}

void MapView::layoutCallout() {
  // Only a callout that is shown for a selected pin is moved.
  if (!callout_ || callout_->isHidden() || !selected_) return;
  AnnotationView* view = viewForAnnotation(selected_);
  if (!view) return;
  // Over where the pin stands (also while it is still dropping there).
  // Centred over the pin, moved aside as far as needed to stay on the screen;
  // its arrow still points at the pin.
  const QRectF frame = view->frame();
  const double w = callout_->width();
  double left = frame.center().x() - w / 2.0;
  // The callout is clamped only when it fits between the margins. For example, in a 320-point view
  // with a 200-point callout over a pin at x = 30, left is −70, which becomes 8.
  if (w + 2 * kCalloutMargin <= width()) left = std::clamp(left, kCalloutMargin, width() - kCalloutMargin - w);
  left = std::round(left);
  const double arrowRoom = std::min(18.0, w / 2.0);
  // The arrow points at the pin, staying at least arrowRoom from the callout's ends; in the
  // example, 30 − 8 = 22.
  callout_->setArrowX(std::clamp(frame.center().x() - left, arrowRoom, w - arrowRoom));
  // The callout's bottom overlaps the pin's top by 2 points.
  callout_->move(int(left), int(std::lround(frame.top() - callout_->height() + 2)));
}

// Never less than 1, even in a view narrower than the margins.
qreal MapView::calloutMaxWidth() const { return std::max<qreal>(1, width() - 2 * kCalloutMargin); }

bool MapView::isCalloutShown() const { return selected_ && callout_ && !callout_->isHidden(); }

void MapView::selectAnnotation(const AnnotationPtr& annotation, bool animated) {
  Item* item = annotation ? itemFor(annotation.get()) : nullptr;
  // An unknown annotation, or one whose item has no view, cannot be selected.
  if (!item || !item->view) return;
  if (selected_ && selected_ != annotation) deselectAnnotation(selected_, animated);
  selected_ = annotation;
  AnnotationView* view = viewForAnnotation(annotation);
  view->setSelected(true);
  CalloutView* bubble = callout();
  // A pin whose view allows a callout and whose title is not empty shows the bubble; otherwise the
  // bubble hides, though the pin stays selected.
  if (view->canShowCallout() && !annotation->title().isEmpty()) {
    bubble->setContent(annotation->title(), annotation->subtitle(), view->rightCalloutAccessoryView(),
                       calloutMaxWidth());
    bubble->show();
    bubble->raise();
    // The compass and scale bar are raised after the bubble, so they stay above it.
    compass_->raise();
    scale_->raise();
    layoutCallout();
    if (animated) {
      bubble->setAlpha(0);
      // The bubble may be deleted before the fade runs; callout() then makes a new one.
      QPointer<CalloutView> guard(bubble);
      ui::animate(0.2, [guard] {
        if (guard) guard->setAlpha(1);
      });
    } else {
      bubble->setAlpha(1);
    }
  } else {
    bubble->hide();
  }
  update();
  // The delegate hears of the selection only after the bubble is laid out.
  if (delegate_) delegate_->didSelectAnnotationView(this, view);
}

void MapView::deselectAnnotation(const AnnotationPtr& annotation, bool) {
  if (!annotation || selected_ != annotation) return;
  AnnotationView* view = viewForAnnotation(annotation);
  // selected_ is cleared before the callout hides and before the delegate is told.
  selected_.reset();
  if (callout_) callout_->hide();
  update();
  if (QWidget* accessory = view ? view->rightCalloutAccessoryView() : nullptr) {
    accessory->hide();
    // The accessory is given back to its annotation view and hidden.
    accessory->setParent(view);
  }
  if (view) {
    view->setSelected(false);
    if (delegate_) delegate_->didDeselectAnnotationView(this, view);
  }
}

void MapView::showAnnotations(const std::vector<AnnotationPtr>& annotations, bool animated) {
  // Uses a default padding for the edges.
  showAnnotations(annotations, EdgePadding{50, 30, 20, 30}, animated);
}

void MapView::showAnnotations(const std::vector<AnnotationPtr>& annotations, const EdgePadding& padding,
                              bool animated) {
  if (annotations.empty()) return;
  // The box of the annotations in the world at zoom 0.
  double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
  bool any = false;
  for (const AnnotationPtr& annotation : annotations) {
    if (!annotation) continue;
    const QPointF p = Projection::toWorld(annotation->coordinate(), 0);
    minX = std::min(minX, p.x());
    minY = std::min(minY, p.y());
    maxX = std::max(maxX, p.x());
    maxY = std::max(maxY, p.y());
    any = true;
  }
  if (!any) return;
  const QRectF box(QPointF(minX, minY), QPointF(maxX, maxY));
  const double availW = std::max(1.0, width() - padding.left - padding.right);
  const double availH = std::max(1.0, height() - padding.top - padding.bottom);
  // Zoom 17 is used when every annotation lies on one world point.
  double zoom = 17;
  if (box.width() > 0 || box.height() > 0) {
    // For example, a box 0.5 world pixels wide at zoom 0 in 300 available points gives log2(600) ≈
    // 9.2; a flat dimension gives 99, so the other one decides.
    const double zx = box.width() > 0 ? std::log2(availW / box.width()) : 99;
    const double zy = box.height() > 0 ? std::log2(availH / box.height()) : 99;
    zoom = std::min({zx, zy, 17.0});
  }
  zoom = clampZoom(zoom);
  // The box's centre lands in the middle of the padded area.
  const QPointF boxCentre = box.center() * std::exp2(zoom);
  const QPointF areaCentre(padding.left + availW / 2, padding.top + availH / 2);
  // The world centre is the box centre moved by the padded area's offset from the view centre. If
  // the top padding exceeds the bottom padding by 30, the area's centre lies 15 points lower, so
  // the camera centre moves 15 points up.
  const QPointF worldCentre = boxCentre - (areaCentre - QPointF(width() / 2.0, height() / 2.0));
  setCenterAndZoom(Projection::fromWorld(worldCentre, zoom), zoom, animated);
}

// --- the device's position -----------------------------------------------------

void MapView::setShowsUserLocation(bool shows) {
  // A repeated call with the same value does nothing, so updates are never started twice.
  if (shows == showsUserLocation_) return;
  showsUserLocation_ = shows;
  if (shows) {
    // Made once and kept while hidden, so the last fix can be shown again at once.
    if (!userLocation_) userLocation_ = std::make_shared<UserLocation>();
    if (!positionSource_) {
      positionSource_ = Positioning::createSource(this);
      // No source (no positioning available) leaves the dot hidden until updateUserLocation is
      // called.
      if (positionSource_)
        connect(positionSource_, &QGeoPositionInfoSource::positionUpdated, this,
                [this](const QGeoPositionInfo& info) { positionUpdated(info); });
    }
    if (positionSource_) positionSource_->startUpdates();
    if (userLocation_->isUpdated()) updateUserLocation(userLocation_->coordinate());
  } else {
    if (positionSource_) positionSource_->stopUpdates();
    if (itemFor(userLocation_.get())) {
      if (selected_ == userLocation_) deselectAnnotation(userLocation_, false);
      // The dot is removed only after any selection of it is cleared.
      for (AnnotationView* view : takeItems({userLocation_.get()})) recycle(view);
    }
  }
}

void MapView::positionUpdated(const QGeoPositionInfo& info) {
  // Invalid fixes are ignored.
  if (!info.isValid()) return;
  updateUserLocation({info.coordinate().latitude(), info.coordinate().longitude()});
}

void MapView::updateUserLocation(const Coordinate& coordinate) {
  if (!userLocation_) userLocation_ = std::make_shared<UserLocation>();
  // The fix is recorded even while the dot is hidden.
  userLocation_->update(coordinate);
  if (!showsUserLocation_) return;
  if (!itemFor(userLocation_.get())) {
    // First, so that pins are painted above the position dot.
    items_.push_front(Item{userLocation_, nullptr});
    itemIndex_.insert(userLocation_.get(), &items_.front());
    AnnotationView* view = makeView(userLocation_);
    // Looked up again, because the delegate that made the view may have changed the map.
    if (Item* item = itemFor(userLocation_.get())) item->view = view;
  }
  placeView(viewForAnnotation(userLocation_));
  layoutCallout();
  update();
  // In follow mode, each fix re-centres the map with an animation.
  if (trackingMode_ == UserTrackingMode::Follow) setCenterCoordinate(coordinate, true);
  if (delegate_) delegate_->didUpdateUserLocation(this, *userLocation_);
}

void MapView::setUserTrackingMode(UserTrackingMode mode, bool animated) {
  trackingMode_ = mode;
  // Turning follow on re-centres at once on a position already known.
  if (mode == UserTrackingMode::Follow && userLocation_ && userLocation_->isUpdated())
    setCenterCoordinate(userLocation_->coordinate(), animated);
}

// --- touch ---------------------------------------------------------------------

MapView::Item* MapView::itemAt(const QPointF& point) {
  // Searched from last to first, the reverse of drawing order; each frame is grown by 4 points on
  // every side to make pins easier to hit.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->view && frameOf(it->view).adjusted(-4, -4, 4, 4).contains(point)) return &*it;
  }
  return nullptr;
}

void MapView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  // A press stops any glide or animation where it is.
  stopMotion();
  pressed_ = true;
  moved_ = false;
  longPressed_ = false;
  dragging_ = nullptr;
  pressedAnnotation_.reset();
  pressPoint_ = lastPoint_ = event->position();
  samples_.clear();
  samples_.push_back({base::Clock::current().now(), pressPoint_});
  // A press on a shown callout neither starts a long press nor picks a pin.
  onCallout_ = isCalloutShown() && callout_->geometry().contains(pressPoint_.toPoint());
  if (onCallout_) return;
  if (Item* item = itemAt(pressPoint_)) {
    pressedAnnotation_ = item->annotation;
    return;
  }
  // Only a press on open map starts the long-press timer.
  longPressTimer_->start(kLongPressDuration, false, [this] {
    longPressed_ = true;
    if (delegate_) delegate_->didLongPressedAtCoordinate(this, convertPoint(pressPoint_));
  });
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!pressed_) return;
  const QPointF pos = event->position();
  // The press counts as a move only once it passes kTapSlop; from then on no long press or tap
  // follows, and a pressed draggable pin starts dragging.
  if (!moved_ && std::hypot(pos.x() - pressPoint_.x(), pos.y() - pressPoint_.y()) > kTapSlop) {
    moved_ = true;
    longPressTimer_->stop();
    if (pressedAnnotation_) {
      AnnotationView* view = viewForAnnotation(pressedAnnotation_);
      if (view && view->isDraggable()) dragging_ = view;
    }
  }
  // A long press, or a press that began on the callout, never pans the map.
  if (!moved_ || longPressed_ || onCallout_) {
    lastPoint_ = pos;
    return;
  }
  const QPointF delta = pos - lastPoint_;
  if (dragging_) {
    const AnnotationPtr annotation = dragging_->annotation();
    if (annotation) {
      // The pin moves by the same screen delta as the pointer.
      annotation->setCoordinate(convertPoint(convertCoordinate(annotation->coordinate()) + delta));
      placeView(dragging_);
      layoutCallout();
    }
  } else {
    // The centre moves against the pointer, so the map follows it.
    const QPointF world = Projection::toWorld(center_, zoom_) - delta;
    setCamera(Projection::fromWorld(world, zoom_), zoom_);
  }
  lastPoint_ = pos;
  const double now = base::Clock::current().now();
  samples_.push_back({now, pos});
  while (samples_.size() > 2 && now - samples_.front().first > 0.1) samples_.pop_front();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  pressed_ = false;
  longPressTimer_->stop();
  // A long press has already been reported, so the release does nothing more.
  if (longPressed_) return;
  const QPointF pos = event->position();
  if (!moved_) {
    if (onCallout_) {
      AnnotationView* view = viewForAnnotation(selected_);
      if (view && delegate_) delegate_->didAnnotationViewCalloutTapped(this, view);
      return;
    }
    if (pressedAnnotation_) {
      // A tap on a pin selects it, unless it is already selected.
      if (selected_ != pressedAnnotation_) selectAnnotation(pressedAnnotation_, true);
      return;
    }
    if (selected_) deselectAnnotation(selected_, true);
    // A tap on open map first deselects, then reports the tapped coordinate.
    if (delegate_) delegate_->didSingleTappedAtCoordinate(this, convertPoint(pos));
    return;
  }
  if (dragging_) {
    dragging_ = nullptr;
    // Ending a pin drag reports no region change, since the camera did not move.
    return;
  }
  if (onCallout_) return;
  // A flick goes on gliding; a finger that rested before it lifted does not.
  const double now = base::Clock::current().now();
  samples_.push_back({now, pos});
  while (!samples_.empty() && now - samples_.front().first > 0.1) samples_.pop_front();
  if (samples_.size() >= 2) {
    const auto& first = samples_.front();
    const double dt = now - first.first;
    // Samples less than 4 ms apart are not used, since they would give an exaggerated speed; for
    // example, 60 points in 0.05 seconds gives 1200 pt/s.
    if (dt > 0.004) {
      const QPointF velocity = (pos - first.second) / dt;
      // Flicks slower than 80 pt/s stop where they are.
      if (std::hypot(velocity.x(), velocity.y()) > 80) {
        startGlide(velocity);
        return;
      }
    }
  }
  if (delegate_) delegate_->regionDidChange(this, false);
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  // The double click replaces the second press, so the release that follows is ignored.
  pressed_ = false;
  longPressTimer_->stop();
  if (event->button() != Qt::LeftButton) return;
  // Zooms in to the next whole level around the pointer: 3.4 goes to 4, and 3.6 goes to 5.
  zoomAround(event->position(), std::floor(zoom_ + 0.5) + 1, true);
}

void MapView::wheelEvent(QWheelEvent* event) {
  event->accept();
  // One standard wheel notch of 120 units is one zoom level; finer devices give fractions, so 60
  // is half a level.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  zoomAround(event->position(), zoom_ + steps, false);
}

}  // namespace map
