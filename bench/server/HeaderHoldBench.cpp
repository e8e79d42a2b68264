// Addresses holding half-sent headers against the stand-in server, in process
// on a loopback port with production limits. Each case starts a server of its
// own and measures reads from one more address (127.0.0.100), each on a new
// connection as the app makes them (4 readers, one read each 10 ms), for 3 s
// alone; then the attackers connect, each connection sending the start of a
// header that never ends and connecting again at the next 100 ms tick once
// the server has closed it; once the server holds what it will take of them,
// the same reads for 6 s while the attack goes on:
//
// BM_HeaderHold/9/256: nine addresses, 256 connections each.
// BM_HeaderHold/17/128: seventeen addresses, 128 each: more than the table
//   takes, no address beyond its share.
// BM_HeaderHold/2304/1: 2,304 addresses, one connection each: a full table of
//   2,048 addresses, every newcomer looked for among all of them.
//
// Counters: base_reads, base_failed, base_p50_ms, base_p99_ms, base_max_ms
// (reads alone); reads, failed, failed_pct, p50_ms, p99_ms, max_ms (reads
// during the attack; a read fails when it gets no 200); held (connections open
// at the server when the reads during the attack start), attacker_cuts
// (attacking connections the server closed while the reads went on) and load1
// (the machine's 1-minute load average).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/ServerLoad.h"
#include "RawConnection.h"
#include "Server.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kPriceRequest = "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
const std::string kHalfHeader = "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
const char* const kReader = "127.0.0.100";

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

int connectFrom(int port, const char* source) {
  return server::test::connectTo(port, server::test::Setup{.source = source, .sendTimeoutMs = 1000});
}

struct Reads {
  std::vector<double> latenciesMs;
  long long failed = 0;
};

// One read on a new connection from the reader's address: whether it got a 200.
bool readOnce(int port) {
  const int fd = connectFrom(port, kReader);
  if (fd < 0) return false;
  const bool sent = server::test::sendText(fd, kPriceRequest);
  const std::string answer = sent ? server::test::receiveAnswers(fd) : std::string();
  ::close(fd);
  return answer.rfind("HTTP/1.1 200", 0) == 0;
}

// 4 readers, one read each 10 ms, for `duration`.
Reads readPrice(int port, std::chrono::milliseconds duration) {
  std::vector<Reads> each(4);
  std::vector<std::thread> threads;
  const auto until = Clock::now() + duration;
  for (Reads& r : each) {
    threads.emplace_back([&r, port, until] {
      while (Clock::now() < until) {
        const auto t0 = Clock::now();
        if (!readOnce(port)) ++r.failed;
        r.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  for (auto& t : threads) t.join();
  Reads all;
  for (const Reads& r : each) {
    all.latenciesMs.insert(all.latenciesMs.end(), r.latenciesMs.begin(), r.latenciesMs.end());
    all.failed += r.failed;
  }
  return all;
}

// The i-th attacking address: 127.1.x.y.
std::string attacker(int i) { return "127.1." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250); }

// Holds `sources.size()` connections (one per entry), each with half a header
// sent; every 100 ms opens again those the server closed, until `stop`.
void holdHalfHeaders(int port, const std::vector<std::string>& sources, const std::atomic<bool>& stop,
                     const std::atomic<bool>& counting, std::atomic<long long>& cuts) {
  std::vector<int> fds(sources.size(), -1);
  auto open = [&](size_t i) {
    fds[i] = connectFrom(port, sources[i].c_str());
    if (fds[i] >= 0 && !server::test::sendText(fds[i], kHalfHeader)) {
      ::close(fds[i]);
      fds[i] = -1;
    }
  };
  for (size_t i = 0; i < fds.size(); ++i) open(i);
  std::vector<pollfd> polls(fds.size());
  while (!stop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (size_t i = 0; i < fds.size(); ++i) polls[i] = pollfd{fds[i], POLLRDHUP, 0};
    ::poll(polls.data(), polls.size(), 0);
    for (size_t i = 0; i < fds.size() && !stop; ++i) {
      if (fds[i] >= 0 && !(polls[i].revents & (POLLRDHUP | POLLHUP | POLLERR))) continue;
      if (fds[i] >= 0) {
        ::close(fds[i]);
        if (counting) ++cuts;
      }
      open(i);
    }
  }
  for (int fd : fds)
    if (fd >= 0) ::close(fd);
}

void BM_HeaderHold(benchmark::State& state) {
  const int addresses = static_cast<int>(state.range(0));
  const int perAddress = static_cast<int>(state.range(1));
  const auto s = startServer();
  const int port = s->server->port();
  const server::ConnectionLimits limits;
  for (auto _ : state) {
    const Reads alone = readPrice(port, std::chrono::seconds(3));

    std::atomic<bool> stop{false}, counting{false};
    std::atomic<long long> cuts{0};
    // 9 threads, each holding an even part of the connections.
    std::vector<std::vector<std::string>> parts(9);
    for (int a = 0; a < addresses; ++a)
      for (int c = 0; c < perAddress; ++c) parts[static_cast<size_t>(a * perAddress + c) % parts.size()].push_back(attacker(a));
    std::vector<std::thread> attackers;
    for (const auto& part : parts)
      attackers.emplace_back([&, part] { holdHalfHeaders(port, part, stop, counting, cuts); });
    // What the server takes of them: each address up to its share (the old
    // server's share, or the new one), and no more than the table.
    const int expected = std::min(limits.total, addresses * std::min(perAddress, limits.perPeer));
    const auto bound = Clock::now() + std::chrono::seconds(20);
    while (s->server->openConnections() < expected && Clock::now() < bound)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int held = s->server->openConnections();
    counting = true;
    const Reads during = readPrice(port, std::chrono::seconds(6));
    counting = false;
    stop = true;
    for (auto& t : attackers) t.join();

    using benchsupport::percentile;
    state.counters["base_reads"] = static_cast<double>(alone.latenciesMs.size());
    state.counters["base_failed"] = static_cast<double>(alone.failed);
    state.counters["base_p50_ms"] = percentile(alone.latenciesMs, 0.50);
    state.counters["base_p99_ms"] = percentile(alone.latenciesMs, 0.99);
    state.counters["base_max_ms"] = percentile(alone.latenciesMs, 1.0);
    state.counters["reads"] = static_cast<double>(during.latenciesMs.size());
    state.counters["failed"] = static_cast<double>(during.failed);
    state.counters["failed_pct"] =
        during.latenciesMs.empty() ? 0 : 100.0 * static_cast<double>(during.failed) / static_cast<double>(during.latenciesMs.size());
    state.counters["p50_ms"] = percentile(during.latenciesMs, 0.50);
    state.counters["p99_ms"] = percentile(during.latenciesMs, 0.99);
    state.counters["max_ms"] = percentile(during.latenciesMs, 1.0);
    state.counters["held"] = held;
    state.counters["attacker_cuts"] = static_cast<double>(cuts);
    state.counters["load1"] = benchsupport::loadAverage();
  }
}

}  // namespace

BENCHMARK(BM_HeaderHold)
    ->Args({9, 256})
    ->Args({17, 128})
    ->Args({2304, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
