/*
 * Loads an avatar URL into an image view through the shared image loader with the placeholder
 * image. A QPointer drops the result if the view is destroyed before it arrives.
 */
#include "account/AvatarImage.h"

#include <QPointer>
#include <QUrl>

#include "image/ImageLoader.h"
#include "ui/ImageView.h"

void AvatarImage::load(ui::ImageView* view, const QString& coverUrl) {
  if (!view) return;
  QPointer<ui::ImageView> target(view);
  const ui::Image placeholder = ui::Image::named(QString::fromLatin1(kPlaceholder));
  image::ImageLoader::shared().load(view, QUrl(coverUrl), placeholder, [target](const ui::Image& image) {
    if (target) target->setImage(image);
  });
}
