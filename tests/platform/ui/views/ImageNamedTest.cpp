// Bundle artwork by name: its size is known before its pixels are drawn, and
// the pixels drawn later (on any thread, once) have exactly that size; what
// the cache keeps of artwork once nothing holds it.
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

// Each test asks for sizes no other test asks for, so that what it finds in
// the cache is what it left there itself.
QSizeF sizeNumber(int test, int k) { return QSizeF(20 + test + k / 100.0, 20 + test + k / 100.0); }

// A list's cells take the pixels of their emoji and icons and let the image
// go; the cells' pixels are still the artwork shown, whatever else is asked
// for meanwhile.
TEST(ImageNamedTest, ArtworkWhosePixelsAreHeldIsNotDrawnAgainWhenOtherArtworkIsAsked) {
  const QImage held = ui::Image::named(QStringLiteral("icon_home"), sizeNumber(1, 0)).pixels();
  ASSERT_FALSE(held.isNull());
  for (int k = 1; k <= 3; ++k) ui::Image::named(QStringLiteral("orders_cover"), sizeNumber(1, k)).pixels();
  EXPECT_EQ(ui::Image::named(QStringLiteral("icon_home"), sizeNumber(1, 0)).cacheKey(), held.cacheKey());
}

// Artwork asked for again soon after nothing holds it (the next cell of a
// list, the next card built) comes from the cache, drawn once; artwork not
// asked for again among many others, and large pictures nothing holds, are
// let go when something new is asked for.
TEST(ImageNamedTest, IdleArtworkRecentlyAskedForIsKeptTheRestLetGo) {
  const struct {
    const char* label;
    const char* name;
    QSizeF within;
    bool large;  // pixels of a screen-sized picture
    int othersAskedMeanwhile;
    bool keptDrawn;
  } cases[] = {
      {"small, a few others meanwhile", "icon_home", sizeNumber(2, 0), false, 3, true},
      {"small, no other meanwhile", "home_addoil", sizeNumber(2, 1), false, 0, true},
      {"small, hundreds of others meanwhile", "icon_home", sizeNumber(2, 2), false, 300, false},
      {"large picture, one other meanwhile", "orders_cover", QSizeF(375, 667), true, 1, false},
  };
  int other = 100;
  for (const auto& c : cases) {
    qint64 first = 0;
    {
      const ui::Image image = ui::Image::named(QString::fromLatin1(c.name), c.within);
      first = image.cacheKey();  // drawn
      if (c.large) {
        ASSERT_GT(image.pixels().sizeInBytes(), 512 * 1024) << c.label;
      }
    }
    for (int k = 0; k < c.othersAskedMeanwhile; ++k)
      ui::Image::named(QStringLiteral("icon_home"), sizeNumber(2, other++)).pixels();
    const qint64 again = ui::Image::named(QString::fromLatin1(c.name), c.within).cacheKey();
    EXPECT_EQ(again == first, c.keptDrawn) << c.label;
  }
}

TEST(ImageNamedTest, ANameWithItsFileTypeFindsTheSameArtworkAsTheBareName) {
  const QString name = QStringLiteral("icon_home");
  const ui::Image bare = ui::Image::named(name, sizeNumber(3, 0));
  for (const char* type : {".png", ".jpg", ".svg"}) {
    const ui::Image typed = ui::Image::named(name + QLatin1String(type), sizeNumber(3, 0));
    EXPECT_EQ(typed.cacheKey(), bare.cacheKey()) << type;
  }
  EXPECT_EQ(ui::Image::named(name + ".png").cacheKey(), ui::Image::named(name).cacheKey());
}

}  // namespace
