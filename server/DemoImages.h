#pragma once
// The pictures of the demo data, drawn with QPainter: advert banners, avatars,
// photos of ratings (simple illustrations of tankers, cars and fuel stations),
// coupon logos and the goods of the points shop. Texts are drawn only where a
// GUI application object exists (fonts need one); the server runs one on the
// offscreen platform.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace server {

class DemoImages {
 public:
  // The pictures of the basic demo data.
  static QStringList basicNames();
  // Every picture the full demo names (the basic ones included).
  static QStringList allNames();
  // The picture `name` (one of allNames()), or a null image.
  static QImage draw(const QString& name);
  // Writes the pictures of `names` missing from `dir` (JPEG or PNG by suffix).
  static bool writeMissing(const QString& dir, const QStringList& names);
};

}  // namespace server
