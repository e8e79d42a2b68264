// The full-screen image browser: opens at the given photo over the window,
// shows thumbnails then large images, pages, zooms and closes.
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "ColourImageServer.h"
#include "UiTestHelpers.h"
#include "WidgetsFixture.h"
#include "ui/views/Label.h"
#include "widgets/ImageBrowser.h"

using widgets::ImageBrowser;
using widgets::ImageBrowserItem;
using widgets_test::WidgetsFixture;

namespace {

// Tests the full-screen image browser against images served by a local colour image server.
// items(n) builds n entries whose thumbnail and large URLs ask the server for red, green and blue
// images by index, each with a source rect on the root view. slowLarge adds a prefix to the large
// URL, paired with server.slowMs. centre() reads the middle pixel of a grab to tell which large
// image is shown. The tests drive the browser with taps, touches, keys and synthetic mouse and
// wheel events, and step the manual clock where a delay matters.
class ImageBrowserTest : public WidgetsFixture {
 protected:
  QList<ImageBrowserItem> items(int n, bool slowLarge = false) {
    const char* colours[] = {"ff0000", "00ff00", "0000ff"};
    QList<ImageBrowserItem> out;
    for (int i = 0; i < n; ++i) {
      ImageBrowserItem item;
      item.thumbnailUrl = server.url(QStringLiteral("%1-40x30").arg(colours[i]));
      // The "slow-" prefix applies only to the large image, so the thumbnail arrives first.
      item.largeUrl = server.url(QStringLiteral("%1%2-400x300").arg(slowLarge ? "slow-" : "", colours[i]));
      item.sourceView = root->view();
      // Source rects sit 90 points apart starting at x 20: 20, 110, 200.
      item.sourceRect = QRectF(20 + i * 90, 100, 85, 85);
      item.index = i;
      out << item;
    }
    return out;
  }
  QColor centre(ImageBrowser* b) { return QColor(b->grab().toImage().pixel(b->width() / 2, b->height() / 2)); }

  test_support::ColourImageServer server;
};

TEST_F(ImageBrowserTest, OpensAtTheGivenPhotoOverTheWholeWindow) {
  auto* browser = new ImageBrowser(root, items(3), 2);
  browser->show();
  EXPECT_EQ(ImageBrowser::visibleBrowsers().size(), 1);
  EXPECT_EQ(browser->currentIndex(), 2);
  EXPECT_EQ(browser->frame(), QRectF(window->rect()));
  // Opening at index 2 shows "3/3", because the label counts from 1.
  EXPECT_EQ(browser->pageLabel()->text(), QStringLiteral("3/3"));
  ASSERT_TRUE(waitFor([&] { return browser->showsLargeImage(2); }));
  EXPECT_EQ(centre(browser), QColor(0, 0, 255));
  // A corner pixel is checked for black, the backdrop around the fitted photo.
  EXPECT_EQ(QColor(browser->grab().toImage().pixel(3, 3)), QColor(Qt::black));
  const QString shot = ui::test::saveScreenshot(window.get(), QStringLiteral("image_browser_widget"));
  EXPECT_TRUE(QFile::exists(shot));
}

TEST_F(ImageBrowserTest, ShowsTheThumbnailUntilTheLargeImageArrives) {
  // 1500 ms gives a window in which only the 40x30 thumbnail can be shown.
  server.slowMs = 1500;
  auto* browser = new ImageBrowser(root, items(1, true), 0);
  browser->show();
  ASSERT_TRUE(waitFor([&] { return !browser->currentImage().isNull(); }));
  EXPECT_FALSE(browser->showsLargeImage(0));
  EXPECT_EQ(browser->currentImage().size(), QSizeF(40, 30)) << "the thumbnail first";
  ASSERT_TRUE(waitFor([&] { return browser->showsLargeImage(0); }));
  EXPECT_EQ(browser->currentImage().size(), QSizeF(400, 300));
  EXPECT_TRUE(browser->pageLabel()->text().isEmpty()) << "no indicator for one photo";
}

TEST_F(ImageBrowserTest, PagesBySwipeAndKeysWithinTheItems) {
  auto* browser = new ImageBrowser(root, items(3), 0);
  browser->show();
  const QPointF mid(browser->width() / 2, browser->height() / 2);
  ui::test::touchDown(browser, mid);
  ui::test::touchMove(browser, mid - QPointF(60, 0));
  // A 120-point swipe to the left turns to the next photo.
  ui::test::touchUp(browser, mid - QPointF(120, 0));
  EXPECT_EQ(browser->currentIndex(), 1);
  EXPECT_EQ(browser->pageLabel()->text(), QStringLiteral("2/3"));
  ui::test::pressKey(browser, Qt::Key_Right);
  // A second Right at the last photo keeps index 2, since paging does not wrap.
  ui::test::pressKey(browser, Qt::Key_Right);  // already the last
  EXPECT_EQ(browser->currentIndex(), 2);
  ui::test::pressKey(browser, Qt::Key_Left);
  EXPECT_EQ(browser->currentIndex(), 1);
  ASSERT_TRUE(waitFor([&] { return browser->showsLargeImage(1); }));
  EXPECT_EQ(centre(browser), QColor(0, 255, 0));
}

TEST_F(ImageBrowserTest, DoubleClickZoomsAndASingleTapCloses) {
  QPointer<ImageBrowser> browser = new ImageBrowser(root, items(2), 0);
  browser->show();
  ASSERT_TRUE(waitFor([&] { return browser->showsLargeImage(0); }));
  const QPointF mid(browser->width() / 2, browser->height() / 2);
  ui::test::tap(browser, mid);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, mid, browser->mapToGlobal(mid), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(browser, &dbl);
  clock.advance(1);
  ASSERT_TRUE(browser) << "a double click does not close";
  EXPECT_DOUBLE_EQ(browser->zoomScale(), ImageBrowser::kDoubleTapZoom);
  // Twenty wheel notches down (-2400) zoom out further than needed; the scale stops at 1.
  QWheelEvent wheel(mid, browser->mapToGlobal(mid), {}, QPoint(0, -120 * 20), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(browser, &wheel);
  EXPECT_DOUBLE_EQ(browser->zoomScale(), 1) << "the wheel zooms out down to the whole photo";
  ui::test::tap(browser, mid);
  EXPECT_TRUE(browser);
  // The close after a single tap waits kTapDelay, which gives a following double click the chance
  // to cancel it, as the earlier double click did.
  clock.advance(ImageBrowser::kTapDelay);
  settle();
  EXPECT_FALSE(browser) << "a single tap closes";
  EXPECT_TRUE(ImageBrowser::visibleBrowsers().isEmpty());
}

TEST_F(ImageBrowserTest, EscapeCloses) {
  QPointer<ImageBrowser> browser = new ImageBrowser(root, items(2), 1);
  browser->show();
  ui::test::pressKey(browser, Qt::Key_Escape);
  settle();
  EXPECT_FALSE(browser);
}

}  // namespace
