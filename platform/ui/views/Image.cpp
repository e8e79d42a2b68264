#include "ui/views/Image.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <utility>

namespace ui {

Image::Image(QImage pixels, qreal scale, Orientation orientation)
    : pixels_(std::move(pixels)), scale_(scale > 0 ? scale : 1.0), orientation_(orientation) {}

QSizeF Image::size() const {
  if (isNull()) return {};
  const QSizeF px(pixels_.width() / scale_, pixels_.height() / scale_);
  const bool sideways = orientation_ == Orientation::Left || orientation_ == Orientation::Right ||
                        orientation_ == Orientation::LeftMirrored || orientation_ == Orientation::RightMirrored;
  return sideways ? px.transposed() : px;
}

namespace {
QImage renderSvg(const QString& path, qreal scale) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  const QSize size = (QSizeF(renderer.defaultSize()) * scale).toSize();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  renderer.render(&p);
  return image;
}

// `size` in points scaled to pixels at `scale`, at least one pixel each way.
QSize pixelSize(const QSizeF& size, qreal scale) {
  const QSize px = (size * scale).toSize();
  return px.expandedTo(QSize(1, 1));
}

QImage renderSvgWithin(const QString& path, const QSizeF& points, qreal scale) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  const QSize size = pixelSize(QSizeF(renderer.defaultSize()).scaled(points, Qt::KeepAspectRatio), scale);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  renderer.render(&p);
  return image;
}

// Vector artwork is drawn at the screen's pixel density (2 on a high-density
// screen, 1 on a plain one): drawn at 2 on a plain screen it would take four
// times the memory and be scaled down on every paint.
qreal artworkScale() {
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  return std::max<qreal>(1.0, std::ceil(ratio));
}

// The bundle's file for `name` and the scale its pixels are drawn at; empty
// when there is none.
std::pair<QString, qreal> bundleFile(const QString& name) {
  const QString base = QStringLiteral(":/images/") + name;
  if (QFile::exists(base + ".svg")) return {base + ".svg", artworkScale()};
  if (QFile::exists(base + "@2x.png")) return {base + "@2x.png", 2.0};
  if (QFile::exists(base + ".png")) return {base + ".png", 1.0};
  if (QFile::exists(base + ".jpg")) return {base + ".jpg", 1.0};
  return {};
}

// Decoded artwork by name, or "name|WxH" for a size in hundredths of a point.
// An entry whose pixels nothing but this cache holds is let go the next time
// something new is decoded, so the cache keeps what views show, once.
QHash<QString, Image>& namedCache() {
  static QHash<QString, Image> cache;
  return cache;
}

template <class Decode>
Image sharedDecoding(const QString& key, Decode decode) {
  QHash<QString, Image>& cache = namedCache();
  if (auto it = cache.constFind(key); it != cache.constEnd()) return it.value();
  cache.removeIf([](const QHash<QString, Image>::iterator& entry) { return entry.value().pixels().isDetached(); });
  const Image image = decode();
  cache.insert(key, image);
  return image;
}
}  // namespace

Image Image::named(const QString& name) {
  if (name.isEmpty()) return {};
  const auto [path, scale] = bundleFile(name);
  if (path.isEmpty()) {
    // A name given with its file type ("h1.jpg") finds the picture under its
    // bare name in any of the formats above.
    const int dot = name.lastIndexOf('.');
    return dot > 0 ? named(name.left(dot)) : Image();
  }
  return sharedDecoding(name, [path = path, scale = scale] {
    return path.endsWith(QLatin1String(".svg")) ? Image(renderSvg(path, scale), scale) : Image(QImage(path), scale);
  });
}

Image Image::named(const QString& name, const QSizeF& points) {
  if (name.isEmpty() || points.isEmpty()) return named(name);
  const auto [path, scale] = bundleFile(name);
  if (path.isEmpty()) {
    const int dot = name.lastIndexOf('.');
    return dot > 0 ? named(name.left(dot), points) : Image();
  }
  const QSize hundredths = (points * 100).toSize();
  const QString key = QStringLiteral("%1|%2x%3").arg(name).arg(hundredths.width()).arg(hundredths.height());
  return sharedDecoding(key, [path = path, fileScale = scale, points] {
    const qreal scale = artworkScale();
    if (path.endsWith(QLatin1String(".svg"))) return Image(renderSvgWithin(path, points, scale), scale);
    const Image full(QImage(path), fileScale);
    const QSize within = pixelSize(full.size().scaled(points, Qt::KeepAspectRatio), scale);
    if (full.isNull() || full.pixels().width() <= within.width()) return full;
    return Image(full.pixels().scaled(within, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), scale);
  });
}

Image Image::fromData(const QByteArray& data) {
  QImage img;
  if (!img.loadFromData(data)) return {};
  return Image(std::move(img));
}

QByteArray Image::jpegData(qreal quality) const {
  if (isNull()) return {};
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  const int q = std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100);
  pixels_.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", q);
  return out;
}

}  // namespace ui
