#include "image/ImageViewLoading.h"

#include <QPointer>

#include "ui/views/ImageView.h"

namespace image {

namespace {
// The view's size in pixels at its screen's pixel ratio (empty while it has
// none: the picture is then decoded at its own size).
QSize drawnPixels(const ui::ImageView* view) { return (QSizeF(view->size()) * view->devicePixelRatioF()).toSize(); }
}  // namespace

ImageLoader::LoadId setImageWithURL(ui::ImageView* view, const QUrl& url, const ui::Image& placeholder,
                                    ImageLoader::Done done) {
  if (!view) return 0;
  view->setImage(placeholder);
  QPointer<ui::ImageView> target(view);
  // Decoded at the size the view has now, at its screen's pixel ratio (at
  // full size while it has none).
  const QSize pixels = drawnPixels(view);
  return ImageLoader::shared().load(view, url, pixels, [target](const ui::Image& image) {
    if (target) target->setImage(image);
  }, std::move(done));
}

bool setCachedImageWithURL(ui::ImageView* view, const QUrl& url) {
  if (!view) return false;
  ImageLoader& loader = ImageLoader::shared();
  const bool shown = loader.loadCachedNow(url, drawnPixels(view), [view](const ui::Image& image) { view->setImage(image); });
  if (shown) loader.cancel(view);
  return shown;
}

}  // namespace image
