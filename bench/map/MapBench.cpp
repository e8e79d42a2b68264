// The map view over the stand-in server's tiles:
//  - panFrames / zoomFrames: frames while panning and while zooming over tiles
//    already in memory (each frame moves the camera and renders the view
//    offscreen); median and 99th percentile per frame;
//  - panWithPins/N: panFrames with N pins spread over the panned area (N = 0
//    is the reference for the others, in the same run);
//  - addPins/N: adding N pins to a shown map view and drawing the next frame
//    (linear in N: addPins/16000 within 20 times addPins/1000);
//  - firstScreen: a new map view with empty caches until every visible tile
//    has arrived from the server and is drawn.
#include <benchmark/benchmark.h>

#include <QAbstractNetworkCache>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QThread>

#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Server.h"
#include "map/MapServices.h"
#include "map/MapView.h"
#include "map/TileLoader.h"

namespace {

struct Stand {
  QTemporaryDir dir;
  std::unique_ptr<server::Server> server;
  Stand() {
    server::Options options;
    options.dbPath = dir.filePath("orvane.db").toStdString();
    server = std::make_unique<server::Server>(options);
    server->start();
    map::Services::shared().setTileUrlTemplate(
        QStringLiteral("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png").arg(server->port()));
  }
};

Stand& stand() {
  static Stand s;
  return s;
}

bool allDrawn(map::MapView& view) {
  for (const auto& key : view.visibleTiles())
    if (!view.tileLoader()->cached(key)) return false;
  return true;
}

bool waitForTiles(map::MapView& view, int timeoutMs = 30000) {
  QElapsedTimer timer;
  timer.start();
  while (!allDrawn(view)) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

// Loads every tile of the area the frames will show (zooms 15 and 16).
void warm(map::MapView& view) {
  for (double zoom : {15.0, 16.0}) {
    for (int dx = -2; dx <= 2; ++dx) {
      view.setCenterAndZoom({30.2800, 120.1350 + dx * 0.004}, zoom, false);
      waitForTiles(view);
    }
  }
}

// CPU time of this thread in ms: unlike wall time, not stretched when the
// machine is busy with other work.
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void report(benchmark::State& state, std::vector<double>& ms, std::vector<double>& cpu) {
  for (auto* v : {&ms, &cpu}) std::sort(v->begin(), v->end());
  auto pct = [](const std::vector<double>& v, double p) {
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(p * v.size()))];
  };
  state.counters["median_ms"] = pct(ms, 0.5);
  state.counters["p99_ms"] = pct(ms, 0.99);
  state.counters["cpu_median_ms"] = pct(cpu, 0.5);
  state.counters["cpu_p99_ms"] = pct(cpu, 0.99);
}

// N pins scattered over the area the pan frames show, the same for every run.
std::vector<map::AnnotationPtr> scatteredPins(int count) {
  std::vector<map::AnnotationPtr> pins;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1 << 24);
  };
  for (int i = 0; i < count; ++i) {
    auto pin = std::make_shared<map::PointAnnotation>(
        map::Coordinate{30.2800 + (next() - 0.5) * 0.012, 120.1350 + (next() - 0.5) * 0.016},
        QStringLiteral("pin %1").arg(i));
    pins.push_back(pin);
  }
  return pins;
}

// Pans back and forth over `pins` pins, 8 points a frame, each frame drawn at 2x.
void pan(benchmark::State& state, int pins) {
  stand();
  map::MapView view(QRectF(0, 0, 375, 603));
  view.show();
  warm(view);
  view.setCenterAndZoom({30.2800, 120.1350}, 15.5, false);
  if (pins > 0) view.addAnnotations(scatteredPins(pins));
  QImage frame(QSize(375, 603) * 2, QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(2);
  std::vector<double> ms, cpu;
  double dir = 1, offset = 0;
  QElapsedTimer timer;
  for (auto _ : state) {
    timer.start();
    const double cpuStart = threadCpuMs();
    offset += dir * 8;
    if (std::abs(offset) > 300) dir = -dir;
    view.setCenterCoordinate(view.convertPoint(QPointF(187.5 + dir * 8, 301.5)));
    view.render(&frame);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    cpu.push_back(threadCpuMs() - cpuStart);
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e3);
  }
  report(state, ms, cpu);
  state.counters["pins"] = double(view.annotations().size());
}

void panFrames(benchmark::State& state) { pan(state, 0); }

void panWithPins(benchmark::State& state) { pan(state, int(state.range(0))); }

void addPins(benchmark::State& state) {
  stand();
  map::MapView view(QRectF(0, 0, 375, 603));
  view.show();
  warm(view);
  view.setCenterAndZoom({30.2800, 120.1350}, 15.5, false);
  QImage frame(QSize(375, 603) * 2, QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(2);
  view.render(&frame);
  for (auto _ : state) {
    const std::vector<map::AnnotationPtr> pins = scatteredPins(int(state.range(0)));
    QElapsedTimer timer;
    timer.start();
    view.addAnnotations(pins);
    view.render(&frame);
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    state.PauseTiming();
    view.removeAnnotations(pins);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}

void zoomFrames(benchmark::State& state) {
  stand();
  map::MapView view(QRectF(0, 0, 375, 603));
  view.show();
  warm(view);
  QImage frame(QSize(375, 603) * 2, QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(2);
  std::vector<double> ms, cpu;
  double zoom = 15, dir = 1;
  QElapsedTimer timer;
  for (auto _ : state) {
    timer.start();
    const double cpuStart = threadCpuMs();
    zoom += dir * 0.02;
    if (zoom >= 16 || zoom <= 15) dir = -dir;
    view.setCenterAndZoom({30.2800, 120.1350}, zoom, false);
    view.render(&frame);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    cpu.push_back(threadCpuMs() - cpuStart);
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e3);
  }
  report(state, ms, cpu);
}

void firstScreen(benchmark::State& state) {
  stand();
  QImage frame(QSize(375, 603) * 2, QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(2);
  int tiles = 0;
  for (auto _ : state) {
    map::TileLoader::network()->cache()->clear();
    QElapsedTimer timer;
    timer.start();
    map::MapView view(QRectF(0, 0, 375, 603));
    view.setCenterAndZoom({30.2800, 120.1350}, 16, false);
    view.show();
    if (!waitForTiles(view)) state.SkipWithError("tiles did not arrive");
    view.render(&frame);
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    tiles = int(view.visibleTiles().size());
  }
  state.counters["tiles"] = tiles;
}

BENCHMARK(panFrames)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(panWithPins)->Arg(0)->Arg(100)->Arg(1000)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(addPins)->Arg(1000)->Arg(16000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(zoomFrames)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMillisecond);
// The first run renders at the server; later runs find its tile cache warm.
BENCHMARK(firstScreen)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir cache;
  qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
