#include "ControlsFixture.h"
#include "ui/views/ImageView.h"

#include <QGuiApplication>

#include <cmath>

namespace {

using ui::ImageView;
using Mode = ui::ImageView::ContentMode;

class ImageViewTest : public ControlsFixture {
 protected:
  ImageView* makeView(const ui::Image& image, Mode mode) {
    auto* view = new ImageView(QRectF(0, 0, 100, 100), host.get());
    view->setBackgroundColor(Qt::white);
    view->setImage(image);
    view->setContentMode(mode);
    return view;
  }
};

TEST_F(ImageViewTest, ContentModesPlaceTheImage) {
  // A red image of 100 x 50 points, once at scale 1 and once at scale 2 (same point size).
  const ui::Image scale1(solidImage({100, 50}, Qt::red), 1.0);
  const ui::Image scale2(solidImage({200, 100}, Qt::red), 2.0);
  struct Case {
    Mode mode;
    QRectF rect;
    QPoint red, white;
  } cases[] = {
      {Mode::ScaleToFill, {0, 0, 100, 100}, {50, 5}, {-1, -1}},
      {Mode::ScaleAspectFit, {0, 25, 100, 50}, {50, 50}, {50, 10}},
      {Mode::ScaleAspectFill, {-50, 0, 200, 100}, {50, 5}, {-1, -1}},
      {Mode::Center, {0, 25, 100, 50}, {50, 30}, {50, 20}},
      {Mode::Top, {0, 0, 100, 50}, {50, 10}, {50, 80}},
      {Mode::Bottom, {0, 50, 100, 50}, {50, 80}, {50, 10}},
  };
  for (const auto& image : {scale1, scale2}) {
    for (const auto& c : cases) {
      auto* view = makeView(image, c.mode);
      EXPECT_EQ(view->imageRect(), c.rect) << int(c.mode);
      EXPECT_TRUE(near(pixelAt(view, c.red), Qt::red)) << int(c.mode) << " scale " << image.scale();
      if (c.white.x() >= 0) { EXPECT_TRUE(near(pixelAt(view, c.white), Qt::white)) << int(c.mode); }
      delete view;
    }
  }
}

TEST_F(ImageViewTest, DrawsTheImageUprightByItsOrientation) {
  // Pixels: left half red, right half blue. Turned a quarter clockwise ("Right"),
  // red comes on top; anticlockwise ("Left"), blue does.
  QImage px(40, 20, QImage::Format_ARGB32_Premultiplied);
  px.fill(Qt::blue);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) px.setPixelColor(x, y, Qt::red);
  struct Case {
    ui::Image::Orientation orientation;
    QColor top, bottom;
  } cases[] = {
      {ui::Image::Orientation::Right, Qt::red, Qt::blue},
      {ui::Image::Orientation::Left, Qt::blue, Qt::red},
  };
  for (const auto& c : cases) {
    auto* view = makeView(ui::Image(px, 1.0, c.orientation), Mode::Center);
    EXPECT_EQ(view->imageRect().size(), QSizeF(20, 40));
    EXPECT_TRUE(near(pixelAt(view, {50, 35}), c.top)) << int(c.orientation);
    EXPECT_TRUE(near(pixelAt(view, {50, 65}), c.bottom)) << int(c.orientation);
    delete view;
  }
}

TEST_F(ImageViewTest, NullImageDrawsNothing) {
  auto* view = makeView(ui::Image(), Mode::ScaleAspectFill);
  EXPECT_TRUE(view->imageRect().isNull());
  EXPECT_TRUE(near(pixelAt(view, {50, 50}), Qt::white));
}

TEST_F(ImageViewTest, AnimatedImageAdvancesFramesOnTheClock) {
  const QList<ui::Image> frames{ui::Image(solidImage({10, 10}, Qt::red)), ui::Image(solidImage({10, 10}, Qt::green)),
                                ui::Image(solidImage({10, 10}, Qt::blue))};
  auto* view = makeView(ui::Image(solidImage({10, 10}, Qt::black)), Mode::ScaleToFill);
  view->setAnimationImages(frames);
  view->setAnimationDuration(0.3);
  EXPECT_EQ(view->currentFrameIndex(), -1);
  view->startAnimating();
  EXPECT_TRUE(view->isAnimating());
  const int expected[] = {0, 0, 1, 2, 0, 1};
  const double steps[] = {0.0, 0.05, 0.05, 0.1, 0.1, 0.1};
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  for (int i = 0; i < 6; ++i) {
    advance(steps[i]);
    EXPECT_EQ(view->currentFrameIndex(), expected[i]) << "step " << i;
    EXPECT_TRUE(near(pixelAt(view, {50, 50}), colours[expected[i]])) << "step " << i;
  }
  view->stopAnimating();
  EXPECT_FALSE(view->isAnimating());
  EXPECT_TRUE(near(pixelAt(view, {50, 50}), Qt::black));
  advance(1.0);
  EXPECT_EQ(view->currentFrameIndex(), -1);
}

TEST_F(ImageViewTest, RepeatCountStopsTheAnimation) {
  auto* view = makeView(ui::Image(), Mode::ScaleToFill);
  view->setAnimationImages({ui::Image(solidImage({4, 4}, Qt::red)), ui::Image(solidImage({4, 4}, Qt::green))});
  view->setAnimationDuration(0.2);
  view->setAnimationRepeatCount(2);
  view->startAnimating();
  advance(0.39);
  EXPECT_TRUE(view->isAnimating());
  advance(0.02);
  EXPECT_FALSE(view->isAnimating());
}

TEST_F(ImageViewTest, StartingWithoutFramesDoesNothingAndDefaultDurationIsThirtyPerSecond) {
  auto* view = makeView(ui::Image(), Mode::ScaleToFill);
  view->startAnimating();
  EXPECT_FALSE(view->isAnimating());
  view->setAnimationImages({ui::Image(solidImage({4, 4}, Qt::red)), ui::Image(solidImage({4, 4}, Qt::green)),
                            ui::Image(solidImage({4, 4}, Qt::blue))});
  EXPECT_DOUBLE_EQ(view->animationDuration(), 0.1);
}

TEST_F(ImageViewTest, FrameTimerEndsWithTheView) {
  auto* view = makeView(ui::Image(), Mode::ScaleToFill);
  view->setAnimationImages({ui::Image(solidImage({4, 4}, Qt::red)), ui::Image(solidImage({4, 4}, Qt::green))});
  view->startAnimating();
  delete view;
  advance(1.0);  // nothing runs on a dead view
  EXPECT_EQ(clock.clock().pendingCount(), 0u);
}

}  // namespace

namespace {

// Two views showing the same bundle artwork at the same size show one decoded
// image, drawn within that size at the screen's pixel density.
TEST_F(ImageViewTest, ViewsShowingTheSameArtworkShareOneDecoding) {
  struct Case {
    const char* name;
    QSizeF within;
    QSizeF points;  // the artwork's shape fitted into `within`
  } cases[] = {
      {"orders_cover", {96, 96}, {96, 96}},        // square, drawn smaller than its own 192
      {"home_addoil", {345, 120}, {345, 110}},     // wide: fits by width
      {"account_logo", {76, 40}, {40, 40}},        // fits by height
      {"h1.jpg", {100, 100}, {100, 100}},          // a name with a file type finds the bare name
  };
  const qreal density = std::ceil(qGuiApp->devicePixelRatio());
  for (const Case& c : cases) {
    auto* first = makeView(ui::Image::named(c.name, c.within), Mode::ScaleAspectFit);
    auto* second = makeView(ui::Image::named(c.name, c.within), Mode::ScaleAspectFit);
    ASSERT_FALSE(first->image().isNull()) << c.name;
    EXPECT_EQ(first->image().cacheKey(), second->image().cacheKey()) << c.name;
    EXPECT_EQ(first->image().size(), c.points) << c.name;
    EXPECT_EQ(first->image().pixels().size(), (c.points * density).toSize()) << c.name;
    EXPECT_EQ(first->image().scale(), density) << c.name;
    // The unsized artwork and another size are other decodings.
    EXPECT_NE(ui::Image::named(c.name).cacheKey(), first->image().cacheKey()) << c.name;
    EXPECT_NE(ui::Image::named(c.name, c.within / 2).cacheKey(), first->image().cacheKey()) << c.name;
  }
  EXPECT_TRUE(ui::Image::named("no_such_artwork", {20, 20}).isNull());
}

// Asking for artwork again while a view shows it gives that view's pixels;
// once no view holds it, it is not kept.
TEST_F(ImageViewTest, ArtworkIsKeptWhileAViewShowsIt) {
  // Far more artwork decoded meanwhile than the cache keeps of what nothing holds.
  int sizes = 0;
  const auto decodeMuchElse = [&sizes] {
    for (int i = 0; i < 300; ++i, ++sizes) ui::Image::named("star_gray", QSizeF(10 + sizes / 100.0, 10)).pixels();
  };
  auto* view = makeView(ui::Image::named("yhq-1"), Mode::Center);
  const qint64 shown = view->image().cacheKey();
  decodeMuchElse();
  EXPECT_EQ(ui::Image::named("yhq-1").cacheKey(), shown);
  delete view;
  decodeMuchElse();
  EXPECT_NE(ui::Image::named("yhq-1").cacheKey(), shown);
}

}  // namespace
