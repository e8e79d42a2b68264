// The longest step of the main thread (one pass of the event loop, in the
// main thread's CPU time) while the public ratings feed takes its next page
// from the in-process stand-in server: a scroll to the end of a feed of 10
// cards, whose load-more footer asks for the next page, until the next 10
// cards are all in the table and painted (request, answer, parse, card
// layouts measured, cells filled, paint).
// Counters: max_ms is the longest step of an iteration, worst over the
// iterations (target: at most 16 ms); median_max_ms the median of the
// iterations' longest steps; cold_max_ms the longest step of a first, untimed
// round that meets cold caches; passes the event-loop passes of the last
// iteration.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThreadPool>

#include "../support/MainThreadSteps.h"
#include "../support/Screens.h"
#include "Database.h"
#include "Server.h"
#include "feed/GlobalCommentVC.h"
#include "net/ServerConfig.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Animation.h"

namespace {

constexpr int kRatings = 40;
constexpr int kPage = GlobalCommentVC::kPageSize;

using benchsupport::loading;
using benchsupport::waitFor;

// Ratings of the demo customer: text with emoji and a topic, none to three pictures.
bool addRatings(const QString& dbPath) {
  server::Database db;
  if (!db.open(dbPath)) return false;
  for (int i = 0; i < kRatings; ++i) {
    const QString notes = QStringLiteral("送油很及时，师傅服务态度很好，油品也放心。[微笑] 预约的时间准时到达，"
                                         "加油过程规范 #送油到家# 第%1次使用了，一如既往的好[赞]")
                              .arg(i);
    auto picture = [&](int k) { return i % 4 > k ? QStringLiteral("p%1%2.jpg").arg(i).arg(k) : QString(); };
    if (db.exec("INSERT INTO ratings (order_code, user_code, driver_code, send_service, oils_service, "
                "global_service, notes, pic_name1, pic_name2, pic_name3, create_time) "
                "VALUES (?, 'U1001', 'D1001', 5, 4, 5, ?, ?, ?, ?, '2026-06-03 12:34:56.0')",
                {QStringLiteral("7%1").arg(1000000000000000LL + i), notes, picture(0), picture(1), picture(2)}) != 1)
      return false;
  }
  return true;
}

void nextPage(benchmark::State& state) {
  QTemporaryDir dir;
  server::Options options;
  options.dbPath = dir.filePath("orvane.db").toStdString();
  server::Server server(options);
  if (!server.start() || !addRatings(dir.filePath("orvane.db")))
    return state.SkipWithError("the stand-in server did not start or take the ratings");
  ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/orvn/").arg(server.port()));
  ui::Animation::setSpeed(0);

  auto* feed = new GlobalCommentVC;
  ui::NavigationController nav(feed);
  benchsupport::showAppeared(nav, {375, 667});
  ui::TableView* table = feed->tableView();
  auto rowsShown = [&](int rows) {
    return !loading(feed->view()) && feed->list.size() == rows && table->numberOfRowsInSection(0) == rows;
  };
  // One page: back to the first page at its top (not timed), then the
  // scroll to the end: the load-more footer comes into view and asks for the
  // next page.
  auto onePage = [&]() -> benchsupport::StepTimes {
    feed->headerRefresh();
    if (!waitFor([&] { return rowsShown(kPage); })) return {};
    table->setContentOffset({0, 0});
    QCoreApplication::processEvents();
    benchsupport::PaintedRows page(feed->view(), [&] { return rowsShown(2 * kPage); });
    return benchsupport::runSteps([&] { table->setContentOffset({0, table->maxContentOffset().y()}); },
                                  [&] { return page.done(); });
  };
  if (!benchsupport::measureRounds(state, onePage, "the next page was not shown")) return;
  QThreadPool::globalInstance()->waitForDone();
  server.stop();
}
BENCHMARK(nextPage)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
