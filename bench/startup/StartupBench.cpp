// Process start to the first painted frame of the main window, offscreen.
// Each iteration starts the app binary afresh with ORVANE_EXIT_AFTER_FIRST_FRAME
// set, so it paints its first frame and exits; the wall time of the whole
// process is the measure (median over the repetitions).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

QString appPath() { return QCoreApplication::applicationDirPath() + "/orvane"; }

void BM_StartToFirstFrame(benchmark::State& state) {
  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ORVANE_EXIT_AFTER_FIRST_FRAME", "1");
  env.insert("XDG_CONFIG_HOME", home.path() + "/config");
  env.insert("XDG_CACHE_HOME", home.path() + "/cache");
  for (auto _ : state) {
    QProcess app;
    app.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    app.start(appPath(), {});
    if (!app.waitForFinished(20000) || app.exitCode() != 0) {
      state.SkipWithError("the app did not start and exit cleanly");
      break;
    }
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
