#pragma once
// An image with a scale (pixels per point) and the orientation in which its
// pixels are meant to be seen. A null image is the "no image" value: drawing
// it draws nothing.

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

namespace ui {

class Image {
 public:
  enum class Orientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

  Image() = default;
  explicit Image(QImage pixels, qreal scale = 1.0, Orientation orientation = Orientation::Up);

  // Bundle image by name from the compiled-in resources (":/images/<name>.png",
  // "@2x" variants, or ".svg" rendered at the screen's pixel density). Missing:
  // a null image. Its size is known at once (from the file's header); its
  // pixels are decoded or drawn the first time they are asked for (pixels(),
  // cacheKey(), drawing), once, from any thread, so artwork nothing draws
  // costs nothing. Decoded artwork is shared: while any view holds the image
  // or its pixels, asking for the same name (and size) again gives the same
  // pixels, not a new decoding. Of the artwork nothing holds any more, the
  // most recently asked for is kept (a few dozen small images) and asked for
  // again without a look at the bundle; the rest is let go. Main thread only.
  static Image named(const QString& name);
  // The same artwork for showing within `points`: an SVG is rendered at twice
  // the largest size of its shape that fits there, a larger bitmap is scaled
  // down to that; one decoding per name and size.
  static Image named(const QString& name, const QSizeF& points);
  static Image fromData(const QByteArray& data);

  bool isNull() const;
  // Size in points.
  QSizeF size() const;
  qreal scale() const { return scale_; }
  Orientation orientation() const { return orientation_; }
  // The pixels; bundle artwork is decoded here the first time.
  const QImage& pixels() const;
  // Identity for "the same image object" checks: images sharing pixel data.
  qint64 cacheKey() const { return pixels().cacheKey(); }

  // JPEG bytes at quality 0 (smallest) to 1 (best).
  QByteArray jpegData(qreal quality) const;

 private:
  // Bundle artwork whose pixels are made on first use.
  struct Deferred;
  friend class NamedImages;
  Image(std::shared_ptr<Deferred> deferred, qreal scale);

  QImage pixels_;
  std::shared_ptr<Deferred> deferred_;
  qreal scale_ = 1.0;
  Orientation orientation_ = Orientation::Up;
};

}  // namespace ui
