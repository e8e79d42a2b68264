/*
 * Draws annotation pins and the callout bubble above a selected pin. The pin and position-dot
 * pictures are each painted once at three pixels per point into static images. A view's draw()
 * then fetches a copy scaled to exact device pixels from one cache bounded by pixel count, keyed
 * by the source image and the target size. CalloutView::setContent measures the text, sizes the
 * bubble and places the accessory. paintEvent reuses the width stored there, so content must be
 * set before the bubble paints.
 */
#include "map/AnnotationView.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "ui/views/Font.h"
#include "ui/views/Style.h"

namespace map {
namespace {

// A map pin 28 × 40 points: a round head with a white centre over a pointed
// foot, with a soft shadow.
QImage drawPin(const QColor& colour) {
  // Painted at three pixels per point so the pin stays sharp when scaled down. The 30 × 42 canvas
  // leaves room around the 28 × 40 pin for the outline and for the shadow ellipse, which reaches y
  // 41.5.
  const qreal scale = 3;
  QImage image(QSize(30, 42) * scale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(scale);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 45));
  p.drawEllipse(QPointF(15, 39.5), 5, 2);
  QPainterPath pin;
  // The outline starts at the foot, curves up the left side to (3, 14) and arcs over the top of
  // the head's circle centred at (15, 14). It then comes down the right side back to the foot.
  pin.moveTo(15, 39);
  pin.cubicTo(13, 31, 3, 24, 3, 14);
  pin.arcTo(QRectF(3, 2, 24, 24), 180, -180);
  pin.cubicTo(27, 24, 17, 31, 15, 39);
  // The gradient runs from the head's top (y 2) to the foot (y 39): lighter above, darker below.
  QLinearGradient gradient(0, 2, 0, 39);
  gradient.setColorAt(0, colour.lighter(120));
  gradient.setColorAt(1, colour.darker(125));
  p.setBrush(gradient);
  p.setPen(QPen(colour.darker(150), 1));
  p.drawPath(pin);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(15, 14), 4.5, 4.5);
  return image;
}

// A 26-point square holding a translucent halo of radius 12.5, a white ring and a blue core of
// radius 5.5.
QImage drawUserDot() {
  const qreal scale = 3;
  QImage image(QSize(26, 26) * scale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(scale);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(33, 150, 243, 60));
  p.drawEllipse(QPointF(13, 13), 12.5, 12.5);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(13, 13), 7.5, 7.5);
  p.setBrush(QColor(30, 136, 229));
  p.drawEllipse(QPointF(13, 13), 5.5, 5.5);
  return image;
}

}  // namespace

AnnotationView::AnnotationView(AnnotationPtr annotation, const QString& reuseIdentifier, QWidget* parent)
    : ui::View(parent), annotation_(std::move(annotation)), reuseIdentifier_(reuseIdentifier) {
  // Default size until a picture arrives; setImage then gives the view the picture's size.
  resize(16, 16);
}

void AnnotationView::setImage(const ui::Image& image) {
  image_ = image;
  // A null picture keeps the current size; the view only repaints.
  if (!image.isNull()) resize(image.size().toSize());
  update();
}

void AnnotationView::setRightCalloutAccessoryView(QWidget* view) {
  // Setting the same widget again keeps it. Replacing it deletes the old one through the event
  // loop rather than at once.
  if (rightAccessory_ && rightAccessory_ != view) rightAccessory_->deleteLater();
  rightAccessory_ = view;
  if (view) {
    view->setParent(this);
    // Kept hidden here; CalloutView::setContent reparents it into the bubble and shows it.
    view->hide();
  }
}

namespace {

// Cache key: the source QImage's cacheKey and the exact target size in device pixels.
struct ScaledPicture {
  qint64 source;
  QSize size;
  friend bool operator==(const ScaledPicture& a, const ScaledPicture& b) {
    return a.source == b.source && a.size == b.size;
  }
  friend size_t qHash(const ScaledPicture& k, size_t seed = 0) {
    return ::qHash(k.source, seed) ^ size_t(k.size.width()) * 131u ^ size_t(k.size.height()) * 7919u;
  }
};

// The picture at exactly `size` device pixels, made once (smoothly) and kept;
// shared with every caller.
QImage scaledPicture(const QImage& source, const QSize& size) {
  // Cost is counted in pixels, so the cache holds about 4 M pixels. For example, an 84 × 120 pin
  // costs 10,080, and about 416 such copies fit.
  static QCache<ScaledPicture, QImage> cache(4 * 1024 * 1024);  // pixels
  const ScaledPicture key{source.cacheKey(), size};
  if (const QImage* found = cache.object(key)) return *found;
  // A source already at the target size is only converted. The copy's pixel ratio is set to 1, so
  // callers treat its size as raw device pixels.
  QImage scaled = source.size() == size ? source : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  scaled = std::move(scaled).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  scaled.setDevicePixelRatio(1);
  // The cache owns a heap copy and may evict it at once, so the local image is returned rather
  // than the cached pointer.
  cache.insert(key, new QImage(scaled), std::max(1, size.width() * size.height()));
  return scaled;
}

}  // namespace

QImage AnnotationView::picture(const QSize& deviceSize) const {
  // An empty device size (a frame that rounds to zero) gives null; draw() then falls back.
  if (image_.isNull() || deviceSize.isEmpty()) return {};
  return scaledPicture(image_.pixels(), deviceSize);
}

void AnnotationView::draw(QPainter& painter, const QRectF& frame) const {
  if (image_.isNull()) return;
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
  // For example, a 28 × 40 frame at pixel ratio 2 asks for 56 × 80 pixels. These are drawn into a
  // 28 × 40 rectangle, one image pixel per device pixel.
  const QImage scaled = picture((frame.size() * dpr).toSize());
  if (!scaled.isNull()) {
    painter.drawImage(QRectF(frame.topLeft(), QSizeF(scaled.size()) / dpr), scaled);
  } else {
    // Fallback for a null copy: the painter scales the source into the frame. The smooth hint set
    // in paintEvent applies here.
    painter.drawImage(frame, image_.pixels());
  }
}

void AnnotationView::paintEvent(QPaintEvent* event) {
  ui::View::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  draw(p, QRectF(QPointF(0, 0), size()));
}

PinAnnotationView::PinAnnotationView(AnnotationPtr annotation, const QString& reuseIdentifier, QWidget* parent)
    : AnnotationView(std::move(annotation), reuseIdentifier, parent) {
  // Sets the picture, and through setImage the view's size.
  setPinColor(PinColor::Red);
  // The pin's foot stands on the coordinate.
  setCenterOffset(QPointF(0, -19));
}

void PinAnnotationView::setPinColor(PinColor color) {
  color_ = color;
  // Drawn once per colour and shared by every pin of that colour.
  static const QImage red = drawPin(QColor(234, 67, 53));
  static const QImage green = drawPin(QColor(52, 168, 83));
  static const QImage purple = drawPin(QColor(142, 68, 173));
  // The 3 matches the pixel ratio that drawPin paints at.
  setImage(ui::Image(color == PinColor::Red ? red : color == PinColor::Green ? green : purple, 3));
}

UserLocationView::UserLocationView(AnnotationPtr annotation, QWidget* parent)
    : AnnotationView(std::move(annotation), QStringLiteral("userLocation"), parent) {
  // One dot image, painted once and shared by every position view.
  static const QImage dot = drawUserDot();
  setImage(ui::Image(dot, 3));
  setCanShowCallout(true);
}

CalloutView::CalloutView(QWidget* parent) : ui::View(parent) {}

QFont CalloutView::titleFont() { return ui::Font::boldSystem(ui::type::kBody); }
QFont CalloutView::subtitleFont() { return ui::Font::system(ui::type::kCaption); }

namespace {

qreal accessoryWidthOf(const QWidget* accessory) {
  // No accessory takes no room. Otherwise its width, at least 22, plus a 6-point gap: a 30-wide
  // accessory takes 36.
  return accessory ? std::max<qreal>(accessory->width(), 22) + 6 : 0;
}

}  // namespace

void CalloutView::setContent(const QString& title, const QString& subtitle, QWidget* accessory, qreal maxWidth) {
  title_ = title;
  subtitle_ = subtitle;
  // The old accessory is hidden, not deleted.
  if (accessory_ && accessory_ != accessory) accessory_->hide();
  accessory_ = accessory;
  // Measured for this widget's device, as paintEvent draws.
  const QFontMetricsF titleMetrics(titleFont(), this);
  const QFontMetricsF subtitleMetrics(subtitleFont(), this);
  const qreal accessoryWidth = accessoryWidthOf(accessory);
  // Whole points, rounded up, so that the text always fits what it measured.
  qreal textWidth = std::ceil(std::max(titleMetrics.horizontalAdvance(title), subtitleMetrics.horizontalAdvance(subtitle)));
  textWidth = std::max<qreal>(textWidth, 60);
  // The limit is floored, then loses both paddings and the accessory width; it never goes below 1.
  // For example, maxWidth 200.7 with no accessory gives 176.
  if (maxWidth > 0) textWidth = std::max<qreal>(1, std::min(textWidth, std::floor(maxWidth) - 2 * kPadding - accessoryWidth));
  textWidth_ = textWidth;
  // Body heights: 40 for a title alone, 54 with a subtitle.
  const qreal bodyHeight = subtitle.isEmpty() ? 40 : 54;
  // For example, text 100 wide with a subtitle and no accessory gives a 124 × 63 bubble.
  resize(int(textWidth + 2 * kPadding + accessoryWidth), int(bodyHeight + kArrowHeight));
  if (accessory) {
    accessory->setParent(this);
    // Left edge 6 points after the text. For accessories at least 22 wide, the right edge sits
    // kPadding from the bubble's edge, and the accessory is centred in the body's height.
    accessory->move(int(width() - accessoryWidth - 6), int((bodyHeight - accessory->height()) / 2));
    accessory->show();
  }
  update();
}

void CalloutView::setArrowX(qreal x) {
  // Unchanged positions skip the repaint.
  if (x == arrowX_) return;
  arrowX_ = x;
  update();
}

void CalloutView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal bodyHeight = height() - kArrowHeight;
  QPainterPath bubble;
  // The half-point inset puts the 1-point outline on whole pixels.
  bubble.addRoundedRect(QRectF(0.5, 0.5, width() - 1, bodyHeight - 0.5), 8, 8);
  const qreal tip = arrowTip().x();
  QPainterPath arrow;
  // An 18-point-wide triangle whose base reaches 1 point into the body, so the union leaves no
  // seam.
  arrow.moveTo(tip - 9, bodyHeight - 1);
  arrow.lineTo(tip, height() - 0.5);
  arrow.lineTo(tip + 9, bodyHeight - 1);
  arrow.closeSubpath();
  // United so that one outline runs around the bubble and the arrow.
  bubble = bubble.united(arrow);
  p.setPen(QPen(QColor(0, 0, 0, 40), 1));
  p.setBrush(Qt::white);
  p.drawPath(bubble);
  // Uses the width setContent measured and limited, not a new measurement.
  const qreal textWidth = textWidth_;
  p.setPen(QColor(34, 34, 34));
  p.setFont(titleFont());
  const QFontMetricsF titleMetrics(titleFont(), this);
  // A lone title is centred vertically; with a subtitle, the title sits at 8 and the subtitle at
  // 30.
  const qreal titleTop = subtitle_.isEmpty() ? (bodyHeight - titleMetrics.height()) / 2 : 8;
  p.drawText(QRectF(kPadding, titleTop, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
             titleMetrics.elidedText(title_, Qt::ElideRight, textWidth));
  if (!subtitle_.isEmpty()) {
    p.setPen(QColor(120, 120, 120));
    p.setFont(subtitleFont());
    const QFontMetricsF m(subtitleFont(), this);
    p.drawText(QRectF(kPadding, 30, textWidth, m.height()), Qt::AlignLeft | Qt::AlignVCenter,
               m.elidedText(subtitle_, Qt::ElideRight, textWidth));
  }
}

}  // namespace map
