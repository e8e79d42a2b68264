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
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <vector>

#include "../support/MainThreadSteps.h"
#include "Database.h"
#include "Server.h"
#include "feed/GlobalCommentVC.h"
#include "net/ServerConfig.h"
#include "ui/navigation/NavigationController.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/views/Animation.h"

namespace {

constexpr int kRatings = 40;
constexpr int kPage = GlobalCommentVC::kPageSize;

bool waitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 30000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

bool loading(QWidget* view) {
  for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(view))
    if (hud->mode() == ui::ProgressHud::Mode::Indeterminate && hud->isShowing()) return true;
  return false;
}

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
  nav.view()->resize(375, 667);
  nav.view()->show();
  nav.beginAppearanceTransition(true, false);
  nav.endAppearanceTransition(false);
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
    bool painted = false;
    benchsupport::PaintWatch watch(feed->view(), [&] { painted = painted || rowsShown(2 * kPage); });
    return benchsupport::runSteps([&] { table->setContentOffset({0, table->maxContentOffset().y()}); },
                                  [&] { return painted; });
  };
  // The first page of the run meets cold caches (texts and pictures drawn
  // for the first time); it is reported apart as cold_max_ms.
  const benchsupport::StepTimes cold = onePage();
  if (!cold.finished) return state.SkipWithError("the next page was not shown");
  std::vector<double> maxima;
  benchsupport::StepTimes last;
  for (auto _ : state) {
    last = onePage();
    if (!last.finished) return state.SkipWithError("the next page was not shown");
    maxima.push_back(last.maxMs);
    state.SetIterationTime(last.totalMs / 1e3);
  }
  QThreadPool::globalInstance()->waitForDone();
  std::sort(maxima.begin(), maxima.end());
  state.counters["cold_max_ms"] = cold.maxMs;
  state.counters["max_ms"] = maxima.empty() ? 0.0 : maxima.back();
  state.counters["median_max_ms"] = maxima.empty() ? 0.0 : maxima[maxima.size() / 2];
  state.counters["passes"] = last.passes;
  server.stop();
}
BENCHMARK(nextPage)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
