// Tab switches of the running app, in this process and offscreen: the main
// window as the app makes it, logged in as the demo customer against an
// in-process stand-in server. Every tab is shown once first (its first
// appearance builds it and is not measured); then each iteration of case
// switchTab/<n> goes from the tab before to tab n and times the switch up to
// a painted frame: the selection, the work it queues and one repaint. Between
// switches the answers the tabs asked for are taken in (not timed). Reports
// the median and the 99th percentile of the wall time (target: every median
// under 16 ms), and the median of the main thread's CPU time in the switch
// (what the switch costs apart from waiting for a core on a busy machine).

#include "SwitchTabBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Server.h"
#include "account/Session.h"
#include "model/UserModel.h"
#include "net/ServerConfig.h"
#include "storyboards/Storyboards.h"
#include "ui/navigation/ApplicationMain.h"
#include "ui/navigation/TabBarController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Animation.h"

namespace {

struct RunningApp {
  QTemporaryDir dir;
  std::unique_ptr<server::Server> server;
  std::unique_ptr<ui::Window> window;
  ui::TabBarController* tabs = nullptr;
};

RunningApp* gApp = nullptr;

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Lets the answers and queued work of the last step come in.
void takeInAnswers() {
  QThreadPool::globalInstance()->waitForDone();
  QDeadlineTimer deadline(200);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

RunningApp* runningApp() {
  if (gApp) return gApp;
  auto* app = new RunningApp;
  // The app's configuration, data and caches of this run only.
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    qputenv(name, (app->dir.path() + "/" + name).toLocal8Bit());
  server::Options options;
  options.dbPath = app->dir.filePath("orvane.db").toStdString();
  app->server = std::make_unique<server::Server>(options);
  if (!app->server->start()) return nullptr;
  ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/orvn/").arg(app->server->port()));
  UserModel user;
  user.user_code = QStringLiteral("U1001");
  user.person_name = QStringLiteral("演示用户");
  Session::store(user);
  ui::Animation::setSpeed(0);
  storyboards::registerAll();
  app->window.reset(ui::makeMainWindow(storyboards::kMain));
  app->window->makeKeyAndVisible();
  app->tabs = qobject_cast<ui::TabBarController*>(app->window->rootViewController());
  if (!app->tabs) return nullptr;
  // First appearances, not measured.
  for (int i = 0; i < app->tabs->viewControllers().size(); ++i) {
    app->tabs->setSelectedIndex(i);
    takeInAnswers();
  }
  gApp = app;
  return gApp;
}

void switchTab(benchmark::State& state) {
  RunningApp* app = runningApp();
  if (!app) return state.SkipWithError("the app or the stand-in server did not start");
  const int tab = static_cast<int>(state.range(0));
  const int count = static_cast<int>(app->tabs->viewControllers().size());
  if (tab >= count) return state.SkipWithError("no such tab");
  const int from = (tab + count - 1) % count;
  std::vector<double> ms, cpu;
  QElapsedTimer timer;
  for (auto _ : state) {
    app->tabs->setSelectedIndex(from);
    takeInAnswers();
    timer.start();
    const double cpuStart = threadCpuMs();
    app->tabs->setSelectedIndex(tab);
    QCoreApplication::processEvents();
    app->window->repaint();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    cpu.push_back(threadCpuMs() - cpuStart);
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e3);
    takeInAnswers();
  }
  std::sort(ms.begin(), ms.end());
  auto pct = [&](double p) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(p * ms.size()))]; };
  state.counters["median_ms"] = pct(0.5);
  state.counters["p99_ms"] = pct(0.99);
  std::sort(cpu.begin(), cpu.end());
  state.counters["cpu_median_ms"] = cpu.empty() ? 0.0 : cpu[cpu.size() / 2];
}

}  // namespace

void registerSwitchTabBenchmarks() {
  benchmark::RegisterBenchmark("switchTab", switchTab)
      ->DenseRange(0, 3)  // the four tabs: home, orders, mall, my
      ->Iterations(20)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void endSwitchTabBenchmarks() {
  if (!gApp) return;
  gApp->window.reset();
  Session::clear();
  gApp->server->stop();
  delete gApp;
  gApp = nullptr;
}
