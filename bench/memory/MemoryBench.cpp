// Resident memory of the app on an X display (a private Xvfb), beside the bare
// Qt Widgets program (bench_bare_widgets) measured in the same run:
//  - after the first frame;
//  - after every tab was shown and the login screen opened (no web page);
//  - then after one web page was shown (a page served here), the web
//    engine's cost shown separately.
// The app walks itself through these steps (ORVANE_MEMORY_TOUR, see
// src/app/MemoryTour.h) and prints its resident set at each. Target: 80 MB
// after the tabs and the login screen.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QMap>

#include <httplib.h>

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

// The "rss <stage> <kB>" lines of one tour, in MB; empty when it failed.
QMap<QString, double> tour(const QString& program, const QString& pageUrl) {
  QTemporaryDir home;
  QDir().mkpath(home.path() + "/run");
  QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment env = benchsupport::launchEnvironment(home, gX->display());
  env.insert("ORVANE_MEMORY_TOUR", "1");
  if (!pageUrl.isEmpty()) env.insert("ORVANE_MEMORY_TOUR_URL", pageUrl);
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
    if (parts.size() == 3 && parts[0] == "rss") stages.insert(QString::fromLatin1(parts[1]), parts[2].toDouble() / 1024.0);
  }
  return stages;
}

QMap<QString, double> gResult;

void BM_ResidentMemory(benchmark::State& state) {
  if (!gX || gX->display().isEmpty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  httplib::Server server;
  server.Get("/page", [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html; charset=utf-8"); });
  server.set_keep_alive_max_count(1);
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  const QString pageUrl = QStringLiteral("http://127.0.0.1:%1/page").arg(port);
  for (auto _ : state) {
    const QMap<QString, double> bare = tour(benchsupport::barePath(), {});
    const QMap<QString, double> app = tour(benchsupport::appPath(), {});
    const QMap<QString, double> web = tour(benchsupport::appPath(), pageUrl);
    if (!bare.contains("first-frame") || !app.contains("tabs-login") || !web.contains("web-page")) {
      state.SkipWithError("a tour did not finish");
      break;
    }
    gResult = {{"bare first frame", bare["first-frame"]},
               {"app first frame", app["first-frame"]},
               {"app tabs and login", app["tabs-login"]},
               {"app web page", web["web-page"]}};
  }
  server.stop();
  thread.join();
  if (gResult.isEmpty()) return;
  state.counters["bare_MB"] = gResult["bare first frame"];
  state.counters["first_frame_MB"] = gResult["app first frame"];
  state.counters["tabs_login_MB"] = gResult["app tabs and login"];
  state.counters["web_page_MB"] = gResult["app web page"];
  state.counters["ratio_tabs_login"] = gResult["app tabs and login"] / gResult["bare first frame"];
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void printReport() {
  if (gResult.isEmpty()) return;
  const double bare = gResult["bare first frame"];
  std::printf("\nResident memory under Xvfb (MB; ratio to the bare Qt Widgets program's %.1f MB):\n", bare);
  for (const char* stage : {"app first frame", "app tabs and login", "app web page"})
    std::printf("  %-20s %6.1f MB   %.2fx\n", stage, gResult[stage], gResult[stage] / bare);
  std::printf("  web engine's own cost %6.1f MB\n", gResult["app web page"] - gResult["app tabs and login"]);
  std::printf("  target: app tabs and login <= 80 MB: %s\n", gResult["app tabs and login"] <= 80 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  gX = std::make_unique<XvfbDisplay>();
  benchmark::RunSpecifiedBenchmarks();
  printReport();
  gX.reset();
  benchmark::Shutdown();
  return 0;
}
