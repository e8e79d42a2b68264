#include "imaging/ImageHelpers.h"

#include <QHash>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "base/Dispatch.h"
#include "imaging/UIImageBlur.h"

ui::Image ImageHelpers::fixOrientation(const ui::Image& image) {
  using O = ui::Image::Orientation;
  if (image.isNull() || image.orientation() == O::Up) return image;
  // Qt turns clockwise for positive angles (y points down).
  QTransform turn;
  bool mirror = false;
  switch (image.orientation()) {
    case O::Up: break;
    case O::UpMirrored: mirror = true; break;
    case O::Down: turn.rotate(180); break;
    case O::DownMirrored: turn.rotate(180); mirror = true; break;
    case O::Left: turn.rotate(-90); break;
    case O::LeftMirrored: turn.rotate(-90); mirror = true; break;
    case O::Right: turn.rotate(90); break;
    case O::RightMirrored: turn.rotate(90); mirror = true; break;
  }
  QImage pixels = image.pixels().convertToFormat(QImage::Format_RGBA8888).transformed(turn);
  if (mirror) pixels = pixels.mirrored(true, false);
  return ui::Image(pixels, 1.0 * image.scale(), O::Up);
}

namespace {

// The blur runs on a copy this many times smaller (with a box as many times
// narrower) and is scaled back: the same soft picture for a sixteenth of the work.
constexpr int kBlurDownscale = 4;
// What is left of each colour channel: white text reads on the darkened picture.
constexpr int kShadePercent = 60;
constexpr qsizetype kBlurCacheSize = 8;

// Blurred pictures by the source picture's cache key (main thread only).
QHash<qint64, ui::Image>& blurCache() {
  static QHash<qint64, ui::Image> cache;
  return cache;
}

void keepBlurred(qint64 key, const ui::Image& blurred) {
  QHash<qint64, ui::Image>& cache = blurCache();
  if (cache.size() >= kBlurCacheSize) cache.clear();
  cache.insert(key, blurred);
}

}  // namespace

ui::Image ImageHelpers::getBlurredImage(const ui::Image& image) {
  if (image.isNull()) return image;
  const QImage full = image.pixels();
  const QSize small(std::max(1, full.width() / kBlurDownscale), std::max(1, full.height() / kBlurDownscale));
  const ui::Image copy(full.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), image.scale(),
                       image.orientation());
  const ui::Image coarse = ui::Image::fromData(copy.jpegData(0.00001));
  // Level 0.5 (a box of 21) at full size is a box of 5 on the copy.
  const ui::Image blurred = UIImageBlur::blurredImage(coarse.isNull() ? copy : coarse, 0.5 / kBlurDownscale);
  // Kept at the small size: a picture this soft loses nothing by it when it
  // is drawn scaled up smoothly, and holds a sixteenth of the memory. Its
  // scale makes it as wide in points as the source.
  QImage out = blurred.pixels().convertToFormat(QImage::Format_RGBX8888);
  for (int y = 0; y < out.height(); ++y) {
    uchar* line = out.scanLine(y);
    for (int x = 0; x < out.width() * 4; ++x)
      if (x % 4 != 3) line[x] = static_cast<uchar>(line[x] * kShadePercent / 100);
  }
  return ui::Image(out, image.scale() * out.width() / full.width(), image.orientation());
}

ui::Image ImageHelpers::getBlurredImageByName(const QString& name) {
  static QHash<QString, ui::Image> byName;
  const auto it = byName.constFind(name);
  if (it != byName.constEnd()) return *it;
  const ui::Image blurred = getBlurredImage(ui::Image::named(name));
  byName.insert(name, blurred);
  return blurred;
}

void ImageHelpers::getBlurredImageLater(const ui::Image& image, QObject* receiver, std::function<void(const ui::Image&)> done) {
  if (!done) return;
  if (image.isNull()) return done(image);
  const qint64 key = image.cacheKey();
  const auto it = blurCache().constFind(key);
  if (it != blurCache().constEnd()) return done(*it);
  base::runInBackground(
      receiver, [image] { return getBlurredImage(image); },
      [key, done = std::move(done)](const ui::Image& blurred) {
        keepBlurred(key, blurred);
        done(blurred);
      });
}
