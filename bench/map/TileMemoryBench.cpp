// Peak memory of the map's tile loader fed twelve tiles by a local peer, each
// case in a child process of its own (this program again, running only that
// case), read as the child's VmHWM once every tile has loaded or failed:
//  - normal: twelve 256-pixel PNG tiles, the reference in the same run;
//  - jpeg4000: twelve 640-byte JPEGs whose header declares 4000 × 4000;
//  - png5600: twelve whole PNGs of 5600 × 5600 (about 90 KB each).
// The cases run alternately, three rounds; counters are their medians, with
// how many tiles of a case loaded. Target: each hostile case's peak under
// 200 MB.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QThread>
#include <QThreadPool>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../support/Launch.h"
#include "map/TileLoader.h"

namespace {

// Set in the child: the tile URL template it loads from.
constexpr char kChildVariable[] = "ORVANE_TILE_PEAK_URL";
constexpr int kTiles = 12;
constexpr double kTargetMB = 200;

long statusKb(const char* name) {
  QFile file("/proc/self/status");
  if (!file.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(name)) return line.mid(int(std::strlen(name))).trimmed().split(' ').value(0).toLong();
  return 0;
}

// --- the child ---------------------------------------------------------------

void tilePeakChild(benchmark::State& state) {
  const QString urlTemplate = QString::fromLocal8Bit(std::getenv(kChildVariable));
  int loaded = 0, failed = 0;
  bool settled = false;
  for (auto _ : state) {
    map::TileLoader loader;
    loader.setUrlTemplate(urlTemplate);
    QSet<map::TileKey> keys;
    for (int i = 0; i < kTiles; ++i) keys.insert({15, 27300 + i % 4, 13400 + i / 4});
    loader.request(keys);
    QElapsedTimer timer;
    timer.start();
    while (loader.loadingCount() > 0 && timer.elapsed() < 120000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    settled = loader.loadingCount() == 0;
    QThreadPool::globalInstance()->waitForDone();
    for (const auto& k : keys) {
      loaded += loader.cached(k) != nullptr;
      failed += loader.hasFailed(k);
    }
    // Read while the loader still holds what it kept.
    std::printf("tilepeak %d %d %ld %ld %d\n", loaded, failed, statusKb("VmHWM:"), statusKb("VmRSS:"), settled);
    std::fflush(stdout);
  }
}

const bool childRegistered = [] {
  if (!std::getenv(kChildVariable)) return false;
  benchmark::RegisterBenchmark("tilePeakChild", tilePeakChild)->Iterations(1);
  return true;
}();

// --- the peer and the parent -------------------------------------------------

std::string encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

// A tile of the kind a map server draws: land, two roads, a block outline.
std::string normalTile(int i) {
  QImage image(256, 256, QImage::Format_RGB32);
  image.fill(QColor(238, 234, 224));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255), 10));
  p.drawLine(0, 40 + i * 13, 256, 200 - i * 7);
  p.drawLine(60 + i * 11, 0, 120 + i * 5, 256);
  p.setPen(QPen(QColor(200, 190, 170), 2));
  p.setBrush(QColor(170, 210, 160));
  p.drawRect(20 + i * 3, 150, 70, 60);
  p.end();
  return encoded(image, "PNG");
}

// 640 bytes of JPEG whose header declares 4000 × 4000: a small picture's
// header with its frame's size changed, cut short in its first scan.
std::string hostileJpeg() {
  std::string bytes = encoded(QImage(64, 64, QImage::Format_RGB32), "JPEG");
  const size_t frame = bytes.find("\xFF\xC0");
  if (frame == std::string::npos) return {};
  for (int at : {5, 7}) {
    bytes[frame + at] = char(4000 >> 8);
    bytes[frame + at + 1] = char(4000 & 0xFF);
  }
  bytes.resize(640);
  return bytes;
}

std::string hostilePng() {
  QImage image(5600, 5600, QImage::Format_RGB888);
  image.fill(QColor(120, 140, 160));
  return encoded(image, "PNG");
}

struct Child {
  int loaded = 0, failed = 0;
  double peakMB = 0, rssMB = 0;
  bool ok = false;
};

Child runChild(const QString& urlTemplate) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildVariable, urlTemplate);
  process.setProcessEnvironment(env);
  process.start(QCoreApplication::applicationFilePath(), {"--benchmark_filter=^tilePeakChild/"});
  Child out;
  if (!process.waitForFinished(180000) || process.exitCode() != 0) return out;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> f = line.trimmed().split(' ');
    if (f.size() != 6 || f[0] != "tilepeak") continue;
    out.loaded = f[1].toInt();
    out.failed = f[2].toInt();
    out.peakMB = f[3].toDouble() / 1024;
    out.rssMB = f[4].toDouble() / 1024;
    out.ok = f[5] == "1";
  }
  return out;
}

void tilePeakMemory(benchmark::State& state) {
  if (childRegistered) return state.SkipWithError("runs in the parent only");
  std::map<std::string, std::vector<std::string>> bodies;
  for (int i = 0; i < kTiles; ++i) bodies["normal"].push_back(normalTile(i));
  bodies["jpeg4000"].assign(kTiles, hostileJpeg());
  bodies["png5600"].assign(kTiles, hostilePng());
  std::printf("\ntile sizes: normal %zu B, jpeg4000 %zu B, png5600 %zu B\n", bodies["normal"][0].size(),
              bodies["jpeg4000"][0].size(), bodies["png5600"][0].size());

  // /<case>/<z>/<x>/<y>.png: the case's tiles in the order the keys run.
  httplib::Server peer;
  peer.Get(R"(/(\w+)/(\d+)/(\d+)/(\d+)\.png)", [&](const httplib::Request& req, httplib::Response& res) {
    const auto found = bodies.find(req.matches[1]);
    if (found == bodies.end()) {
      res.status = 404;
      return;
    }
    const int i = (std::stoi(req.matches[3]) - 27300) + 4 * (std::stoi(req.matches[4]) - 13400);
    res.set_content(found->second.at(size_t(std::clamp(i, 0, kTiles - 1))),
                    found->first == "jpeg4000" ? "image/jpeg" : "image/png");
  });
  const int port = peer.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { peer.listen_after_bind(); });

  const std::vector<std::string> cases = {"normal", "jpeg4000", "png5600"};
  std::map<std::string, std::vector<double>> peaks;
  std::map<std::string, Child> last;
  bool ok = true;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      for (const std::string& c : cases) {
        const Child child = runChild(QStringLiteral("http://127.0.0.1:%1/%2/{z}/{x}/{y}.png")
                                         .arg(port)
                                         .arg(QString::fromStdString(c)));
        ok = ok && child.ok;
        peaks[c].push_back(child.peakMB);
        last[c] = child;
      }
    }
  }
  peer.stop();
  thread.join();
  if (!ok) return state.SkipWithError("a child did not settle its tiles");
  std::printf("Peak resident memory (VmHWM) of a process whose tile loader took twelve tiles, median of 3:\n");
  for (const std::string& c : cases) {
    const double peak = benchsupport::median(peaks[c]);
    state.counters[c + "_peak_MB"] = peak;
    state.counters[c + "_loaded"] = last[c].loaded;
    std::printf("  %-9s peak %7.1f MB (runs:", c.c_str(), peak);
    for (double p : peaks[c]) std::printf(" %.1f", p);
    std::printf("), end RSS %.1f MB, loaded %d, failed %d%s\n", last[c].rssMB, last[c].loaded, last[c].failed,
                c == "normal" ? "" : (peak < kTargetMB ? "  target < 200 MB: met" : "  target < 200 MB: NOT met"));
  }
}
BENCHMARK(tilePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
