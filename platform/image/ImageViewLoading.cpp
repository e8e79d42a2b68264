#include "image/ImageViewLoading.h"

#include <QPointer>

#include "ui/views/ImageView.h"

namespace image {

ImageLoader::LoadId setImageWithURL(ui::ImageView* view, const QUrl& url, const ui::Image& placeholder,
                                    ImageLoader::Done done) {
  if (!view) return 0;
  view->setImage(placeholder);
  QPointer<ui::ImageView> target(view);
  return ImageLoader::shared().load(view, url, [target](const ui::Image& image) {
    if (target) target->setImage(image);
  }, std::move(done));
}

}  // namespace image
