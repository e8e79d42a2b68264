// Time to append one page of 10 ratings, card layouts included, to the public
// feed when it already shows `rows` ratings: the feed takes the page's answer
// (as it does when the reply arrives) and the event loop runs the work it
// queued. Before each append the feed is set back to `rows` ratings by a
// first-page answer of that many (not timed). Reports the median.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <vector>

#include "feed/GlobalCommentVC.h"
#include "model/CommentsModel.h"
#include "model/ResultArrayModel.h"
#include "net/ServerConfig.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Animation.h"

namespace {

constexpr int kPage = 10;

ResultArrayModel ratingsFrom(int first, int count) {
  ResultArrayModel result;
  result.return_code = 1;
  QList<std::shared_ptr<DataModel>> data;
  for (int i = first; i < first + count; ++i) {
    auto rating = std::make_shared<CommentsModel>();
    rating->person_name = QStringLiteral("李明%1").arg(i % 7);
    rating->notes = QStringLiteral("送油很及时，师傅服务态度很好，油品也放心。[微笑] 预约的时间准时到达，"
                                   "加油过程规范 #送油到家# 第%1次使用了，一如既往的好[赞]")
                        .arg(i);
    rating->create_time = QStringLiteral("2026-06-03 12:34:56.0");
    if (i % 4 > 0) rating->pic_name1 = QStringLiteral("p%1a.jpg").arg(i);
    if (i % 4 > 1) rating->pic_name2 = QStringLiteral("p%1b.jpg").arg(i);
    if (i % 4 > 2) rating->pic_name3 = QStringLiteral("p%1c.jpg").arg(i);
    rating->global_service = 5;
    rating->oils_service = 4;
    rating->send_service = 5;
    data.append(rating);
  }
  result.return_data = data;
  return result;
}

void appendFeedPage(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  // Nothing answers there: the feed is fed its answers by hand.
  ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:9/orvn/"));
  ui::Animation::setSpeed(0);
  auto* feed = new GlobalCommentVC;
  ui::NavigationController nav(feed);
  nav.view()->resize(375, 667);
  nav.view()->show();
  QCoreApplication::processEvents();
  const ResultArrayModel firstPages = ratingsFrom(0, rows);
  const ResultArrayModel nextPage = ratingsFrom(rows, kPage);
  std::vector<double> ms;
  QElapsedTimer timer;
  for (auto _ : state) {
    feed->currentPage = 1;
    feed->queryCommentFinished(firstPages);
    QCoreApplication::processEvents();
    feed->currentPage = rows / kPage + 1;
    timer.start();
    feed->queryCommentFinished(nextPage);
    QCoreApplication::processEvents();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e3);
    if (feed->dataSource.size() != rows + kPage) return state.SkipWithError("the page was not appended");
  }
  QThreadPool::globalInstance()->waitForDone();
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
  state.counters["rows"] = rows;
}

BENCHMARK(appendFeedPage)->Arg(10)->Arg(3000)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
