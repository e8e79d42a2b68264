// Bundle artwork by name: its size is known before its pixels are drawn, and
// the pixels drawn later (on any thread, once) have exactly that size.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <thread>

#include "ui/views/Image.h"

namespace {

// Every image of the bundle by the name the app asks for it by.
QStringList bundleNames() {
  QStringList names;
  for (const QFileInfo& file : QDir(QStringLiteral(":/images")).entryInfoList(QDir::Files)) {
    QString name = file.completeBaseName();
    if (name.endsWith(QLatin1String("@2x"))) name.chop(3);
    if (!names.contains(name)) names << name;
  }
  return names;
}

TEST(ImageNamedTest, SizeKnownAtOnceIsTheSizeOfTheDrawnPixels) {
  const QStringList names = bundleNames();
  ASSERT_GT(names.size(), 10);
  const qreal density = std::max<qreal>(1.0, std::ceil(qGuiApp->devicePixelRatio()));
  const QSizeF fits[] = {{}, {20, 20}, {100, 40}, {375, 667}};
  for (const QString& name : names) {
    for (const QSizeF& within : fits) {
      const ui::Image image = ui::Image::named(name, within);
      ASSERT_FALSE(image.isNull()) << name.toStdString();
      const QSizeF points = image.size();  // before anything drew it
      const QImage& pixels = image.pixels();
      ASSERT_FALSE(pixels.isNull()) << name.toStdString();
      EXPECT_EQ(QSizeF(pixels.size()) / image.scale(), points) << name.toStdString();
      if (!within.isEmpty()) {
        // Fitted: touches the box on one side and stays within it.
        EXPECT_LE(points.width(), within.width() + 1 / density) << name.toStdString();
        EXPECT_LE(points.height(), within.height() + 1 / density) << name.toStdString();
      }
    }
  }
}

TEST(ImageNamedTest, PixelsAskedForFromTwoThreadsAtOnceAreDrawnOnce) {
  for (const char* name : {"home_addoil", "icon_home", "orders_cover"}) {
    // A size asked for nowhere else, so nothing has drawn it yet.
    const ui::Image image = ui::Image::named(QString::fromLatin1(name), {33, 33});
    qint64 keys[2] = {0, 0};
    std::thread other([&] { keys[1] = image.pixels().cacheKey(); });
    keys[0] = image.pixels().cacheKey();
    other.join();
    EXPECT_EQ(keys[0], keys[1]) << name;
    EXPECT_EQ(image.cacheKey(), keys[0]) << name;
    EXPECT_EQ(ui::Image::named(QString::fromLatin1(name), {33, 33}).cacheKey(), keys[0]) << name;
  }
}

TEST(ImageNamedTest, MissingArtworkIsNullAndDrawsNothing) {
  for (const QSizeF& within : {QSizeF(), QSizeF(20, 20)}) {
    const ui::Image image = ui::Image::named(QStringLiteral("no_such_artwork"), within);
    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(image.size().isEmpty());
    EXPECT_TRUE(image.pixels().isNull());
  }
}

}  // namespace
