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

#include <memory>

#include "../support/MainThreadSteps.h"
#include "OrdersOnServer.h"
#include "order/OrdersVC.h"
#include "storyboards/SceneIds.h"
#include "storyboards/Storyboards.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/TabBarController.h"
#include "ui/navigation/Window.h"

namespace {

using namespace ordersbench;

constexpr int kOrders = 40;
constexpr int kPage = OrdersVC::kFullPage;
constexpr int kOrdersTab = 2;
constexpr int kMyTab = 3;

void nextPage(benchmark::State& state) {
  OrdersServer server(kOrders);
  if (!server.ok()) return state.SkipWithError("the stand-in server did not start or take the orders");
  auto* vc = storyboards::instantiate(storyboards::kOrdersVC);
  ui::NavigationController nav(vc);
  benchsupport::showAppeared(nav, {375, 667 - 49});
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
    benchsupport::PaintedRows page(vc->view(), [&] { return rowsShown(2 * kPage); });
    return benchsupport::runSteps([&] { table->setContentOffset({0, table->maxContentOffset().y()}); },
                                  [&] { return page.done(); });
  };
  benchsupport::measureRounds(state, onePage, "the next page was not shown");
}
BENCHMARK(nextPage)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void firstOrdersPage(benchmark::State& state) {
  OrdersServer server(kOrders);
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
    benchsupport::PaintedRows page(window.get(), [&] {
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
  benchsupport::measureRounds(state, oneAppearance, "the first page was not shown");
}
BENCHMARK(firstOrdersPage)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
