#pragma once
// An image item of a layout: an image from a URL (loaded by the display view
// through the image loader) or a fixed image, drawn in its frame with a
// content mode, a corner radius whose outside is painted in the corner
// background colour, and a background or placeholder until the URL's image
// arrives. The tag and identifier tell a tapped item apart.
//
// A plain value: built on the main thread, never changed once added to a
// Layout, drawn from any thread.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QUrl>

class QPainter;

namespace textlayout {

class ImageItem {
 public:
  enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill };

  explicit ImageItem(const QString& identifier = {}) : identifier(identifier) {}

  QString identifier;
  QUrl contents;          // loaded by the display view; invalid: none
  QImage image;           // a fixed image (drawn when there is no URL image)
  QImage placeholder;     // shown until the URL's image arrives
  QColor backgroundColor; // under the image (and the placeholder)
  qreal cornerRadius = 0;
  QColor cornerBackgroundColor;  // painted outside the rounded corners
  QColor cornerBorderColor;
  qreal cornerBorderWidth = 0;
  bool clipsToBounds = false;
  ContentMode contentMode = ContentMode::ScaleToFill;
  int tag = 0;
  QRectF frame;

  qreal left() const { return frame.x(); }
  qreal right() const { return frame.x() + frame.width(); }
  qreal bottom() const { return frame.y() + frame.height(); }

  // Where `imageSize` is drawn inside `frame` by the content mode.
  QRectF imageRect(const QSizeF& imageSize) const;
  // Draws the item; `loaded` is the URL's image once it arrived (or null).
  void draw(QPainter& painter, const QImage& loaded) const;
};

}  // namespace textlayout
