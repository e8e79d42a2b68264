#pragma once
// Shows the customer's avatar in an image view: the picture at the session's
// "cover" URL through the image loader (with its caches), the bundle image
// "headpic" until it arrives and when it cannot be loaded. Avatars are shown
// as discs: the middle square of the picture, cut round with smooth edges.

#include <QString>

#include "ui/views/Image.h"

namespace ui {
class ImageView;
}

class AvatarImage {
 public:
  AvatarImage() = delete;

  static constexpr const char* kPlaceholder = "headpic";

  static void load(ui::ImageView* view, const QString& coverUrl);
  // The middle square of `image` inside a circle, transparent around it. The
  // disc of one picture is cut once and shared while any view shows it.
  static ui::Image disc(const ui::Image& image);
};
