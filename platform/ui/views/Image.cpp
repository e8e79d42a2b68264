#include "ui/views/Image.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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

// The bundle's file for `name`; empty when there is none. The bundle is
// compiled in and never changes, so each name is looked for once.
QString bundleFile(const QString& name) {
  static QHash<QString, QString> found;
  if (auto it = found.constFind(name); it != found.constEnd()) return it.value();
  const QString base = QStringLiteral(":/images/") + name;
  QString path;
  for (const char* suffix : {".svg", "@2x.png", ".png", ".jpg"}) {
    if (QFile::exists(base + QLatin1String(suffix))) {
      path = base + QLatin1String(suffix);
      break;
    }
  }
  found.insert(name, path);
  return path;
}

// The scale the pixels of the bundle file `path` are drawn at.
qreal bundleScale(const QString& path) {
  if (path.endsWith(QLatin1String(".svg"))) return artworkScale();
  return path.endsWith(QLatin1String("@2x.png")) ? 2.0 : 1.0;
}

}  // namespace

// Bundle artwork by name, or "name|WxH" for a size in hundredths of a point.
// Views hold what they show; the cache hands the same artwork to everyone
// who asks for it while anyone holds it. Of the artwork nothing but the cache
// holds any more ("idle"), it keeps the most recently asked for, up to
// kIdleEntries entries and kIdleBytes of drawn pixels, so that artwork asked
// for again and again (a list's emoji and icons, each cell taking its pixels
// and letting them go) is neither read nor drawn again; the rest, and large
// idle pictures, are let go when something new is asked for.
class NamedImages {
 public:
  static constexpr qsizetype kIdleEntries = 48;
  static constexpr qsizetype kIdleBytes = 512 * 1024;
  // Idle artwork whose pixels take more than this (a picture the size of a
  // screen or of a banner) is let go at once.
  static constexpr qsizetype kLargeBytes = 128 * 1024;

  // The artwork cached under `key`, if any.
  static std::optional<Image> find(const QString& key) {
    QHash<QString, Entry>& cache = entries();
    const auto it = cache.find(key);
    if (it == cache.end()) return std::nullopt;
    it->used = ++clock();
    return it->image;
  }

  // The artwork made by `make`, cached under `key` (which find() did not
  // find). Idle artwork beyond the limits is let go first.
  template <class Make>
  static Image add(const QString& key, Make make) {
    QHash<QString, Entry>& cache = entries();
    letGoOfIdle(cache);
    const Image image = make();
    cache.insert(key, Entry{image, ++clock()});
    return image;
  }

  // The artwork in `path`, drawn at `scale` pixels per point, fitted within
  // `points` when that is not empty.
  static Image deferred(const QString& path, const QSizeF& points) {
    const qreal fileScale = bundleScale(path);
    auto deferred = std::make_shared<Image::Deferred>();
    if (path.endsWith(QLatin1String(".svg"))) {
      const qreal scale = fileScale;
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
  struct Entry {
    Image image;
    quint64 used = 0;  // when it was last asked for, on clock()
  };
  static QHash<QString, Entry>& entries() {
    static QHash<QString, Entry> cache;
    return cache;
  }
  static quint64& clock() {
    static quint64 ticks = 0;
    return ticks;
  }
  // Nothing but the cache holds the artwork: no image shares its pixels, or
  // the pixels it will draw. (Nothing else holding it, no other thread can
  // be drawing it.)
  static bool heldHereOnly(const Image& image) {
    if (!image.deferred_) return image.pixels_.isNull() || image.pixels_.isDetached();
    if (image.deferred_.use_count() != 1) return false;
    const QImage& drawn = image.deferred_->pixels;
    return drawn.isNull() || drawn.isDetached();
  }
  // The memory of the pixels drawn so far.
  static qsizetype drawnBytes(const Image& image) {
    return image.deferred_ ? image.deferred_->pixels.sizeInBytes() : image.pixels_.sizeInBytes();
  }
  // Lets go of the large idle artwork, and of the idle artwork asked for
  // least recently beyond the limits.
  static void letGoOfIdle(QHash<QString, Entry>& cache) {
    struct Idle {
      quint64 used;
      qsizetype bytes;
      QString key;
    };
    std::vector<Idle> idle;
    QStringList large;
    qsizetype bytes = 0;
    for (auto it = cache.cbegin(); it != cache.cend(); ++it) {
      if (!heldHereOnly(it->image)) continue;
      const qsizetype drawn = drawnBytes(it->image);
      if (drawn > kLargeBytes) {
        large << it.key();
        continue;
      }
      idle.push_back({it->used, drawn, it.key()});
      bytes += drawn;
    }
    for (const QString& key : large) cache.remove(key);
    auto count = static_cast<qsizetype>(idle.size());
    if (count <= kIdleEntries && bytes <= kIdleBytes) return;
    std::sort(idle.begin(), idle.end(), [](const Idle& a, const Idle& b) { return a.used < b.used; });
    for (const Idle& oldest : idle) {
      if (count <= kIdleEntries && bytes <= kIdleBytes) break;
      cache.remove(oldest.key);
      --count;
      bytes -= oldest.bytes;
    }
  }
};

Image Image::named(const QString& name) {
  if (name.isEmpty()) return {};
  if (std::optional<Image> cached = NamedImages::find(name)) return *cached;
  const QString path = bundleFile(name);
  if (path.isEmpty()) {
    // A name given with its file type ("h1.jpg") finds the picture under its
    // bare name in any of the formats above.
    const int dot = name.lastIndexOf('.');
    return dot > 0 ? named(name.left(dot)) : Image();
  }
  return NamedImages::add(name, [&path] { return NamedImages::deferred(path, {}); });
}

Image Image::named(const QString& name, const QSizeF& points) {
  if (name.isEmpty() || points.isEmpty()) return named(name);
  const QSize hundredths = (points * 100).toSize();
  const QString key = name + QLatin1Char('|') + QString::number(hundredths.width()) + QLatin1Char('x') +
                      QString::number(hundredths.height());
  if (std::optional<Image> cached = NamedImages::find(key)) return *cached;
  const QString path = bundleFile(name);
  if (path.isEmpty()) {
    const int dot = name.lastIndexOf('.');
    return dot > 0 ? named(name.left(dot), points) : Image();
  }
  return NamedImages::add(key, [&path, &points] { return NamedImages::deferred(path, points); });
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
