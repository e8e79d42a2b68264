#pragma once
// Box blur of an image: three passes of a square box filter whose side follows
// from a level (0..1; outside that range the side is 21).

#include "ui/views/Image.h"

class UIImageBlur {
 public:
  UIImageBlur() = delete;

  // Side of the box for a level: L*40 truncated, made odd; 21 outside 0..1.
  static int boxSide(double level);
  // A new opaque image of the same size; any source format is accepted. When
  // the work buffers cannot be made, an unblurred copy.
  static ui::Image blurredImage(const ui::Image& image, double level);
};
