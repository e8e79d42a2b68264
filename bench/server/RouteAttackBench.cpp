// The stand-in server's routes under attack by strangers. Each case starts a
// server of its own: the orvane-server program (the one beside this benchmark,
// or $ORVANE_BENCH_SERVER) on an ephemeral loopback port with a fresh basic
// demo database, so that the memory measured is the server's alone and map
// tiles are drawn with their text, as in production. It measures normal reads (4 kept-alive clients alternating the price and the
// demo customer's order list) for 3 s alone, then again for 4 s while the
// attackers send back to back:
//   BM_AttackUnknownAvatarUploads: 40 clients posting a 4096 x 4096 JPEG as
//     the avatar of a customer who does not exist;
//   BM_AttackPasswordChange: 48 clients changing the demo customer's password
//     with wrong old passwords;
//   BM_AttackPhotoFlood: 40 clients posting small rating photos named after
//     order codes that have no rating;
//   BM_AttackDistinctTiles: 40 clients asking for distinct zoom-19 map tiles.
// Counters: alone_p50_ms / alone_p99_ms (the reads with no attack) beside
// attack_p50_ms / attack_p99_ms (the same reads during the attack), the
// attack's requests per second, the server's largest resident memory sampled
// every 10 ms while attacked (rss_max_mb), and the
// machine's 1-minute load average. The guessing cases also count the guesses
// the server actually tried (guesses_tried: wrong old passwords answered as
// such, photos answered "no rating" rather than refused outright).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/ServerLoad.h"
#include "DemoData.h"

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

double residentMb(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/statm").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const double pages = file.readAll().split(' ').value(1).toDouble();
  return pages * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

const std::string kPrice = "/orvn/phonec_getOilPrice.do";
const std::string kOrders =
    std::string("/orvn/phonec_queryUserOrder.do?state=-1&page=1&user_code=") + server::DemoData::kUserCode;

// Normal reads from 4 kept-alive clients for `seconds`; every latency in ms.
std::vector<double> normalReads(int port, double seconds, long long* failures) {
  benchsupport::ClientRun run;
  run.clients = 4;
  run.path = [](int i) { return i % 2 ? kOrders : kPrice; };
  run.duration = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  benchsupport::Timed reads = benchsupport::runClients(port, run);
  *failures = reads.failures;
  return std::move(reads.latenciesMs);
}

std::string jpeg(int width, int height) {
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(128);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes.toStdString();
}

// One attacker's request: `n` numbers the attack's requests from 0. True when
// its answer counts as a guess tried.
using Attack = std::function<bool(httplib::Client& client, long long n)>;

bool answered(const httplib::Result& res, const char* info) {
  return res && res->body.find(info) != std::string::npos;
}

void measureUnder(benchmark::State& state, int attackers, const Attack& attack, bool guessing = false) {
  const auto running = startServer();
  if (!running) {
    state.SkipWithError("orvane-server did not start");
    return;
  }
  const int port = running->port;
  const qint64 pid = running->process.processId();
  for (auto _ : state) {
    long long aloneFailed = 0, attackFailed = 0;
    const std::vector<double> alone = normalReads(port, 3, &aloneFailed);

    std::atomic<bool> stop{false};
    std::atomic<long long> sent{0}, tried{0};
    double rssMax = residentMb(pid);
    std::thread sampler([&] {
      while (!stop) {
        rssMax = std::max(rssMax, residentMb(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    std::vector<std::thread> flood;
    for (int i = 0; i < attackers; ++i) {
      flood.emplace_back([&] {
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        client.set_read_timeout(120, 0);
        while (!stop)
          if (attack(client, sent.fetch_add(1))) ++tried;
      });
    }
    const auto start = SteadyClock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<double> during = normalReads(port, 4, &attackFailed);
    stop = true;
    for (auto& t : flood) t.join();
    sampler.join();
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();

    state.counters["alone_p50_ms"] = benchsupport::percentile(alone, 0.50);
    state.counters["alone_p99_ms"] = benchsupport::percentile(alone, 0.99);
    state.counters["attack_p50_ms"] = benchsupport::percentile(during, 0.50);
    state.counters["attack_p99_ms"] = benchsupport::percentile(during, 0.99);
    state.counters["reads_failed"] = static_cast<double>(aloneFailed + attackFailed);
    state.counters["attacks_per_s"] = static_cast<double>(sent.load()) / seconds;
    state.counters["rss_max_mb"] = rssMax;
    if (guessing) state.counters["guesses_tried"] = static_cast<double>(tried.load());
    state.counters["load1"] = benchsupport::loadAverage();
  }
}

void BM_AttackUnknownAvatarUploads(benchmark::State& state) {
  static const std::string body = jpeg(4096, 4096);
  measureUnder(state, 40, [](httplib::Client& client, long long n) {
    const httplib::MultipartFormDataItems items{
        {"file", body, "UNOBODY" + std::to_string(n % 1000) + "_6150000000000001.jpg", "image/jpg"}};
    return client.Post("/orvn/phonec_updateUserCover.do", items) != nullptr;
  });
}

void BM_AttackPasswordChange(benchmark::State& state) {
  const std::string path = std::string("/orvn/phonec_resetPwd.do?user_code=") + server::DemoData::kUserCode +
                           "&pwd=ffffffffffffffffffffffffffffffff&new_pwd=0123456789abcdef0123456789abcdef";
  measureUnder(
      state, 48, [&path](httplib::Client& client, long long) { return answered(client.Get(path), "原密码错误"); }, true);
}

void BM_AttackPhotoFlood(benchmark::State& state) {
  static const std::string body = jpeg(64, 48);
  measureUnder(state, 40, [](httplib::Client& client, long long n) {
    // Order codes as the app makes them ("6" + milliseconds + three digits), none rated.
    const std::string order = "6" + std::to_string(1765000000000000LL + n);
    const httplib::MultipartFormDataItems items{{"file", body, order + "_6150000000000001.jpg", "image/jpg"}};
    return answered(client.Post("/orvn/phonec_updateOrderImg.do", items), "订单尚未评价");
  }, true);
}

void BM_AttackDistinctTiles(benchmark::State& state) {
  // Zoom-19 tiles around the demo district (30.28 N, 120.13 E), each asked once.
  constexpr int kZoom = 19;
  constexpr double kPi = 3.14159265358979323846;
  const double n = std::ldexp(1.0, kZoom);
  const double lat = 30.28 * kPi / 180;
  const long long x0 = static_cast<long long>((120.13 + 180.0) / 360.0 * n);
  const long long y0 = static_cast<long long>((1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / kPi) / 2.0 * n);
  measureUnder(state, 40, [x0, y0](httplib::Client& client, long long i) {
    const long long x = x0 - 256 + i % 512, y = y0 - 256 + i / 512;
    return client.Get("/tiles/" + std::to_string(kZoom) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png") !=
           nullptr;
  });
}

}  // namespace

BENCHMARK(BM_AttackUnknownAvatarUploads)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttackPasswordChange)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttackPhotoFlood)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttackDistinctTiles)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
