// Memory of the app on an X display (a private Xvfb), beside the bare Qt
// Widgets program (bench_bare_widgets) measured in the same run:
//  - after the first frame;
//  - after every native screen: every tab but the mall, and the login screen
//    (no web page shown, so no web engine);
//  - then, in a second run, after the web mall showed its page (served here),
//    and after one more web page.
// The app walks itself through these steps (ORVANE_MEMORY_TOUR, see
// src/app/MemoryTour.h) against the stand-in server with its demo data, as a
// customer's first start, and prints at each its private dirty memory (what a
// phone counts against an app: the pages it wrote and owns alone) and its
// resident set (which also counts clean pages of shared libraries and fonts).
// Target: private dirty memory after the native screens within 1.5x the bare
// program's.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QMap>

#include <httplib.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "../support/Launch.h"

namespace {

using benchsupport::XvfbDisplay;

std::unique_ptr<XvfbDisplay> gX;

const char kPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>memory tour</title>
<style>body{font-family:sans-serif;margin:16px;color:#333}h2{color:#f46521}</style></head>
<body><h2>签到规则</h2><ol><li>每天签到一次可获得金豆奖励</li><li>连续签到7天额外赠送50金豆</li></ol></body></html>)";

// The "rss <stage> <kB>" and "dirty <stage> <kB>" lines of one tour (with
// `extra` in its environment) as "rss <stage>" / "dirty <stage>" -> MB; empty
// when it failed.
QMap<QString, double> tour(const QString& program, const QString& serverUrl, const QMap<QString, QString>& extra) {
  QTemporaryDir home;
  QDir().mkpath(home.path() + "/run");
  QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment env = benchsupport::launchEnvironment(home, gX->display(), serverUrl);
  env.insert("ORVANE_MEMORY_TOUR", "1");
  for (auto it = extra.cbegin(); it != extra.cend(); ++it) env.insert(it.key(), it.value());
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, {});
  QMap<QString, double> stages;
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(program), process.readAllStandardError().constData());
    return stages;
  }
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() == 3 && (parts[0] == "rss" || parts[0] == "dirty"))
      stages.insert(QString::fromLatin1(parts[0] + ' ' + parts[1]), parts[2].toDouble() / 1024.0);
  }
  return stages;
}

QMap<QString, double> gResult;

// The stages a result holds, as the report names them, and their tour stage.
struct Stage {
  const char* name;
  const char* tour;
};
constexpr Stage kStages[] = {{"app first frame", "first-frame"},
                             {"app native screens", "native"},
                             {"app web mall", "web-mall"},
                             {"app web page", "web-page"}};

void BM_ResidentMemory(benchmark::State& state) {
  if (!gX || gX->display().isEmpty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  benchsupport::StandInServer standIn;
  if (standIn.baseUrl().isEmpty()) {
    std::fprintf(stderr, "the stand-in server did not start:\n%s\n", standIn.errors().constData());
    state.SkipWithError("the stand-in server did not start");
    return;
  }
  httplib::Server server;
  const auto page = [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html; charset=utf-8"); };
  server.Get("/page", page);
  server.Get("/orvn/phone_toIosShop.do", page);
  server.set_keep_alive_max_count(1);
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);
  for (auto _ : state) {
    const QMap<QString, double> bare = tour(benchsupport::barePath(), QString(), {});
    const QMap<QString, double> app = tour(benchsupport::appPath(), standIn.baseUrl(), {});
    const QMap<QString, double> web = tour(benchsupport::appPath(), standIn.baseUrl(),
                                           {{"ORVANE_MEMORY_TOUR_SERVER", base + "orvn/"}, {"ORVANE_MEMORY_TOUR_URL", base + "page"}});
    if (!bare.contains("dirty first-frame") || !app.contains("dirty native") || !web.contains("dirty web-mall") ||
        !web.contains("dirty web-page")) {
      state.SkipWithError("a tour did not finish");
      break;
    }
    gResult.clear();
    for (const char* kind : {"rss", "dirty"}) {
      const QString k = QString::fromLatin1(kind) + ' ';
      gResult[k + "bare first frame"] = bare[k + "first-frame"];
      for (const Stage& stage : kStages)
        gResult[k + stage.name] = (QString(stage.tour).startsWith("web") ? web : app)[k + stage.tour];
    }
  }
  server.stop();
  thread.join();
  if (gResult.isEmpty()) return;
  state.counters["bare_dirty_MB"] = gResult["dirty bare first frame"];
  state.counters["first_frame_dirty_MB"] = gResult["dirty app first frame"];
  state.counters["native_dirty_MB"] = gResult["dirty app native screens"];
  state.counters["web_mall_dirty_MB"] = gResult["dirty app web mall"];
  state.counters["ratio_native_dirty"] = gResult["dirty app native screens"] / gResult["dirty bare first frame"];
  state.counters["bare_MB"] = gResult["rss bare first frame"];
  state.counters["first_frame_MB"] = gResult["rss app first frame"];
  state.counters["native_MB"] = gResult["rss app native screens"];
  state.counters["web_mall_MB"] = gResult["rss app web mall"];
  state.counters["web_page_MB"] = gResult["rss app web page"];
  state.counters["ratio_native"] = gResult["rss app native screens"] / gResult["rss bare first frame"];
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void printReport() {
  if (gResult.isEmpty()) return;
  for (const char* kind : {"dirty", "rss"}) {
    const QString k = QString::fromLatin1(kind) + ' ';
    const double bare = gResult[k + "bare first frame"];
    std::printf("\n%s under Xvfb (MB; ratio to the bare Qt Widgets program's %.1f MB):\n",
                k == "dirty " ? "Private dirty memory" : "Resident memory", bare);
    for (const Stage& stage : kStages)
      std::printf("  %-20s %6.1f MB   %.2fx\n", stage.name, gResult[k + stage.name], gResult[k + stage.name] / bare);
    std::printf("  web engine's own cost (web mall - native) %6.1f MB\n",
                gResult[k + "app web mall"] - gResult[k + "app native screens"]);
  }
  const double bareDirty = gResult["dirty bare first frame"];
  std::printf("  target: private dirty memory after the native screens <= 1.5x the bare program: %s\n",
              gResult["dirty app native screens"] <= 1.5 * bareDirty ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  // Pages of a binary built moments ago that the system has not written to
  // disk yet count as private dirty memory of whatever maps them: write them
  // out first, so that only what the programs themselves dirty is measured.
  ::sync();
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  gX = std::make_unique<XvfbDisplay>();
  benchmark::RunSpecifiedBenchmarks();
  printReport();
  gX.reset();
  benchmark::Shutdown();
  return 0;
}
