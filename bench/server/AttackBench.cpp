// Hostile peers against the stand-in server, in process on a loopback port
// with production limits. Each case starts a server of its own, measures 8
// kept-alive clients reading the price for 3 s alone, then starts the attack
// and measures the same reads for 6 s while it goes on:
//
// BM_AttackOtherCoding: 64 connections send a body in a transfer coding other
//   than chunked, one byte a second, each connecting again when cut.
// BM_AttackUnreadAnswers: 64 connections each pipeline 400 picture requests
//   and never read an answer, each connecting again when cut.
// BM_AttackManyRanges: 24 connections each ask for a picture in 2,000
//   overlapping byte ranges and never read the answer, again when cut.
// BM_AttackBodies: 48 connections each send a 16 MB body at 2.5 MB/s,
//   again when refused or answered.
//
// Counters: base_p50_ms, base_p99_ms and base_max_ms (reads alone), p50_ms,
// p99_ms and max_ms (reads during the attack: a client held for seconds adds
// one slow read only, which max_ms shows and p99 may not), failed (reads
// during the attack that got no 200), server_peak_MB (the process's peak
// resident memory during the attack: the server runs in it) and load1 (the
// machine's 1-minute load average).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/ServerLoad.h"
#include "RawConnection.h"
#include "Server.h"

namespace {

const std::string kPricePath = "/orvn/phonec_getOilPrice.do";
const std::string kImagePath = "/orvn/img_small/adv1.jpg";

struct AttackedServer {
  QTemporaryDir dir;
  std::unique_ptr<server::Server> server;
};

std::unique_ptr<AttackedServer> startServer() {
  auto s = std::make_unique<AttackedServer>();
  server::Options options;
  options.dbPath = s->dir.filePath("data/orvane.db").toStdString();
  s->server = std::make_unique<server::Server>(options);
  if (!s->server->start()) std::abort();
  return s;
}

// A /proc/self/status field in kB.
long statusKb(const char* name) {
  QFile file("/proc/self/status");
  if (!file.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(name)) return line.mid(static_cast<int>(std::strlen(name))).trimmed().split(' ').value(0).toLong();
  return 0;
}

// The process's peak resident memory from start() to peakMB(): the kernel's
// high-water mark, reset at start(), and samples every 5 ms where the reset
// is not allowed.
class MemoryPeak {
 public:
  void start() {
    QFile reset("/proc/self/clear_refs");
    if (reset.open(QIODevice::WriteOnly)) reset.write("5");
    peakKb_ = statusKb("VmRSS:");
    sampler_ = std::thread([this] {
      while (!done_) {
        peakKb_ = std::max(peakKb_.load(), statusKb("VmRSS:"));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  double peakMB() {
    done_ = true;
    sampler_.join();
    return static_cast<double>(std::max(peakKb_.load(), statusKb("VmHWM:"))) / 1024.0;
  }

 private:
  std::atomic<long> peakKb_{0};
  std::atomic<bool> done_{false};
  std::thread sampler_;
};

// An attacking connection; a connect or send the server does not take within a second fails.
int connectTo(int port) { return server::test::connectTo(port, server::test::Setup{.sendTimeoutMs = 1000}); }

// Whether the server has closed or reset the connection; what it sent is left unread.
bool cut(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

using benchsupport::percentile;

// 8 kept-alive clients reading the price for `duration`.
benchsupport::Timed readPrice(int port, std::chrono::milliseconds duration) {
  benchsupport::ClientRun run;
  run.clients = 8;
  run.path = [](int) { return kPricePath; };
  run.duration = duration;
  run.connectWith = kPricePath;
  return benchsupport::runClients(port, run);
}

// Reads alone, then with `connections` threads each running `attack(port,
// stop)` until the reads are done; reports both beside each other.
void measure(benchmark::State& state, int connections, const std::function<void(int, const std::atomic<bool>&)>& attack) {
  const auto s = startServer();
  const int port = s->server->port();
  for (auto _ : state) {
    const benchsupport::Timed alone = readPrice(port, std::chrono::seconds(3));
    MemoryPeak memory;
    memory.start();
    std::atomic<bool> stop{false};
    std::vector<std::thread> attackers;
    for (int i = 0; i < connections; ++i) attackers.emplace_back([&] { attack(port, stop); });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const benchsupport::Timed during = readPrice(port, std::chrono::seconds(6));
    stop = true;
    for (auto& t : attackers) t.join();
    state.counters["server_peak_MB"] = memory.peakMB();
    state.counters["base_p50_ms"] = percentile(alone.latenciesMs, 0.50);
    state.counters["base_p99_ms"] = percentile(alone.latenciesMs, 0.99);
    state.counters["p50_ms"] = percentile(during.latenciesMs, 0.50);
    state.counters["p99_ms"] = percentile(during.latenciesMs, 0.99);
    state.counters["base_max_ms"] = percentile(alone.latenciesMs, 1.0);
    state.counters["max_ms"] = percentile(during.latenciesMs, 1.0);
    state.counters["failed"] = static_cast<double>(during.failures);
    state.counters["load1"] = benchsupport::loadAverage();
  }
}

// Sends `head`, then holds the connection, calling `each` every 100 ms until
// the server cuts it (then connects again) or the attack stops.
void holdConnections(int port, const std::atomic<bool>& stop, const std::string& head,
                     const std::function<bool(int fd, int tick)>& each) {
  while (!stop) {
    const int fd = connectTo(port);
    if (fd < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    bool open = server::test::sendText(fd, head);
    for (int tick = 0; open && !stop; ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      open = !cut(fd) && each(fd, tick);
    }
    ::close(fd);
  }
}

void BM_AttackOtherCoding(benchmark::State& state) {
  measure(state, 64, [](int port, const std::atomic<bool>& stop) {
    holdConnections(port, stop, "POST /orvn/phonec_updateUserCover.do HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                    "Transfer-Encoding: identity\r\n\r\n",
                    [](int fd, int tick) { return tick % 10 != 9 || ::send(fd, "x", 1, MSG_NOSIGNAL) == 1; });
  });
}

void BM_AttackUnreadAnswers(benchmark::State& state) {
  std::string requests;
  for (int i = 0; i < 400; ++i) requests += "GET " + kImagePath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  measure(state, 64, [&requests](int port, const std::atomic<bool>& stop) {
    holdConnections(port, stop, requests, [](int, int) { return true; });
  });
}

void BM_AttackManyRanges(benchmark::State& state) {
  std::string ranges = "bytes=0-";
  for (int i = 1; i < 2000; ++i) ranges += ",0-";
  const std::string request = "GET " + kImagePath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: " + ranges + "\r\n\r\n";
  measure(state, 24, [&request](int port, const std::atomic<bool>& stop) {
    holdConnections(port, stop, request, [](int, int) { return true; });
  });
}

void BM_AttackBodies(benchmark::State& state) {
  constexpr size_t kBody = 16 * 1024 * 1024;
  constexpr size_t kPerTick = 256 * 1024;  // every 100 ms
  const std::string block(kPerTick, 'x');
  measure(state, 48, [&block](int port, const std::atomic<bool>& stop) {
    holdConnections(port, stop,
                    "POST /orvn/phonec_updateUserCover.do HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                    "application/octet-stream\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n",
                    [&block](int fd, int tick) {
                      // The whole body sent: the next one on a new connection.
                      return static_cast<size_t>(tick) * kPerTick < kBody && server::test::sendText(fd, block);
                    });
  });
}

}  // namespace

BENCHMARK(BM_AttackOtherCoding)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttackUnreadAnswers)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttackManyRanges)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttackBodies)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
