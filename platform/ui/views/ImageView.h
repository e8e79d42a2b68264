#pragma once
// Shows a ui::Image at its point size and scale, turned by its orientation,
// placed by a content mode; or plays a list of frames (animated image) driven
// by a base::Timer on the current clock.
//
// The image never paints outside the view's bounds (a widget cannot);
// clipsToBounds also applies the rounded-corner mask as for every view.
// Main thread only. Owned by its superview; the frame timer dies with it.

#include <QList>

#include "ui/views/Image.h"
#include "ui/views/View.h"

namespace base {
class Timer;
}

namespace ui {

class ImageView : public View {
  Q_OBJECT
 public:
  enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };

  explicit ImageView(QWidget* parent = nullptr);
  ImageView(const QRectF& frame, QWidget* parent);
  ImageView(const Image& image, QWidget* parent);

  void setImage(const Image& image);
  Image image() const { return image_; }

  // Default: ScaleToFill, as on the phone.
  void setContentMode(ContentMode mode);
  ContentMode contentMode() const { return mode_; }

  // Animated image: the frames play in order over `animationDuration` seconds
  // (default: one thirtieth of a second per frame), `repeatCount` times (0 = for
  // ever). While animating the current frame is shown instead of the image.
  void setAnimationImages(const QList<Image>& frames);
  QList<Image> animationImages() const { return frames_; }
  void setAnimationDuration(double seconds);
  double animationDuration() const;
  void setAnimationRepeatCount(int count);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const;
  // Index in animationImages() of the frame shown; -1 when not animating.
  int currentFrameIndex() const { return isAnimating() ? frame_ : -1; }
  // The image drawn now: the current frame while animating, else image().
  Image displayedImage() const;

  // Where the displayed image is drawn, in the view's coordinates.
  QRectF imageRect() const;

  // The displayed image's size in points.
  QSizeF sizeThatFits(const QSizeF& size) const override;
  void sizeToFit();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void advanceFrame();

  Image image_;
  ContentMode mode_ = ContentMode::ScaleToFill;
  QList<Image> frames_;
  double duration_ = 0;
  int repeatCount_ = 0;
  int frame_ = 0;
  int cycles_ = 0;
  base::Timer* timer_ = nullptr;
};

}  // namespace ui
