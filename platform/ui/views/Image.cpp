#include "ui/views/Image.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <mutex>
#include <utility>

namespace ui {

// Pixels of a known size, made by `draw` the first time they are needed, once
// whichever thread asks first.
struct Image::Deferred {
  QSize pixelSize;
  std::function<QImage()> draw;
  std::once_flag drawn;
  QImage pixels;

  const QImage& get() {
    std::call_once(drawn, [this] {
      pixels = draw();
      draw = nullptr;
    });
    return pixels;
  }
};

Image::Image(QImage pixels, qreal scale, Orientation orientation)
    : pixels_(std::move(pixels)), scale_(scale > 0 ? scale : 1.0), orientation_(orientation) {}

Image::Image(std::shared_ptr<Deferred> deferred, qreal scale)
    : deferred_(std::move(deferred)), scale_(scale > 0 ? scale : 1.0) {}

bool Image::isNull() const { return deferred_ ? deferred_->pixelSize.isEmpty() : pixels_.isNull(); }

const QImage& Image::pixels() const { return deferred_ ? deferred_->get() : pixels_; }

QSizeF Image::size() const {
  if (isNull()) return {};
  const QSize pixelSize = deferred_ ? deferred_->pixelSize : pixels_.size();
  const QSizeF px(pixelSize.width() / scale_, pixelSize.height() / scale_);
  const bool sideways = orientation_ == Orientation::Left || orientation_ == Orientation::Right ||
                        orientation_ == Orientation::LeftMirrored || orientation_ == Orientation::RightMirrored;
  return sideways ? px.transposed() : px;
}

namespace {

// The size an SVG document is drawn at by default (what QSvgRenderer's
// defaultSize() gives), read from the width and height of its root element
// when they are plain whole numbers of pixels; else from a renderer.
QSize svgDefaultSize(const QString& path) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.isStartElement()) xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("svg")) {
      static const QRegularExpression wholePixels(QStringLiteral("^\\s*(\\d+)\\s*(px)?\\s*$"));
      const QRegularExpressionMatch w = wholePixels.match(xml.attributes().value(QLatin1String("width")));
      const QRegularExpressionMatch h = wholePixels.match(xml.attributes().value(QLatin1String("height")));
      if (w.hasMatch() && h.hasMatch()) return {w.captured(1).toInt(), h.captured(1).toInt()};
    }
  }
  const QSvgRenderer renderer(path);
  return renderer.isValid() ? renderer.defaultSize() : QSize();
}

// The SVG drawn to fill `size` pixels.
QImage renderSvg(const QString& path, const QSize& size) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid() || size.isEmpty()) return {};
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

}  // namespace

// Bundle artwork by name, or "name|WxH" for a size in hundredths of a point.
// An entry that nothing but this cache holds is let go the next time
// something new is asked for, so the cache keeps what views show, once.
class NamedImages {
 public:
  template <class Make>
  static Image shared(const QString& key, Make make) {
    QHash<QString, Image>& cache = entries();
    if (auto it = cache.constFind(key); it != cache.constEnd()) return it.value();
    cache.removeIf([](const QHash<QString, Image>::iterator& entry) { return heldHereOnly(entry.value()); });
    const Image image = make();
    cache.insert(key, image);
    return image;
  }

  // The artwork in `path`, drawn at `scale` pixels per point, fitted within
  // `points` when that is not empty.
  static Image deferred(const QString& path, qreal fileScale, const QSizeF& points) {
    auto deferred = std::make_shared<Image::Deferred>();
    if (path.endsWith(QLatin1String(".svg"))) {
      const qreal scale = artworkScale();
      const QSizeF natural(svgDefaultSize(path));
      const QSize size = points.isEmpty() ? (natural * scale).toSize()
                                          : pixelSize(natural.scaled(points, Qt::KeepAspectRatio), scale);
      deferred->pixelSize = natural.isEmpty() ? QSize() : size;
      deferred->draw = [path, size] { return renderSvg(path, size); };
      return Image(std::move(deferred), scale);
    }
    const QSize full = QImageReader(path).size();
    if (!full.isValid()) return Image(QImage(path), fileScale);
    // A larger bitmap is scaled down to twice (the screen's density) the
    // size it is shown at.
    const qreal scale = artworkScale();
    const QSize within = pixelSize((QSizeF(full) / fileScale).scaled(points, Qt::KeepAspectRatio), scale);
    if (points.isEmpty() || full.width() <= within.width()) {
      deferred->pixelSize = full;
      deferred->draw = [path] { return QImage(path); };
      return Image(std::move(deferred), fileScale);
    }
    deferred->pixelSize = within;
    deferred->draw = [path, within] {
      return QImage(path).scaled(within, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    return Image(std::move(deferred), scale);
  }

 private:
  static QHash<QString, Image>& entries() {
    static QHash<QString, Image> cache;
    return cache;
  }
  static bool heldHereOnly(const Image& image) {
    return image.deferred_ ? image.deferred_.use_count() == 1 : image.pixels_.isDetached();
  }
};

Image Image::named(const QString& name) {
  if (name.isEmpty()) return {};
  const auto [path, scale] = bundleFile(name);
  if (path.isEmpty()) {
    // A name given with its file type ("h1.jpg") finds the picture under its
    // bare name in any of the formats above.
    const int dot = name.lastIndexOf('.');
    return dot > 0 ? named(name.left(dot)) : Image();
  }
  return NamedImages::shared(name, [path = path, scale = scale] { return NamedImages::deferred(path, scale, {}); });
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
  return NamedImages::shared(key, [path = path, scale = scale, points] { return NamedImages::deferred(path, scale, points); });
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
  pixels().convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", q);
  return out;
}

}  // namespace ui
