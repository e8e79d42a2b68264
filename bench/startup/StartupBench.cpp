// Process start to the first painted frame of the main window, offscreen and
// on an X display (a private Xvfb), each beside a bare Qt Widgets program
// (bench_bare_widgets) timed in the same run. Every iteration starts the
// binary afresh with ORVANE_EXIT_AFTER_FIRST_FRAME set, so it paints its
// first frame and exits; the wall time of the whole process is the measure.
// The app and the bare program alternate, so both see the same machine load.
// Each launch has a fresh home (configuration, cache, runtime folders), as a
// customer's first start.
//  - BM_FirstFrame/<where>: the app talks to the stand-in server with its demo
//    data (started once here, in a temporary folder on a free port);
//  - BM_FirstFrameNoServer/offscreen: nothing listens on the app's server
//    port, so its first requests fail at once.
// After the runs the medians are printed as ratios app / bare (target: 1.5x).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>

#include <cstdio>
#include <memory>

#include "../support/Launch.h"
#include "SwitchTabBench.h"

namespace {

using benchsupport::XvfbDisplay;

std::unique_ptr<XvfbDisplay> gX;
std::unique_ptr<benchsupport::StandInServer> gServer;
QMap<QString, std::vector<double>> gTimes;  // "app offscreen" -> seconds

bool launchOnce(const QString& program, const QString& display, const QString& serverUrl, double* seconds) {
  QTemporaryDir home;
  QDir().mkpath(home.path() + "/run");
  QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment env = benchsupport::launchEnvironment(home, display, serverUrl);
  env.insert("ORVANE_EXIT_AFTER_FIRST_FRAME", "1");
  QProcess process;
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer timer;
  timer.start();
  process.start(program, {});
  if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return false;
  *seconds = timer.nsecsElapsed() / 1e9;
  return true;
}

// Each iteration launches the bare program, then the app; the app's time is
// the iteration's time, the bare one is kept for the ratio. With `withServer`
// the app talks to the stand-in server, else to a port nothing listens on.
void BM_FirstFrame(benchmark::State& state, bool onX, bool withServer) {
  const QString display = onX ? (gX ? gX->display() : QString()) : QString();
  if (onX && display.isEmpty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  const QString serverUrl = withServer ? (gServer ? gServer->baseUrl() : QString()) : benchsupport::deadServerUrl();
  if (serverUrl.isEmpty()) {
    state.SkipWithError(withServer ? "the stand-in server did not start" : "no free port");
    return;
  }
  const QString where = QString(onX ? "xvfb" : "offscreen") + (withServer ? "" : " no server");
  std::vector<double> app, bare;
  for (auto _ : state) {
    double bareSeconds = 0, appSeconds = 0;
    if (!launchOnce(benchsupport::barePath(), display, QString(), &bareSeconds) ||
        !launchOnce(benchsupport::appPath(), display, serverUrl, &appSeconds)) {
      state.SkipWithError("the program did not start and exit cleanly");
      break;
    }
    app.push_back(appSeconds);
    bare.push_back(bareSeconds);
    state.SetIterationTime(appSeconds);
  }
  gTimes["app " + where].insert(gTimes["app " + where].end(), app.begin(), app.end());
  gTimes["bare " + where].insert(gTimes["bare " + where].end(), bare.begin(), bare.end());
  if (!app.empty()) {
    state.counters["bare_ms"] = benchsupport::median(bare) * 1000;
    state.counters["ratio"] = benchsupport::median(app) / benchsupport::median(bare);
  }
}

void registerAll() {
  struct Case {
    const char* name;
    bool onX;
    bool withServer;
  };
  for (const Case& c : {Case{"BM_FirstFrame/offscreen", false, true}, Case{"BM_FirstFrame/xvfb", true, true},
                        Case{"BM_FirstFrameNoServer/offscreen", false, false}}) {
    benchmark::RegisterBenchmark(c.name, [c](benchmark::State& s) { BM_FirstFrame(s, c.onX, c.withServer); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
  }
}

void printRatios() {
  std::printf("\nFirst frame, median of every launch (app / bare Qt Widgets program, target <= 1.50x):\n");
  for (const char* where : {"offscreen", "xvfb", "offscreen no server"}) {
    const double app = benchsupport::median(gTimes.value(QStringLiteral("app %1").arg(where)));
    const double bare = benchsupport::median(gTimes.value(QStringLiteral("bare %1").arg(where)));
    if (app <= 0 || bare <= 0) {
      std::printf("  %-19s  not measured\n", where);
      continue;
    }
    std::printf("  %-19s  app %6.1f ms   bare %6.1f ms   ratio %.2fx\n", where, app * 1000, bare * 1000, app / bare);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The tab switch cases show the app's window in this process, offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  gX = std::make_unique<XvfbDisplay>();
  gServer = std::make_unique<benchsupport::StandInServer>();
  if (gServer->baseUrl().isEmpty())
    std::fprintf(stderr, "the stand-in server did not start:\n%s\n", gServer->errors().constData());
  registerAll();
  registerSwitchTabBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  endSwitchTabBenchmarks();
  printRatios();
  gServer.reset();
  gX.reset();
  benchmark::Shutdown();
  return 0;
}
