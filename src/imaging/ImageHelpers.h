#pragma once
// Pictures made from pictures: turned upright, and the blurred, darkened
// background of the My page.

#include <QObject>
#include <QString>

#include <functional>

#include "ui/views/Image.h"

class ImageHelpers {
 public:
  ImageHelpers() = delete;

  // The image turned so that its pixels stand upright (orientation up); an
  // upright image is returned as it is.
  static ui::Image fixOrientation(const ui::Image& image);
  // The My page background: the image through a very low-quality JPEG,
  // blurred as at level 0.5 and darkened so that white text reads on it. It
  // is worked out and kept at a quarter of the image's width and height, with
  // the scale that keeps its width in points (drawn scaled smoothly, it looks
  // as it would at full size). Any thread.
  static ui::Image getBlurredImage(const ui::Image& image);
  // The same for a bundle image, worked out once per name. Main thread.
  static ui::Image getBlurredImageByName(const QString& name);
  // The same for `image`, handed to `done` on the main thread: at once when
  // this picture was blurred before, else when the thread pool has done it
  // (dropped if `receiver` is gone by then). Main thread.
  static void getBlurredImageLater(const ui::Image& image, QObject* receiver,
                                   std::function<void(const ui::Image&)> done);
};
