/*
 * Drives the feed tour from a window event filter. The first paint schedules run on the next
 * event-loop turn. run pushes a fresh feed screen onto the selected tab's navigation controller
 * and scrolls it. Each wait pumps events and repaints the window until its condition holds or the
 * time-out passes; a failed wait prints a reason to standard error, and run then exits with code
 * 1. The picture check samples the drawn card image at the centre of each picture on screen, and
 * fails while that pixel still has the placeholder background.
 */
#include "app/FeedTour.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/MemoryTour.h"
#include "feed/GlobalCommentVC.h"
#include "net/ServerConfig.h"
#include "rating/TableViewCell.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/TabBarController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Animation.h"

namespace {

// The limit for one wait, in milliseconds; each waitUntil call gets the full 20 s.
constexpr int kStepTimeoutMs = 20000;

class Tour : public QObject {
 public:
  // Parented to the window, so the window owns it; it watches the window's events to catch the
  // first paint.
  explicit Tour(ui::Window* window) : QObject(window), window_(window) { window->installEventFilter(this); }

 protected:
  // started_ makes only the first Paint count, and the zero-delay timer runs the tour outside the
  // paint handler; the event is always passed on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !started_) {
      started_ = true;
      QTimer::singleShot(0, this, [this] { run(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void run() {
    const bool ok = scrollFeed();
    // The row count is 0 when the feed screen is already gone.
    std::printf("feed rows %lld\n", feed_ ? static_cast<long long>(feed_->dataSource.size()) : 0ll);
    std::printf("feed dirty %ld\n", MemoryTour::privateDirtyKb());
    std::printf("feed rss %ld\n", MemoryTour::smapsRollupKb("Rss"));
    std::fflush(stdout);
    QCoreApplication::exit(ok ? 0 : 1);
  }

  bool scrollFeed() {
    auto* tabs = qobject_cast<ui::TabBarController*>(window_->rootViewController());
    auto* nav = tabs ? qobject_cast<ui::NavigationController*>(tabs->selectedViewController()) : nullptr;
    if (!nav) return fail("no navigation controller");
    // Unset or zero means no row limit: the tour scrolls until the server sends no more pages.
    const qsizetype wanted = qEnvironmentVariableIntValue("ORVANE_FEED_TOUR_ROWS");
    ui::Animation::setSpeed(0);
    feed_ = new GlobalCommentVC();
    feed_->strTitle = QStringLiteral("评价晒单");
    feed_->setHidesBottomBarWhenPushed(true);
    nav->setNavigationBarHidden(false, false);
    nav->pushViewController(feed_, false);
    // Ends once the first page has filled dataSource, or once the screen is gone.
    if (!waitUntil([this] { return !feed_ || !feed_->dataSource.isEmpty(); })) return fail("no first page");

    ui::TableView* table = feed_->tableView();
    for (;;) {
      if (!waitUntil([this] { return visiblePicturesShown(); })) return fail("pictures did not show");
      // Tested only after the current screen's pictures have shown, so the last screen is checked
      // too; with 50 wanted and 60 loaded, the loop stops.
      if (wanted > 0 && feed_->dataSource.size() >= wanted) break;
      const qreal maxY = table->maxContentOffset().y();
      const qreal y = table->contentOffset().y();
      // An offset within half a point of the end counts as the bottom. Each step moves one table
      // height, capped at maxY: height 600, y 1000 and maxY 1300 give 1300.
      if (y < maxY - 0.5) {
        table->setContentOffset(QPointF(0, std::min(maxY, y + table->height())));
        continue;
      }
      // At the bottom: the footer has asked for the next page (or knows there is none).
      const qsizetype rows = feed_->dataSource.size();
      ui::RefreshFooter* footer = feed_->refreshFooter();
      // footer is read once, before the wait; the wait ends when rows grow or the footer stops
      // refreshing.
      if (!waitUntil([&] { return !feed_ || feed_->dataSource.size() > rows || !footer->isRefreshing(); }))
        return fail("the next page did not come");
      if (feed_->dataSource.size() == rows) break;  // the last page was in
    }
    // Lets the last frames paint before memory is read.
    settle(300);
    return true;
  }

  // Whether every card on screen is drawn with the pictures it has on screen.
  bool visiblePicturesShown() const {
    if (!feed_) return false;
    ui::TableView* table = feed_->tableView();
    for (ui::TableViewCell* cell : table->visibleCells()) {
      auto* card = qobject_cast<TableViewCell*>(cell);
      // Cells that are not rating cards, or have no layout yet, are skipped.
      if (!card || !card->cellLayout()) continue;
      textlayout::DisplayView* view = card->asyncDisplayView();
      if (!view->isDrawn()) return false;
      const QImage drawn = view->contents();
      // contents() is in device pixels, so layout points are scaled by its ratio: with ratio 2, a
      // centre at (40,30) is sampled at (80,60).
      const qreal scale = drawn.devicePixelRatio();
      for (const QString& frame : card->cellLayout()->imagePostionArray) {
        const QPointF centre = CellLayout::rectFromString(frame).center();
        if (!table->rect().contains(card->mapTo(table, centre.toPoint()))) continue;  // out of sight
        const QPoint px = (centre * scale).toPoint();
        // A sample point outside the image, or one still in the placeholder colour, means the
        // picture has not shown yet.
        if (!drawn.rect().contains(px) || QColor(drawn.pixel(px)) == CellLayout::pictureBackground()) return false;
      }
    }
    return true;
  }

  // Runs the event loop, painting the window, until `done` or the step's time-out.
  bool waitUntil(const std::function<bool()>& done) {
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + kStepTimeoutMs;
    for (;;) {
      // Up to 5 ms of events per turn; the repaint forces a frame so the drawing can be checked.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      window_->repaint();
      if (done()) return true;
      // The time is tested after done(), so a condition met on the last turn still succeeds.
      if (QDateTime::currentMSecsSinceEpoch() > until) return false;
    }
  }

  // Pumps events and paints for a fixed time, with no condition to end it early.
  void settle(int ms) {
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + ms;
    while (QDateTime::currentMSecsSinceEpoch() < until) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      window_->repaint();
    }
  }

  static bool fail(const char* why) {
    std::fprintf(stderr, "feed tour: %s\n", why);
    return false;
  }

  ui::Window* window_;
  // QPointer becomes null if the feed screen is destroyed, which the wait conditions test.
  QPointer<GlobalCommentVC> feed_;
  bool started_ = false;
};

}  // namespace

void FeedTour::start(ui::Window* window) {
  if (!window) return;
  // Every request of the run, the home page's first ones included, goes to the tour's server.
  ServerConfig::setBaseUrl(qEnvironmentVariable("ORVANE_FEED_TOUR"));
  // Not deleted here: the window owns it as its QObject parent.
  new Tour(window);
}
