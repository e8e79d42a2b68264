#pragma once
// Shows the customer's avatar in an image view: the picture at the session's
// "cover" URL through the image loader (with its caches), the bundle image
// "headpic" until it arrives and when it cannot be loaded.

#include <QString>

namespace ui {
class ImageView;
}

class AvatarImage {
 public:
  AvatarImage() = delete;

  static constexpr const char* kPlaceholder = "headpic";

  static void load(ui::ImageView* view, const QString& coverUrl);
};
