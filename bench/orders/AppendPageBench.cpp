// Time to append one page of 10 orders, layout included, to the order list
// screen when it already shows `rows` orders: the screen takes the page's
// answer (as it does when the reply arrives) and the event loop runs the
// work it queued. Before each append the list is set back to `rows` orders by
// a first-page answer of that many (not timed). Reports the median.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include "storyboards/SceneIds.h"
#include "model/OrderModel.h"
#include "model/ResultArrayModel.h"
#include "net/ServerConfig.h"
#include "order/OrdersVC.h"
#include "storyboards/Storyboards.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Animation.h"

namespace {

constexpr int kPage = 10;

// Orders in the three in-progress states, with addresses and remarks of
// different lengths so that the cards differ in height.
ResultArrayModel ordersFrom(int first, int count) {
  const char* addrs[] = {"杭州市西湖区文三路90号", "杭州市滨江区江南大道3850号创新大厦地下停车场B2层",
                         "杭州市余杭区文一西路969号"};
  const char* remarks[] = {"", "请加满92号汽油", "白色轿车，车牌浙A12345，停在3号门旁边，到了请打电话"};
  ResultArrayModel result;
  result.return_code = 1;
  QList<std::shared_ptr<DataModel>> data;
  for (int i = first; i < first + count; ++i) {
    auto order = std::make_shared<OrderModel>();
    order->code = QString::number(8000000000000000LL + i);
    order->state = i % 3;
    order->addr = QString::fromUtf8(addrs[i % 3]);
    order->remark = QString::fromUtf8(remarks[(i / 3) % 3]);
    order->order_time = QStringLiteral("2026-12-14 10:00:00");
    order->driver_name = QStringLiteral("王师傅");
    order->driver_phone = QStringLiteral("13900000000");
    order->car_num = QStringLiteral("浙A12345");
    data.append(order);
  }
  result.return_data = data;
  return result;
}

void appendPage(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  // Nothing answers there: the screen is fed its answers by hand.
  ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:9/orvn/"));
  ui::Animation::setSpeed(0);
  auto* vc = storyboards::instantiate(storyboards::kOrdersVC);
  ui::NavigationController nav(vc);
  nav.view()->resize(375, 667 - 49);
  nav.view()->show();
  QCoreApplication::processEvents();
  const ResultArrayModel firstPages = ordersFrom(0, rows);
  const ResultArrayModel nextPage = ordersFrom(rows, kPage);
  std::vector<double> ms;
  QElapsedTimer timer;
  for (auto _ : state) {
    vc->queryOrderFinished(firstPages, 1, 0);
    QCoreApplication::processEvents();
    timer.start();
    vc->queryOrderFinished(nextPage, rows / kPage + 1, 0);
    QCoreApplication::processEvents();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e3);
    if (vc->list().size() != rows + kPage) return state.SkipWithError("the page was not appended");
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
  state.counters["rows"] = rows;
}

BENCHMARK(appendPage)->Arg(10)->Arg(3000)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
