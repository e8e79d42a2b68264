/*
 * Cuts avatars into discs and shows them in image views, keeping the cut disc of each source
 * picture in a main-thread cache. load shows the placeholder's disc at once and swaps in the
 * loaded picture's disc when the loader calls back, but only if the view still exists.
 */
#include "imaging/AvatarImage.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include "image/ImageLoader.h"
#include "ui/views/ImageView.h"

namespace {
// Discs by their picture's cache key (main thread only); a disc no view shows
// any more is let go when the next one is cut.
QHash<qint64, ui::Image>& discs() {
  static QHash<qint64, ui::Image> cache;
  return cache;
}

ui::Image cutDisc(const ui::Image& image) {
  const QImage& pixels = image.pixels();
  // Example: a 300×200 picture gives side 200 and takes the square starting at x 50, y 0.
  const int side = std::min(pixels.width(), pixels.height());
  const QRect square((pixels.width() - side) / 2, (pixels.height() - side) / 2, side, side);
  QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath circle;
  circle.addEllipse(QRectF(0, 0, side, side));
  p.setClipPath(circle);
  p.drawImage(QRect(0, 0, side, side), pixels, square);
  p.end();
  return ui::Image(out, image.scale(), image.orientation());
}
}  // namespace

ui::Image AvatarImage::disc(const ui::Image& image) {
  if (image.isNull()) return image;
  QHash<qint64, ui::Image>& cache = discs();
  // A cached disc counts only when its scale and orientation also match the source, since
  // ui::Image carries both.
  if (auto it = cache.constFind(image.cacheKey());
      it != cache.constEnd() && it->scale() == image.scale() && it->orientation() == image.orientation())
    return it.value();
  // A disc whose pixels are detached is held by the cache alone, so no view shows it any more;
  // such entries are dropped before a new disc is added.
  cache.removeIf([](const QHash<qint64, ui::Image>::iterator& entry) { return entry.value().pixels().isDetached(); });
  const ui::Image cut = cutDisc(image);
  cache.insert(image.cacheKey(), cut);
  return cut;
}

void AvatarImage::load(ui::ImageView* view, const QString& coverUrl) {
  if (!view) return;
  QPointer<ui::ImageView> target(view);
  const ui::Image placeholder = disc(ui::Image::named(QString::fromLatin1(kPlaceholder)));
  image::ImageLoader::shared().load(view, QUrl(coverUrl), placeholder, [target](const ui::Image& image) {
    if (target) target->setImage(disc(image));
  });
}
