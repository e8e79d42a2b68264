// The longest step of the main thread (one pass of the event loop, in the
// main thread's CPU time) while the order list takes a page, against the
// in-process stand-in server:
// - nextPage: a scroll to the end of a list of 10 orders, whose load-more
//   footer asks for the next page, until the next 10 orders are all in the table and painted (request, answer, parse,
//   cards built and measured, paint);
// - firstOrdersPage: the Orders tab's first appearance in the app's tab bar
//   (its screen built from the scene) until its first page is painted.
// Counters: max_ms is the longest step of an iteration, worst over the
// iterations (target: at most 16 ms for a page, 33 ms for the first
// appearance); median_max_ms the median of the iterations' longest steps;
// cold_max_ms the longest step of a first, untimed round that meets cold
// caches; passes the event-loop passes of the last
// iteration.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include "../support/MainThreadSteps.h"
#include "OrdersOnServer.h"
#include "Server.h"
#include "account/Session.h"
#include "model/UserModel.h"
#include "net/ServerConfig.h"
#include "order/OrdersVC.h"
#include "storyboards/SceneIds.h"
#include "storyboards/Storyboards.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/TabBarController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Animation.h"

namespace {

using namespace ordersbench;

constexpr int kOrders = 40;
constexpr int kPage = OrdersVC::kFullPage;
constexpr int kOrdersTab = 2;
constexpr int kMyTab = 3;

// The stand-in server with the demo customer's orders, and his session.
class OrdersServer {
 public:
  OrdersServer() {
    server::Options options;
    options.dbPath = dir_.filePath("orvane.db").toStdString();
    server_ = std::make_unique<server::Server>(options);
    ok_ = server_->start() && fillServer(server_->port(), kOrders);
    ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/orvn/").arg(server_->port()));
    UserModel user;
    user.user_code = QStringLiteral("U1001");
    user.person_name = QStringLiteral("演示用户");
    Session::store(user);
    ui::Animation::setSpeed(0);
  }
  ~OrdersServer() {
    Session::clear();
    server_->stop();
  }
  bool ok() const { return ok_; }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<server::Server> server_;
  bool ok_ = false;
};

void report(benchmark::State& state, std::vector<double> maxima, const benchsupport::StepTimes& last, double coldMs) {
  std::sort(maxima.begin(), maxima.end());
  state.counters["cold_max_ms"] = coldMs;
  state.counters["max_ms"] = maxima.empty() ? 0.0 : maxima.back();
  state.counters["median_max_ms"] = maxima.empty() ? 0.0 : maxima[maxima.size() / 2];
  state.counters["passes"] = last.passes;
}

// Whether `table` has `rows` rows and has been painted since it had them.
class PaintedRows {
 public:
  PaintedRows(QWidget* root, std::function<bool()> complete)
      : complete_(std::move(complete)), watch_(root, [this] { painted_ = painted_ || complete_(); }) {}
  bool done() const { return painted_; }

 private:
  std::function<bool()> complete_;
  bool painted_ = false;
  benchsupport::PaintWatch watch_;
};

void nextPage(benchmark::State& state) {
  OrdersServer server;
  if (!server.ok()) return state.SkipWithError("the stand-in server did not start or take the orders");
  auto* vc = storyboards::instantiate(storyboards::kOrdersVC);
  ui::NavigationController nav(vc);
  nav.view()->resize(375, 667 - 49);
  nav.view()->show();
  nav.beginAppearanceTransition(true, false);
  nav.endAppearanceTransition(false);
  ui::TableView* table = vc->tableView;
  auto rowsShown = [&](int rows) {
    return !loading(vc->view()) && vc->list().size() == rows && table->numberOfRowsInSection(0) == rows;
  };
  // One page: back to the first page at its top (not timed), then the
  // scroll to the end: the load-more footer comes into view and asks for the
  // next page.
  auto onePage = [&]() -> benchsupport::StepTimes {
    vc->pullDown();
    if (!waitFor([&] { return rowsShown(kPage); })) return {};
    table->setContentOffset({0, 0});
    QCoreApplication::processEvents();
    PaintedRows page(vc->view(), [&] { return rowsShown(2 * kPage); });
    return benchsupport::runSteps([&] { table->setContentOffset({0, table->maxContentOffset().y()}); },
                                  [&] { return page.done(); });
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
  report(state, maxima, last, cold.maxMs);
}
BENCHMARK(nextPage)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void firstOrdersPage(benchmark::State& state) {
  OrdersServer server;
  if (!server.ok()) return state.SkipWithError("the stand-in server did not start or take the orders");
  // One first appearance: the app's window and tabs with the My tab on
  // screen (not timed), then a tap on the Orders tab.
  auto oneAppearance = [&]() -> benchsupport::StepTimes {
    auto window = std::make_unique<ui::Window>();
    auto* tabs = qobject_cast<ui::TabBarController*>(ui::Storyboard::named("Main")->instantiateInitial());
    if (!tabs) return {};
    window->setRootViewController(tabs);
    tabs->setSelectedIndex(kMyTab);
    window->makeKeyAndVisible();
    waitFor([&] { return !loading(window.get()); });
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    auto orders = [&]() -> OrdersVC* {
      auto* nav = qobject_cast<ui::NavigationController*>(tabs->viewControllers().value(kOrdersTab));
      auto* vc = nav ? qobject_cast<OrdersVC*>(nav->rootViewController()) : nullptr;
      return vc && vc->isViewLoaded() ? vc : nullptr;
    };
    PaintedRows page(window.get(), [&] {
      OrdersVC* vc = orders();
      return vc && !loading(vc->view()) && vc->list().size() == kPage &&
             vc->tableView->numberOfRowsInSection(0) == kPage;
    });
    const benchsupport::StepTimes times =
        benchsupport::runSteps([&] { tabs->setSelectedIndex(kOrdersTab); }, [&] { return page.done(); });
    window.reset();
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return times;
  };
  // The first appearance of the run meets cold caches (texts and pictures
  // drawn for the first time); it is reported apart as cold_max_ms.
  const benchsupport::StepTimes cold = oneAppearance();
  if (!cold.finished) return state.SkipWithError("the first page was not shown");
  std::vector<double> maxima;
  benchsupport::StepTimes last;
  for (auto _ : state) {
    last = oneAppearance();
    if (!last.finished) return state.SkipWithError("the first page was not shown");
    maxima.push_back(last.maxMs);
    state.SetIterationTime(last.totalMs / 1e3);
  }
  report(state, maxima, last, cold.maxMs);
}
BENCHMARK(firstOrdersPage)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
