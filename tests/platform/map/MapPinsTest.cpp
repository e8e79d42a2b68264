// Pins painted by the map view itself: drawing order, the drop of a new pin
// with its callout already standing over where the pin lands, and callouts as
// wide as their text needs, up to the view's width.
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "MapFixture.h"
#include "UiTestHelpers.h"

namespace map_test {
namespace {

using map::Coordinate;

// Hands out pins whose colour and drop are set per annotation title.
struct PinMaker : Recorder {
  bool drops = false;
  map::AnnotationView* viewForAnnotation(map::MapView*, const map::AnnotationPtr& annotation) override {
    if (std::dynamic_pointer_cast<map::UserLocation>(annotation)) return nullptr;
    auto* pin = new map::PinAnnotationView(annotation, "pin");
    pin->setPinColor(annotation->title().startsWith("green") ? map::PinAnnotationView::PinColor::Green
                                                              : map::PinAnnotationView::PinColor::Red);
    pin->setCanShowCallout(true);
    pin->setAnimatesDrop(drops);
    return pin;
  }
};

bool reddish(const QColor& c) { return c.red() > 150 && c.green() < 120 && c.blue() < 120; }
bool greenish(const QColor& c) { return c.green() > 120 && c.red() < 110 && c.blue() < 130; }

class MapPinsTest : public MapViewFixture {
 protected:
  void SetUp() override {
    MapViewFixture::SetUp();
    map::Services::shared().setTileUrlTemplate(QString());  // the plain placeholder under the pins
  }
  map::MapView* makeMap() {
    map::MapView* view = makeView();
    view->setDelegate(&pins_);
    view->setCenterAndZoom({30.28, 120.135}, 16, false);
    return view;
  }
  // A point on the pin's round head, for a pin standing on `c`.
  static QPoint headOf(map::MapView* view, const Coordinate& c) {
    return (view->convertCoordinate(c) + QPointF(0, -32)).toPoint();
  }
  base::ScopedManualClock clock_;
  PinMaker pins_;
};

TEST_F(MapPinsTest, PinsArePaintedByTheMapTheSelectedOneOnTop) {
  map::MapView* view = makeMap();
  const Coordinate here{30.2801, 120.1351};
  auto red = std::make_shared<map::PointAnnotation>(here, "red");
  auto green = std::make_shared<map::PointAnnotation>(here, "green");
  const QPoint head = headOf(view, here);
  EXPECT_FALSE(reddish(ui::test::grabImage(view).pixelColor(head)));

  view->addAnnotation(red);
  EXPECT_TRUE(reddish(ui::test::grabImage(view).pixelColor(head)));
  // The one added later stands above.
  view->addAnnotation(green);
  EXPECT_TRUE(greenish(ui::test::grabImage(view).pixelColor(head)));
  // The selected one comes to the top, and back down when deselected.
  view->selectAnnotation(red, false);
  EXPECT_TRUE(reddish(ui::test::grabImage(view).pixelColor(head)));
  ui::test::saveScreenshot(view, "map_pins_selected_on_top");
  view->deselectAnnotation(red, false);
  EXPECT_TRUE(greenish(ui::test::grabImage(view).pixelColor(head)));

  // A pin moves with the map, and is gone once removed.
  view->setCenterCoordinate(view->convertPoint(QPointF(187.5 + 60, 301.5)));
  EXPECT_FALSE(greenish(ui::test::grabImage(view).pixelColor(head)));
  EXPECT_TRUE(greenish(ui::test::grabImage(view).pixelColor(headOf(view, here))));
  view->removeAnnotations({red, green});
  const QColor after = ui::test::grabImage(view).pixelColor(headOf(view, here));
  EXPECT_FALSE(reddish(after) || greenish(after));

  // Taps find the pin by where it is drawn.
  view->addAnnotation(red);
  ui::test::tap(view, headOf(view, here));
  EXPECT_EQ(view->selectedAnnotation(), red);
  EXPECT_TRUE(recorder_.taps.empty());
}

// The map as it paints itself onto an image of `dpr` pixels per point, the
// view placed at `offset` (in points) on it.
QImage renderMap(map::MapView* view, qreal dpr, const QPoint& offset) {
  QImage image((QSizeF(view->size() + QSize(offset.x(), offset.y())) * dpr).toSize(),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::black);
  view->render(&image, offset, QRegion(), QWidget::DrawChildren);
  return image;
}

// The largest difference of one colour channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      largest = std::max({largest, std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                          std::abs(qBlue(ra[x]) - qBlue(rb[x])), std::abs(qAlpha(ra[x]) - qAlpha(rb[x]))});
    }
  }
  return largest;
}

TEST_F(MapPinsTest, PinsLookAsTheirViewsDrawThemAtEveryPixelDensity) {
  map::MapView* view = makeMap();
  // Overlapping pins of two colours, one half over the left edge, one selected
  // (without a title, so no callout covers the comparison) under a later one.
  const struct {
    QPointF at;
    const char* title;
  } placed[] = {{{120, 300}, ""}, {{128, 290}, "green a"}, {{121, 310}, "red b"},
                {{6, 200}, "green c"}, {{300, 560}, "red d"}, {{250.5, 100.25}, "green e"}};
  std::vector<map::AnnotationPtr> annotations;
  for (const auto& p : placed)
    annotations.push_back(std::make_shared<map::PointAnnotation>(view->convertPoint(p.at), p.title));
  const struct {
    qreal dpr;
    QPoint offset;
  } cases[] = {{1, {0, 0}}, {2, {0, 0}}, {3, {0, 0}}, {2, {7, 5}}, {1, {-3, 11}}};
  for (const auto& c : cases) {
    view->removeAnnotations(annotations);
    // The same frame without pins, with each pin's view drawn over it at its
    // frame, in the map's order, the selected one last.
    QImage expected = renderMap(view, c.dpr, c.offset);
    view->addAnnotations(annotations);
    view->selectAnnotation(annotations.front(), false);
    ASSERT_FALSE(view->isCalloutShown());
    {
      QPainter p(&expected);
      p.translate(c.offset);
      p.setClipRect(view->rect());
      for (size_t i = 1; i <= annotations.size(); ++i) {
        map::AnnotationView* pin = view->viewForAnnotation(annotations[i % annotations.size()]);
        pin->draw(p, pin->frame());
      }
    }
    const QImage actual = renderMap(view, c.dpr, c.offset);
    EXPECT_EQ(largestDifference(actual, expected), 0) << "at " << c.dpr << "x, offset " << c.offset.x();
  }
  // Drawn at all: the green pin over the selected red one shows on its head.
  EXPECT_TRUE(greenish(renderMap(view, 2, {}).pixelColor(headOf(view, annotations[1]->coordinate()) * 2)));
}

TEST_F(MapPinsTest, TheCalloutOfADroppingPinStandsWhereThePinLands) {
  ui::Animation::setSpeed(1);
  pins_.drops = true;
  map::MapView* view = makeMap();
  const Coordinate pressed = view->convertPoint(QPointF(190, 420));
  auto pin = std::make_shared<map::PointAnnotation>(pressed, "浙江省杭州市西湖区西溪街道");
  pin->setSubtitle("文一路50号");
  // As a reverse geocoding answer does: the pin is added and selected at once.
  view->addAnnotation(pin);
  view->selectAnnotation(pin, true);
  ASSERT_TRUE(view->isCalloutShown());
  const QRectF callout = view->calloutView()->frame();
  const QPointF foot = view->convertCoordinate(pressed);
  // Its arrow points at the pin's head where it will stand, inside the view.
  EXPECT_NEAR(callout.center().x(), foot.x(), 1.0);
  EXPECT_NEAR(callout.bottom(), foot.y() - 40 + 2, 2.0);
  EXPECT_TRUE(QRectF(view->rect()).contains(callout));

  // Half way through the drop the pin is still above its place.
  clock_.advance(0.15);
  EXPECT_FALSE(reddish(ui::test::grabImage(view).pixelColor(headOf(view, pressed))));
  clock_.advance(0.2);
  const QImage landed = ui::test::grabImage(view);
  EXPECT_TRUE(reddish(landed.pixelColor(headOf(view, pressed))));
  EXPECT_EQ(view->calloutView()->frame(), callout);
  // The bubble is drawn: white under its title.
  EXPECT_EQ(landed.pixelColor(QPointF(callout.left() + 4, callout.top() + 20).toPoint()), QColor(Qt::white));
  ui::test::saveScreenshot(view, "map_dropped_pin_callout");

  // Near the edge the bubble moves aside to stay on the screen, its arrow on the pin.
  view->setCenterCoordinate(view->convertPoint(QPointF(187.5 + 160, 301.5 + 100)));
  const QRectF aside = view->calloutView()->frame();
  const double pinX = view->convertCoordinate(pressed).x();
  ASSERT_LT(pinX, aside.width() / 2);  // centred, it would leave the screen
  EXPECT_TRUE(QRectF(view->rect()).contains(aside));
  EXPECT_NEAR(aside.left() + view->calloutView()->arrowTip().x(), pinX, 1.0);
  EXPECT_NEAR(aside.bottom(), view->convertCoordinate(pressed).y() - 40 + 2, 2.0);
  ui::test::saveScreenshot(view, "map_callout_near_the_edge");

  // Tapping the selected pin keeps its callout.
  ui::test::tap(view, headOf(view, pressed));
  EXPECT_TRUE(view->isCalloutShown());
  EXPECT_EQ(view->selectedAnnotation(), pin);
}

TEST_F(MapPinsTest, ACalloutIsAsWideAsItsTextNeedsUpToTheViewsWidth) {
  map::MapView* view = makeMap();
  const struct {
    const char* title;
    const char* subtitle;
    bool fits;
  } cases[] = {
      {"华星科技大厦", "文一路50号", true},
      {"A", "文三路259号", true},
      {"浙江省杭州市西湖区西溪街道", "文一路50号华星时代广场", true},
      {"浙江省杭州市西湖区西溪街道文三路259号东门", "", true},
      {"中国石化加油站", "浙江省杭州市西湖区西溪街道文三路259号华星科技大厦东门旁", true},
      {"浙江省杭州市西湖区西溪街道文三路259号华星科技大厦东门旁边的中国石化加油站", "文一路50号", false},
  };
  for (const auto& c : cases) {
    auto a = std::make_shared<map::PointAnnotation>(Coordinate{30.28, 120.135}, QString::fromUtf8(c.title));
    a->setSubtitle(QString::fromUtf8(c.subtitle));
    view->addAnnotation(a);
    view->selectAnnotation(a, false);
    ASSERT_TRUE(view->isCalloutShown()) << c.title;
    map::CalloutView* callout = view->calloutView();
    const QFontMetricsF titleMetrics(map::CalloutView::titleFont(), callout);
    const QFontMetricsF subtitleMetrics(map::CalloutView::subtitleFont(), callout);
    const QString title = titleMetrics.elidedText(a->title(), Qt::ElideRight, callout->textWidth());
    const QString subtitle = subtitleMetrics.elidedText(a->subtitle(), Qt::ElideRight, callout->textWidth());
    EXPECT_LE(callout->width(), view->width() - 16) << c.title;
    EXPECT_GE(callout->width(), callout->textWidth() + 24) << c.title;
    if (c.fits) {
      EXPECT_EQ(title, a->title());
      EXPECT_EQ(subtitle, a->subtitle()) << c.subtitle;
    } else {
      EXPECT_NE(title, a->title());
      EXPECT_EQ(callout->width(), view->width() - 16);
    }
    view->removeAnnotation(a);
  }
}

}  // namespace
}  // namespace map_test
