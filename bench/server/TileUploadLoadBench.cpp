// The stand-in server under the two loads that cost it most per request: map
// tiles drawn on demand, and pictures that are cheap to send and dear to
// decode. Each case starts the orvane-server program (the one beside this
// benchmark, or $ORVANE_BENCH_SERVER) on an ephemeral loopback port with a
// fresh basic demo database, so that the memory measured is the server's
// alone and tiles are drawn with their text, as in production. It measures
// normal reads (4 kept-alive clients alternating the price and the demo
// customer's order list) for 3 s alone, then the same reads for 4 s while
// the load goes on:
//   BM_DistinctTilesBesideReads: 40 clients asking back to back for distinct
//     zoom-19 tiles of the demo district, never waiting when told to (a
//     tile there takes up to a fifth of a second of a core);
//   BM_ProgressiveUploadsBesideReads: 8 customers uploading, again and again,
//     an avatar of a few hundred bytes: a progressive JPEG whose header
//     declares 4096 x 4096 with no subsampling;
//   BM_CameraSizeProgressiveUploadsBesideReads: the same with a picture that
//     declares the largest size taken, a 12-megapixel camera photo (4032 x
//     3024, 4:2:0).
// Counters: alone_p50_ms / alone_p99_ms (the reads alone) beside
// load_p50_ms / load_p99_ms (the same reads under the load) and
// p99_added_ms (their difference); reads_failed; alone_peak_mb and
// load_peak_mb, the server's peak resident memory (its high-water mark,
// reset before each phase, and samples every 5 ms) during the reads alone
// and under the load; the load's answers per second by kind (tiles_per_s,
// busy_per_s; refused_per_s, taken_per_s) and the machine's 1-minute load
// average.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/ServerLoad.h"
#include "DemoData.h"
#include "map/DemoDistrict.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

struct RunningServer {
  QTemporaryDir dir;
  QProcess process;
  int port = 0;
  ~RunningServer() {
    process.terminate();
    if (!process.waitForFinished(20000)) process.kill();
  }
};

// The server program started on a port of its own; nothing when it does not
// start within a minute.
std::unique_ptr<RunningServer> startServer() {
  auto s = std::make_unique<RunningServer>();
  QString program = qEnvironmentVariable("ORVANE_BENCH_SERVER");
  if (program.isEmpty()) program = QCoreApplication::applicationDirPath() + "/orvane-server";
  const QString log = s->dir.filePath("server.log");
  s->process.setStandardOutputFile(log);
  s->process.setStandardErrorFile(s->dir.filePath("server.err"));
  s->process.start(program, {"--host", "127.0.0.1", "--port", "0", "--db", s->dir.filePath("data/orvane.db"),
                             "--demo", "basic"});
  if (!s->process.waitForStarted(10000)) return nullptr;
  static const QRegularExpression kListening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
  const auto until = SteadyClock::now() + std::chrono::minutes(1);
  while (s->port == 0 && SteadyClock::now() < until && s->process.state() == QProcess::Running) {
    QFile file(log);
    if (file.open(QIODevice::ReadOnly)) {
      const auto match = kListening.match(QString::fromUtf8(file.readAll()));
      if (match.hasMatch()) s->port = match.captured(1).toInt();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (s->port == 0) return nullptr;
  return s;
}

// A field of /proc/<pid>/status in MB, -1 when unknown.
double statusMb(qint64 pid, const char* field) {
  QFile file(QStringLiteral("/proc/%1/status").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
  return -1;
}

// The server's peak resident memory from start() to peakMb(): its
// high-water mark, reset at start(), and samples every 5 ms where the reset
// is not allowed.
class ServerPeak {
 public:
  ServerPeak(qint64 pid) : pid_(pid) {
    QFile reset(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (reset.open(QIODevice::WriteOnly)) reset.write("5");
    peak_ = statusMb(pid, "VmRSS:");
    sampler_ = std::thread([this] {
      while (!done_) {
        peak_ = std::max(peak_.load(), statusMb(pid_, "VmRSS:"));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~ServerPeak() {
    done_ = true;
    if (sampler_.joinable()) sampler_.join();
  }
  double peakMb() {
    done_ = true;
    if (sampler_.joinable()) sampler_.join();
    return std::max(peak_.load(), statusMb(pid_, "VmHWM:"));
  }

 private:
  qint64 pid_;
  std::atomic<double> peak_{0};
  std::atomic<bool> done_{false};
  std::thread sampler_;
};

const std::string kPrice = "/orvn/phonec_getOilPrice.do";
const std::string kOrders =
    std::string("/orvn/phonec_queryUserOrder.do?state=-1&page=1&user_code=") + server::DemoData::kUserCode;

// Normal reads from 4 kept-alive clients for `seconds`; every latency in ms.
std::vector<double> normalReads(int port, double seconds, long long* failures) {
  benchsupport::ClientRun run;
  run.clients = 4;
  run.path = [](int i) { return i % 2 ? kOrders : kPrice; };
  run.duration = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  run.connectWith = kPrice;
  benchsupport::Timed reads = benchsupport::runClients(port, run);
  *failures += reads.failures;
  return std::move(reads.latenciesMs);
}

// One request of the load: `n` numbers the load's requests from 0. Returns
// whether its answer is of the first kind counted (a tile drawn, an upload
// refused as it should be), -1 for one of the second kind (busy, taken), 0
// for neither.
using Load = std::function<int(httplib::Client& client, long long n)>;

struct Counted {
  const char* first;
  const char* second;
};

void measureUnder(benchmark::State& state, int clients, const Load& load, Counted names) {
  const auto running = startServer();
  if (!running) {
    state.SkipWithError("orvane-server did not start");
    return;
  }
  const int port = running->port;
  const qint64 pid = running->process.processId();
  for (auto _ : state) {
    long long failed = 0;
    std::vector<double> alone;
    double alonePeak = 0;
    {
      ServerPeak peak(pid);
      alone = normalReads(port, 3, &failed);
      alonePeak = peak.peakMb();
    }

    std::atomic<bool> stop{false};
    std::atomic<long long> sent{0}, first{0}, second{0};
    ServerPeak peak(pid);
    std::vector<std::thread> flood;
    for (int i = 0; i < clients; ++i) {
      flood.emplace_back([&] {
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        client.set_read_timeout(120, 0);
        while (!stop) {
          const int kind = load(client, sent.fetch_add(1));
          if (kind > 0) ++first;
          if (kind < 0) ++second;
        }
      });
    }
    const auto start = SteadyClock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<double> during = normalReads(port, 4, &failed);
    stop = true;
    for (auto& t : flood) t.join();
    const double loadPeak = peak.peakMb();
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();

    state.counters["alone_p50_ms"] = benchsupport::percentile(alone, 0.50);
    state.counters["alone_p99_ms"] = benchsupport::percentile(alone, 0.99);
    state.counters["load_p50_ms"] = benchsupport::percentile(during, 0.50);
    state.counters["load_p99_ms"] = benchsupport::percentile(during, 0.99);
    state.counters["p99_added_ms"] = benchsupport::percentile(during, 0.99) - benchsupport::percentile(alone, 0.99);
    state.counters["reads_failed"] = static_cast<double>(failed);
    state.counters["alone_peak_mb"] = alonePeak;
    state.counters["load_peak_mb"] = loadPeak;
    state.counters[names.first] = static_cast<double>(first.load()) / seconds;
    state.counters[names.second] = static_cast<double>(second.load()) / seconds;
    state.counters["load1"] = benchsupport::loadAverage();
  }
}

void BM_DistinctTilesBesideReads(benchmark::State& state) {
  // Zoom-19 tiles of the demo district, row by row, each asked for once.
  constexpr int kZoom = 19;
  constexpr double kPi = 3.14159265358979323846;
  const double n = std::ldexp(1.0, kZoom);
  const auto column = [n](double lng) { return static_cast<long long>((lng + 180.0) / 360.0 * n); };
  const auto row = [n](double lat) {
    const double r = lat * kPi / 180;
    return static_cast<long long>((1.0 - std::log(std::tan(r) + 1.0 / std::cos(r)) / kPi) / 2.0 * n);
  };
  const long long west = column(server::mapdata::southWest().lng), east = column(server::mapdata::northEast().lng);
  const long long north = row(server::mapdata::northEast().lat);
  const long long width = east - west + 1;
  measureUnder(
      state, 40,
      [west, north, width](httplib::Client& client, long long i) {
        const long long x = west + i % width, y = north + i / width;
        auto res = client.Get("/tiles/" + std::to_string(kZoom) + "/" + std::to_string(x) + "/" + std::to_string(y) +
                              ".png");
        if (!res) return 0;
        return res->status == 200 ? 1 : res->status == 503 ? -1 : 0;
      },
      {"tiles_per_s", "busy_per_s"});
}

// A small progressive JPEG whose frame header is made to declare a picture
// of width x height, with no subsampling or in 4:2:0: its scans end long
// before such a picture would.
std::string progressiveDeclaring(int width, int height, bool subsampled) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(QColor(244, 101, 33));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setProgressiveScanWrite(true);
  if (!writer.write(image)) std::abort();
  for (qsizetype at = 2; at + 9 < bytes.size();) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (byte(at + 1) == 0xC2) {
      bytes[at + 5] = char(height >> 8);
      bytes[at + 6] = char(height & 255);
      bytes[at + 7] = char(width >> 8);
      bytes[at + 8] = char(width & 255);
      bytes[at + 11] = char(subsampled ? 0x22 : 0x11);  // the luma's sampling
      return bytes.toStdString();
    }
    at += 2 + ((byte(at + 2) << 8) | byte(at + 3));
  }
  std::abort();
}

void uploadsBesideReads(benchmark::State& state, const std::string& body) {
  state.counters["picture_bytes"] = static_cast<double>(body.size());
  measureUnder(
      state, 8,
      [&body](httplib::Client& client, long long) {
        const httplib::MultipartFormDataItems items{
            {"file", body, std::string(server::DemoData::kUserCode) + "_6150000000000001.jpg", "image/jpg"}};
        auto res = client.Post("/orvn/phonec_updateUserCover.do", items);
        if (!res || res->status != 200) return 0;
        if (res->body.find("\"return_code\":1") != std::string::npos) return -1;
        return res->body.find("\"return_code\":0") != std::string::npos ? 1 : 0;
      },
      {"refused_per_s", "taken_per_s"});
}

void BM_ProgressiveUploadsBesideReads(benchmark::State& state) {
  static const std::string body = progressiveDeclaring(4096, 4096, false);
  uploadsBesideReads(state, body);
}

void BM_CameraSizeProgressiveUploadsBesideReads(benchmark::State& state) {
  static const std::string body = progressiveDeclaring(4032, 3024, true);
  uploadsBesideReads(state, body);
}

}  // namespace

BENCHMARK(BM_DistinctTilesBesideReads)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressiveUploadsBesideReads)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraSizeProgressiveUploadsBesideReads)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
