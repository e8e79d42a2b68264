// Frame time while scrolling the order list through 200 self-sizing order
// cards: the real list screen (from its scene) loads its 20 pages from the
// in-process stand-in server, then each frame moves the content offset and
// renders the screen offscreen into an image. Reports the median and the 99th
// percentile per frame (target: p99 at most 4 ms).
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

#include "OrdersOnServer.h"
#include "storyboards/SceneIds.h"
#include "order/OrdersVC.h"
#include "storyboards/Storyboards.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Animation.h"

namespace {

using namespace ordersbench;

constexpr int kOrders = 200;
constexpr qreal kStep = 9;  // points per frame: a brisk flick at 60 frames a second

void scrollOrders(benchmark::State& state) {
  const qreal scale = state.range(0);
  OrdersServer server(kOrders);
  if (!server.ok()) return state.SkipWithError("the stand-in server did not start or take the orders");

  auto* vc = storyboards::instantiate(storyboards::kOrdersVC);
  ui::NavigationController nav(vc);
  benchsupport::showAppeared(nav, {375, 667 - 49});
  ui::TableView* table = vc->tableView;
  // Page by page, as the load-more footer does at the end of the list.
  if (!waitFor([&] { return !loading(vc->view()); })) return state.SkipWithError("no first page");
  while (vc->list().size() < kOrders) {
    const qsizetype before = vc->list().size();
    table->refreshFooter()->resetNoMoreData();
    vc->pullUp();
    if (!waitFor([&] { return !loading(vc->view()); }) || vc->list().size() == before)
      return state.SkipWithError("a page did not load");
  }

  // All 200 are there: the footer rests (no page 21 while scrolling).
  table->refreshFooter()->endRefreshingWithNoMoreData();
  QImage frame((QSizeF(vc->view()->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(scale);
  const qreal maxY = table->maxContentOffset().y();
  std::vector<double> ms;
  qreal y = 0, dir2 = 1;
  QElapsedTimer timer;
  for (auto _ : state) {
    timer.start();
    y += dir2 * kStep;
    if (y >= maxY || y <= 0) {
      dir2 = -dir2;
      y = std::clamp<qreal>(y, 0, maxY);
    }
    table->setContentOffset({0, y});
    vc->view()->render(&frame);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e3);
  }
  std::sort(ms.begin(), ms.end());
  auto pct = [&](double p) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(p * ms.size()))]; };
  state.counters["median_ms"] = pct(0.5);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["rows"] = static_cast<double>(vc->list().size());
  state.counters["content_h"] = table->contentSize().height();
  state.counters["cells"] = static_cast<double>(table->visibleCells().size() + table->pooledCellCount());
}

// At 1 and 2 pixels per point; enough frames to scroll the 200 cards end to end and back.
BENCHMARK(scrollOrders)->Arg(1)->Arg(2)->Iterations(12000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home(QDir::tempPath() + "/orvane-bench-XXXXXX");
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
  QApplication app(argc, argv);
  QApplication::setApplicationName("orvane");
  QApplication::setOrganizationName("orvane");
  storyboards::registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
