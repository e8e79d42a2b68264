#include "ui/views/Image.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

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
}  // namespace

Image Image::named(const QString& name) {
  if (name.isEmpty()) return {};
  static QHash<QString, Image> cache;
  auto it = cache.constFind(name);
  if (it != cache.constEnd()) return it.value();
  Image image;
  const QString base = QStringLiteral(":/images/") + name;
  if (QFile::exists(base + ".svg")) {
    image = Image(renderSvg(base + ".svg", 2.0), 2.0);
  } else if (QFile::exists(base + "@2x.png")) {
    image = Image(QImage(base + "@2x.png"), 2.0);
  } else if (QFile::exists(base + ".png")) {
    image = Image(QImage(base + ".png"), 1.0);
  } else if (QFile::exists(base + ".jpg")) {
    image = Image(QImage(base + ".jpg"), 1.0);
  } else if (const int dot = name.lastIndexOf('.'); dot > 0) {
    // A name given with its file type ("h1.jpg") finds the picture under its
    // bare name in any of the formats above.
    image = named(name.left(dot));
  }
  cache.insert(name, image);
  return image;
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
