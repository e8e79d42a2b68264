#include "image/ImageViewLoading.h"

#include <QPointer>

#include "ui/views/ImageView.h"

namespace image {

ImageLoader::LoadId setImageWithURL(ui::ImageView* view, const QUrl& url, const ui::Image& placeholder,
                                    ImageLoader::Done done) {
  if (!view) return 0;
  view->setImage(placeholder);
  QPointer<ui::ImageView> target(view);
  // Decoded at the size the view has now, at its screen's pixel ratio (at
  // full size while it has none).
  const QSize pixels = (QSizeF(view->size()) * view->devicePixelRatioF()).toSize();
  return ImageLoader::shared().load(view, url, pixels, [target](const ui::Image& image) {
    if (target) target->setImage(image);
  }, std::move(done));
}

}  // namespace image
