/*
 * Shows either a still image or, while its timer runs, one of a list of frames. The timer's
 * running state is the only animation flag: each tick calls advanceFrame, which steps frame_ and
 * stops the timer after the wanted number of cycles. displayedImage picks what is shown, imageRect
 * places it by the content mode, and paintEvent clips and hands both to drawImage.
 */
#include "ui/views/ImageView.h"

#include <QPainter>

#include <cmath>

#include "base/Dispatch.h"
#include "ui/views/ImageDrawing.h"

namespace ui {

namespace {
// With no duration set, each frame lasts this long, so 15 frames play in 0.5 seconds.
constexpr double kDefaultFrameSeconds = 1.0 / 30.0;
}

ImageView::ImageView(QWidget* parent) : View(parent), timer_(new base::Timer(this)) {}

ImageView::ImageView(const QRectF& frame, QWidget* parent) : ImageView(parent) { setFrame(frame); }

ImageView::ImageView(const Image& image, QWidget* parent) : ImageView(parent) {
  setImage(image);
  sizeToFit();
}

void ImageView::setImage(const Image& image) {
  image_ = image;
  update();
}

void ImageView::setContentMode(ContentMode mode) {
  mode_ = mode;
  update();
}

void ImageView::setAnimationImages(const QList<Image>& frames) {
  // The timer is stopped before the list is replaced, so frame_ is reset to 0 and never indexes
  // the new list out of range.
  const bool wasAnimating = isAnimating();
  stopAnimating();
  frames_ = frames;
  if (wasAnimating) startAnimating();
}

void ImageView::setAnimationDuration(double seconds) {
  // A negative or zero duration means the default pacing of animationDuration().
  duration_ = std::max(0.0, seconds);
  if (isAnimating()) {
    stopAnimating();
    startAnimating();
  }
}

double ImageView::animationDuration() const {
  return duration_ > 0 ? duration_ : frames_.size() * kDefaultFrameSeconds;
}

void ImageView::setAnimationRepeatCount(int count) { repeatCount_ = std::max(0, count); }

void ImageView::startAnimating() {
  if (frames_.isEmpty() || isAnimating()) return;
  frame_ = 0;
  cycles_ = 0;
  // The tick interval is the total duration split over the frames: 2 seconds and 4 frames tick
  // every 0.5 seconds.
  timer_->start(animationDuration() / frames_.size(), true, [this] { advanceFrame(); });
  update();
}

void ImageView::stopAnimating() {
  // When no animation runs, frame_ is left as it is and no repaint is asked for.
  if (!timer_->isActive()) return;
  timer_->stop();
  frame_ = 0;
  update();
}

bool ImageView::isAnimating() const { return timer_->isActive(); }

void ImageView::advanceFrame() {
  if (frames_.isEmpty()) return;
  // A cycle is counted each time the index wraps to 0. With 3 frames and repeatCount_ 2 the ticks
  // show 1, 2, 0, 1, 2, then the second wrap stops the timer and image_ is shown again;
  // repeatCount_ 0 never stops.
  frame_ = (frame_ + 1) % frames_.size();
  if (frame_ == 0 && repeatCount_ > 0 && ++cycles_ >= repeatCount_) {
    stopAnimating();
    return;
  }
  update();
}

Image ImageView::displayedImage() const {
  // The bounds check keeps a stale index from reading past the frame list.
  if (isAnimating() && frame_ < frames_.size()) return frames_[frame_];
  return image_;
}

QRectF ImageView::imageRect() const {
  const Image shown = displayedImage();
  if (shown.isNull()) return {};
  const QRectF b = bounds();
  const QSizeF s = shown.size();
  // An empty size is turned away here because the aspect modes divide by its width and height.
  if (s.isEmpty()) return {};
  switch (mode_) {
    case ContentMode::ScaleToFill: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      const qreal fx = b.width() / s.width(), fy = b.height() / s.height();
      // Bounds 200 x 100 and an image 50 x 50 give fx 4 and fy 2: Fit uses 2 and draws 100 x 100
      // centred; Fill uses 4 and draws 200 x 200, reaching past the top and bottom.
      const qreal f = mode_ == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
      QRectF r(QPointF(0, 0), s * f);
      r.moveCenter(b.center());
      return r;
    }
    case ContentMode::Center: {
      QRectF r(QPointF(0, 0), s);
      r.moveCenter(b.center());
      return r;
    }
    // The edge modes keep the image at its point size; an image larger than the bounds gets a
    // negative offset and is cut by the clip.
    case ContentMode::Top: return {QPointF((b.width() - s.width()) / 2, 0), s};
    case ContentMode::Bottom: return {QPointF((b.width() - s.width()) / 2, b.height() - s.height()), s};
    case ContentMode::Left: return {QPointF(0, (b.height() - s.height()) / 2), s};
    case ContentMode::Right: return {QPointF(b.width() - s.width(), (b.height() - s.height()) / 2), s};
  }
  return b;
}

QSizeF ImageView::sizeThatFits(const QSizeF&) const {
  const Image shown = displayedImage();
  return shown.isNull() ? QSizeF(0, 0) : shown.size();
}

// sizeThatFits ignores its argument, so the view takes the displayed image's point size.
void ImageView::sizeToFit() { setFrame(QRectF(frame().topLeft(), sizeThatFits(QSizeF()))); }

void ImageView::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  const Image shown = displayedImage();
  if (shown.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The rounded path clips when there is one, otherwise the widget's rectangle, so Fill and the
  // edge modes never draw past the view.
  if (const QPainterPath clip = roundedClipPath(); !clip.isEmpty())
    p.setClipPath(clip);
  else
    p.setClipRect(rect());
  drawImage(p, shown, imageRect());
}

}  // namespace ui
