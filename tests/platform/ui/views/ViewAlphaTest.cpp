// A view's alpha: the view and its subviews are drawn translucent by the
// painter, each at the product of the alphas above it, over what lies below.

#include <gtest/gtest.h>

#include <QGraphicsDropShadowEffect>
#include <QImage>

#include <algorithm>
#include <cmath>

#include "ui/views/TextField.h"
#include "ui/views/View.h"

namespace {

// Side of each square region: root is 2 * kSide square, box is the left column, and inner is the
// lower-left square.
constexpr int kSide = 40;

// White, with a box (red background, alpha `boxAlpha`) on its left half; in
// the box's lower half a subview (blue, alpha `innerAlpha`) that covers it.
struct Scene {
  ui::View root;
  ui::View* box = nullptr;
  ui::View* inner = nullptr;
  Scene() {
    root.resize(2 * kSide, 2 * kSide);
    root.setBackgroundColor(Qt::white);
    // box and inner are created with root and box as parents; only root is held by value in the
    // Scene.
    box = new ui::View(QRectF(0, 0, kSide, 2 * kSide), &root);
    box->setBackgroundColor(Qt::red);
    inner = new ui::View(QRectF(0, kSide, kSide, kSide), box);
    inner->setBackgroundColor(Qt::blue);
  }
};

// `over` drawn at `alpha` over `under`.
QColor blend(const QColor& over, qreal alpha, const QColor& under) {
  // Per-channel linear blend, rounded to the nearest integer. Red at 0.5 over white gives 255 for
  // red and lround(127.5) = 128 for green and blue.
  auto mix = [&](int o, int u) { return static_cast<int>(std::lround(o * alpha + u * (1 - alpha))); };
  return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

void expectNear(const QColor& seen, const QColor& expected, const char* what) {
  // A tolerance of 2 per channel absorbs rounding in Qt's compositing.
  EXPECT_NEAR(seen.red(), expected.red(), 2) << what << " " << seen.name().toStdString();
  EXPECT_NEAR(seen.green(), expected.green(), 2) << what << " " << seen.name().toStdString();
  EXPECT_NEAR(seen.blue(), expected.blue(), 2) << what << " " << seen.name().toStdString();
}

struct AlphaCase {
  qreal box;
  qreal inner;
};

class ViewAlphaTest : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(ViewAlphaTest, ViewAndSubviewsAreDrawnAtTheProductOfTheAlphasAboveThem) {
  const AlphaCase c = GetParam();
  Scene scene;
  // The lower half of the box: the inner view alone, over white.
  scene.box->setBackgroundColor(Qt::transparent);
  auto* upper = new ui::View(QRectF(0, 0, kSide, kSide), scene.box);
  upper->setBackgroundColor(Qt::red);
  scene.box->setAlpha(c.box);
  scene.inner->setAlpha(c.inner);
  const QImage shot = scene.root.grab().toImage();
  expectNear(shot.pixelColor(kSide / 2, kSide / 2), blend(Qt::red, c.box, Qt::white), "a subview at the box's alpha");
  // Blue is drawn at box * inner. For 0.7 and 0.3 that is 0.21, so red and green are lround(255 *
  // 0.79) = lround(201.45) = 201, and blue stays 255.
  expectNear(shot.pixelColor(kSide / 2, kSide + kSide / 2), blend(Qt::blue, c.box * c.inner, Qt::white),
             "a subview with an alpha of its own");
  // The right half is root's white, unaffected by the box.
  expectNear(shot.pixelColor(kSide + kSide / 2, kSide / 2), Qt::white, "beside the box");
  EXPECT_EQ(scene.box->graphicsEffect(), nullptr) << "drawn by the painter, not through an offscreen effect";
  EXPECT_EQ(scene.inner->graphicsEffect(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Alphas, ViewAlphaTest,
                         ::testing::Values(AlphaCase{1.0, 1.0}, AlphaCase{0.5, 1.0}, AlphaCase{1.0, 0.5},
                                           AlphaCase{0.5, 0.5}, AlphaCase{0.7, 0.3}, AlphaCase{0.0, 1.0}));

TEST(ViewAlpha, AnAlphaBackToOneDrawsTheSubtreeOpaqueAgainAndKeepsTheShadow) {
  Scene scene;
  // The shadow is a graphics effect on the box. After an alpha round trip to 0.5 and back, that
  // drop-shadow effect must still be installed, and both views draw at full colour.
  scene.box->setShadow(Qt::black, QPointF(0, 1), 0.3, 2);
  scene.box->setAlpha(0.5);
  scene.box->setAlpha(1.0);
  const QImage shot = scene.root.grab().toImage();
  expectNear(shot.pixelColor(kSide / 2, kSide / 2), Qt::red, "the box");
  expectNear(shot.pixelColor(kSide / 2, kSide + kSide / 2), Qt::blue, "its subview");
  EXPECT_NE(qobject_cast<QGraphicsDropShadowEffect*>(scene.box->graphicsEffect()), nullptr);
}

TEST(ViewAlpha, OpacityInWindowMultipliesTheViewsUpToTheWindow) {
  Scene scene;
  scene.root.setAlpha(0.5);
  scene.box->setAlpha(0.5);
  scene.inner->setAlpha(0.8);
  // 0.5 * 0.5 * 0.8 = 0.2 for inner, 0.5 * 0.5 = 0.25 for box, and root has only its own 0.5.
  EXPECT_DOUBLE_EQ(ui::opacityInWindow(scene.inner), 0.2);
  EXPECT_DOUBLE_EQ(ui::opacityInWindow(scene.box), 0.25);
  EXPECT_DOUBLE_EQ(ui::opacityInWindow(&scene.root), 0.5);
  // A view taken out stops at its own alpha.
  scene.inner->removeFromSuperview();
  EXPECT_DOUBLE_EQ(ui::opacityInWindow(scene.inner), 0.8);
  // Once removed, inner has no parent, so the test deletes it itself.
  delete scene.inner;
}

TEST(ViewAlpha, ATextFieldsTextFadesWithTheViewsAroundIt) {
  auto darkest = [](const QImage& image) {
    int dark = 255;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark = std::min(dark, qGray(image.pixel(x, y)));
    return dark;
  };
  ui::View root;
  root.resize(200, 44);
  root.setBackgroundColor(Qt::white);
  auto* holder = new ui::View(QRectF(0, 0, 200, 44), &root);
  auto* field = new ui::TextField(QRectF(0, 0, 200, 44), holder);
  field->setText(QStringLiteral("MMMM 1234"));
  const int opaque = darkest(root.grab().toImage());
  // The alpha is set on the holder, the field's parent, so the text must fade through an
  // ancestor's alpha.
  holder->setAlpha(0.3);
  const int faded = darkest(root.grab().toImage());
  EXPECT_LT(opaque, 100) << "dark text on white";
  // Black text at 0.3 over white gives about 255 * 0.7 = 178.5, well above 150.
  EXPECT_GT(faded, 150) << "the text is drawn at the holder's alpha";
}

}  // namespace
