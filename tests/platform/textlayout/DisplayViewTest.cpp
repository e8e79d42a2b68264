// The display view: drawing on the thread pool, dropping stale draws when a
// reused cell gets another layout, extra drawing with a cancellation check,
// URL images, and taps on image items and links.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <limits>

#include "ColourImageServer.h"
#include "Poll.h"
#include "UiTestHelpers.h"
#include "textlayout/DisplayView.h"
#include "ui/views/Font.h"

using textlayout::DisplayView;
using textlayout::ImageItem;
using textlayout::Layout;
using textlayout::TextItem;

namespace {

// A layout that is one full-size block of colour (and a tagged image item).
std::shared_ptr<const Layout> block(QColor colour, int tag = 0, QUrl url = {}) {
  // The single image item has the same 100 x 60 frame that SetUp gives the view, so a probe at
  // (50, 30) reads that item's background colour, or its picture once a url has loaded.
  auto layout = std::make_shared<Layout>();
  auto image = std::make_shared<ImageItem>(QStringLiteral("image"));
  image->frame = QRectF(0, 0, 100, 60);
  image->backgroundColor = colour;
  image->contents = url;
  image->tag = tag;
  layout->addItem(image);
  return layout;
}

// Probes are given in points and scaled by the picture's devicePixelRatio, so at a ratio of 2 the
// point (50, 30) reads pixel (100, 60).
QRgb pixelAt(const DisplayView& view, QPointF point) {
  const QImage image = view.contents();
  return image.pixel((point * image.devicePixelRatio()).toPoint());
}

// Records image taps and link data in the order they arrive, and counts how often the view asks
// for extra drawing, which shows whether a new draw pass was started.
struct Recorder : textlayout::DisplayViewDelegate {
  QList<int> tags;
  QList<QPointF> points;
  QList<QVariant> links;
  bool cancelExtra = false;
  int extraCalls = 0;
  void didClickedImageItem(DisplayView*, const ImageItem& item, const QPointF& point) override {
    tags << item.tag;
    points << point;
  }
  void didClickedLink(DisplayView*, const QVariant& data) override { links << data; }
  // The returned closure runs inside the draw pass: it asks the cancel check first, so a pass that
  // is dropped stops before painting anything.
  textlayout::ExtraDrawing extraDrawing(DisplayView*, const std::shared_ptr<const Layout>&, const QSizeF&) override {
    ++extraCalls;
    return [](QPainter& p, const QSizeF& size, const textlayout::CancelCheck& cancelled) {
      if (cancelled()) return;
      p.setPen(QPen(QColor(210, 210, 210), 1));
      // With a 1-point pen, a line at height minus 0.5 covers exactly the last row of points, from
      // 59 to 60 in a 60-point view; that row is what the first test probes.
      p.drawLine(QPointF(0, size.height() - 0.5), QPointF(size.width(), size.height() - 0.5));
    };
  }
};

class DisplayViewTest : public ::testing::Test {
 protected:
  // The delegate is set before any test sets a layout, so the first draw can already ask the
  // recorder for its extra drawing.
  void SetUp() override {
    view.setFrame(QRectF(0, 0, 100, 60));
    view.setDelegate(&recorder);
    view.show();
  }
  // The recorder is declared before the view, so it is destroyed after the view that points to it.
  Recorder recorder;
  DisplayView view;
};

TEST_F(DisplayViewTest, DrawsTheLayoutOffTheMainThreadAndShowsIt) {
  view.setLayout(block(Qt::red));
  // Straight after setLayout the picture is still empty: the drawing happens on the thread pool,
  // not on this thread.
  EXPECT_TRUE(view.contents().isNull()) << "nothing is drawn on the main thread";
  ASSERT_TRUE(waitFor([&] { return view.isDrawn(); }));
  EXPECT_EQ(QColor(pixelAt(view, {50, 30})), QColor(Qt::red));
  // A point at 59.6 lies in the bottom row, where the extra line is drawn, so grey there shows the
  // line was drawn in the same pass as the block.
  EXPECT_EQ(QColor(pixelAt(view, {50, 59.6})), QColor(210, 210, 210)) << "the extra drawing ran in the same pass";
}

TEST_F(DisplayViewTest, FastReuseNeverShowsAStalePicture) {
  // A cell scrolled fast: many layouts in a row; only the last may show.
  const QColor colours[] = {Qt::red, Qt::green, Qt::yellow, Qt::cyan, Qt::magenta};
  // Forty layouts cycle through the five colours; processing events on rounds 0, 7, 14 and so on
  // up to 35 lets some earlier draws finish while newer layouts have already been set.
  for (int round = 0; round < 40; ++round) {
    view.setLayout(block(colours[round % 5]));
    if (round % 7 == 0) QApplication::processEvents();  // let some draws finish in between
  }
  const auto last = block(Qt::blue);
  view.setLayout(last);
  int shownStale = 0;
  // Connected only after the blue layout was set, so every drawn signal from here on must show
  // blue; a late draw of an older layout would count as stale.
  QObject::connect(&view, &DisplayView::drawn, [&] {
    if (QColor(pixelAt(view, {50, 30})) != QColor(Qt::blue)) ++shownStale;
  });
  ASSERT_TRUE(waitFor([&] { return view.isDrawn(); }));
  // Waiting until the pool is idle, then processing events, gives every older draw the chance to
  // finish and be delivered before the final checks.
  waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; });
  QApplication::processEvents();
  EXPECT_EQ(QColor(pixelAt(view, {50, 30})), QColor(Qt::blue));
  EXPECT_EQ(shownStale, 0);
  EXPECT_EQ(view.layout(), last);
}

TEST_F(DisplayViewTest, TheSameLayoutAgainDrawsNothingNew) {
  const auto layout = block(Qt::red);
  view.setLayout(layout);
  ASSERT_TRUE(waitFor([&] { return view.isDrawn(); }));
  // Setting the same shared layout again must keep the view drawn and must not ask for extra
  // drawing, so the count stays where it was.
  const int calls = recorder.extraCalls;
  view.setLayout(layout);
  EXPECT_TRUE(view.isDrawn());
  EXPECT_EQ(recorder.extraCalls, calls);
}

TEST(DisplayViewRender, ACancelledPassDrawsNothing) {
  const auto layout = block(Qt::red);
  bool extraRan = false;
  const textlayout::ExtraDrawing extra = [&](QPainter&, const QSizeF&, const textlayout::CancelCheck& cancelled) {
    if (cancelled()) return;
    extraRan = true;
  };
  // The cancel check returns true from the start, so render returns a null image and the extra
  // closure never sets extraRan; the same call with a check returning false yields a picture.
  const QImage image = DisplayView::render(*layout, QSizeF(100, 60), 1, {}, extra, [] { return true; });
  EXPECT_TRUE(image.isNull());
  EXPECT_FALSE(extraRan);
  const QImage drawn = DisplayView::render(*layout, QSizeF(100, 60), 1, {}, extra, [] { return false; });
  EXPECT_FALSE(drawn.isNull());
  EXPECT_TRUE(extraRan);
}

TEST_F(DisplayViewTest, UrlImageReplacesTheBackgroundWhenItArrives) {
  test_support::ColourImageServer server;
  view.setLayout(block(Qt::lightGray, 0, server.url(QStringLiteral("00ff00"))));
  // Both conditions are needed: the first draw can show the light grey background before the image
  // has loaded.
  ASSERT_TRUE(waitFor([&] { return view.isDrawn() && QColor(pixelAt(view, {50, 30})) == QColor(Qt::green); }));
}

TEST_F(DisplayViewTest, PicturesAreDecodedAtTheSizeTheirFramesAreDrawn) {
  // A 640 x 480 picture in a 100 x 60 point frame: at the drawing scale of 2
  // it is decoded to cover 200 x 120 pixels, and again when the scale changes.
  test_support::ColourImageServer server;
  const QUrl url = server.url(QStringLiteral("0000ff-640x480"));
  view.setLayout(block(Qt::lightGray, 0, url));
  ASSERT_TRUE(waitFor([&] { return view.isDrawn() && view.loadedImages().contains(url); }));
  // At scale 2 the frame needs 200 x 120 pixels, and the picture keeps its shape while covering
  // both sides: max(200/640, 120/480) = 0.3125, so 640 x 480 becomes 200 x 150.
  EXPECT_EQ(view.loadedImages().value(url).size(), QSize(200, 150));
  EXPECT_EQ(QColor(pixelAt(view, {50, 30})), QColor(Qt::blue));

  // At scale 1 the factor is max(100/640, 60/480) = 0.15625, giving 100 x 75.
  view.setDrawingScale(1);
  ASSERT_TRUE(waitFor([&] { return view.isDrawn() && view.loadedImages().contains(url); }));
  EXPECT_EQ(view.loadedImages().value(url).size(), QSize(100, 75));
  EXPECT_EQ(QColor(pixelAt(view, {50, 30})), QColor(Qt::blue));
}

TEST_F(DisplayViewTest, TapOnAnImageItemReportsItsTagAndPoint) {
  auto layout = std::make_shared<Layout>();
  // Three 25 x 25 items start at x = 0, 30 and 60, with 5-point gaps between them.
  for (int i = 0; i < 3; ++i) {
    auto image = std::make_shared<ImageItem>(QStringLiteral("image"));
    image->frame = QRectF(i * 30, 0, 25, 25);
    image->tag = i;
    image->backgroundColor = Qt::gray;
    layout->addItem(image);
  }
  view.setLayout(layout);
  // (35, 10) falls in item 1 (x 30 to 55), (27, 10) falls in the gap from 25 to 30 and reports
  // nothing, and (70, 20) falls in item 2 (x 60 to 85), hence the tags 1 and 2.
  ui::test::tap(&view, QPointF(35, 10));
  ui::test::tap(&view, QPointF(27, 10));  // between pictures
  ui::test::tap(&view, QPointF(70, 20));
  EXPECT_EQ(recorder.tags, (QList<int>{1, 2}));
  ASSERT_EQ(recorder.points.size(), 2);
  // The point is reported in view coordinates as tapped, not relative to the item, which would
  // give (5, 10).
  EXPECT_EQ(recorder.points[0], QPointF(35, 10));
}

TEST_F(DisplayViewTest, LinkIsHighlightedWhileTouchedAndReportsItsData) {
  auto layout = std::make_shared<Layout>();
  auto text = std::make_shared<TextItem>();
  text->setText(QStringLiteral("小明 说"));
  text->setFont(ui::Font::system(15));
  // A height of max means the text has no height limit.
  text->setFrame(QRectF(5, 5, 90, std::numeric_limits<qreal>::max()));
  text->addLink(QStringLiteral("小明"), 0, 2, QColor(113, 129, 161), QColor(0, 0, 0, 38));
  layout->addItem(text);
  view.setLayout(layout);
  const QPointF onName = text->rectsForRange(0, 2).value(0).center();
  ui::test::touchDown(&view, onName);
  // The highlighted link names the text item by its index in the layout (0, the only item) and
  // goes back to -1 when the touch ends.
  EXPECT_EQ(view.highlightedLink().item, 0);
  ui::test::touchUp(&view, onName);
  EXPECT_EQ(view.highlightedLink().item, -1);
  EXPECT_EQ(recorder.links, (QList<QVariant>{QStringLiteral("小明")}));
  // A tap on a link reports the link's data and no image tap.
  EXPECT_TRUE(recorder.tags.isEmpty());
}

}  // namespace
