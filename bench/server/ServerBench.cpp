// The stand-in server under load, in process on a loopback port with a fresh
// database. Every client keeps its connection alive, as the app does.
//
// BM_PriceRead/N and BM_OrderList/N: N clients each sending their requests
// one after the other; BM_CreateOrder/N: N clients placing new orders;
// BM_ReadsWhileOrdering: 8 clients reading (price and order list) alone, then
// again while 2 more clients create orders, and the ratio of the two speeds.
// Counters: requests per second, p50 and p99 latency in milliseconds.
//
// BM_SlowClients: a server of its own with 2 s header and body deadlines; 50
// connections trickle a header and 50 more a body, one byte every 100 ms,
// each reconnecting when cut, while 8 clients send normal reads for 6 s.
// Counters: the normal reads' latency, how many trickling connections were
// cut and their mean life in seconds.
// BM_LoginFlood/L: a server of its own; 16 clients send logins back to back
// (right password, so every one that is not refused computes the hash) while
// 4 clients read and 2 place orders; reads and writes are measured alone
// first. L=1 with the production login limit, L=0 with none (the hash pool
// alone). Counters: read and write p50/p99 alone and during the flood,
// logins answered and refused per second.
// Every case also reports the machine's 1-minute load average.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/ServerLoad.h"
#include "DemoData.h"
#include "RawConnection.h"
#include "Server.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kUser = server::DemoData::kUserCode;

struct Bench {
  QTemporaryDir dir;
  std::unique_ptr<server::Server> server;
  std::atomic<long long> orderSeq{0};
};

std::unique_ptr<Bench> startBench(server::Options options = {}) {
  auto b = std::make_unique<Bench>();
  options.dbPath = b->dir.filePath("data/orvane.db").toStdString();
  b->server = std::make_unique<server::Server>(options);
  if (!b->server->start()) std::abort();
  return b;
}

Bench& bench() {
  static Bench* b = startBench().release();
  return *b;
}

std::string orderPath(long long n) {
  return "/orvn/phonec_toPreOrder.do?order_code=7" + std::to_string(100000000000000LL + n) +
         "&type=0&time=&addr=%E6%9D%AD%E5%B7%9E&lat=30.281&lng=120.135&user_code=" + kUser +
         "&remark=&discount_type=0&card_code=";
}

std::string nextOrderPath() { return orderPath(bench().orderSeq.fetch_add(1)); }

const std::string kPrice = "/orvn/phonec_getOilPrice.do";
const std::string kOrders = "/orvn/phonec_queryUserOrder.do?state=-1&page=1&user_code=" + kUser;

using benchsupport::percentile;
using Load = benchsupport::Timed;

// Runs `clients` kept-alive clients, each sending `perClient` requests (until
// `*stop` when it is given) whose path `next(i)` gives, and gathers every latency.
Load run(int clients, int perClient, const std::function<std::string(int)>& next, std::atomic<bool>* stop = nullptr,
         int port = 0) {
  benchsupport::ClientRun r;
  r.clients = clients;
  r.path = next;
  r.perClient = stop ? 0 : perClient;
  r.stop = stop;
  r.readTimeoutS = 30;
  r.connectWith = kPrice;
  return benchsupport::runClients(port == 0 ? bench().server->port() : port, r);
}

void report(benchmark::State& state, const Load& load, const std::string& prefix = "") {
  state.counters[prefix + "req_per_s"] = static_cast<double>(load.latenciesMs.size()) / load.seconds;
  state.counters[prefix + "p50_ms"] = percentile(load.latenciesMs, 0.50);
  state.counters[prefix + "p99_ms"] = percentile(load.latenciesMs, 0.99);
  state.counters[prefix + "failed"] = static_cast<double>(load.failures);
  state.counters["load1"] = benchsupport::loadAverage();
}

int perClient(int clients) { return std::max(50, 4000 / clients); }

void ensureOrders() {
  static bool done = [] {
    run(1, 25, [](int) { return nextOrderPath(); });
    return true;
  }();
  (void)done;
}

void BM_PriceRead(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  for (auto _ : state) report(state, run(clients, perClient(clients), [](int) { return kPrice; }));
}

void BM_OrderList(benchmark::State& state) {
  ensureOrders();
  const int clients = static_cast<int>(state.range(0));
  for (auto _ : state) report(state, run(clients, perClient(clients), [](int) { return kOrders; }));
}

void BM_CreateOrder(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  for (auto _ : state) report(state, run(clients, std::max(25, 1000 / clients), [](int) { return nextOrderPath(); }));
}

void BM_ReadsWhileOrdering(benchmark::State& state) {
  ensureOrders();
  auto reads = [](int i) { return i % 2 ? kOrders : kPrice; };
  for (auto _ : state) {
    const Load alone = run(8, 500, reads);
    std::atomic<bool> stop{false};
    Load writes;
    std::thread writers([&] { writes = run(2, 0, [](int) { return nextOrderPath(); }, &stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Load during = run(8, 500, reads);
    stop = true;
    writers.join();
    report(state, alone, "alone_");
    report(state, during, "during_");
    state.counters["orders_per_s"] = static_cast<double>(writes.latenciesMs.size()) / writes.seconds;
    const double aloneRate = static_cast<double>(alone.latenciesMs.size()) / alone.seconds;
    const double duringRate = static_cast<double>(during.latenciesMs.size()) / during.seconds;
    state.counters["speed_ratio"] = duringRate / aloneRate;
  }
}

// A connection that sends `head` at once and then one byte of `trickle` every
// 100 ms until the server cuts it, then starts again; counts the cuts and
// their connections' lives.
struct Trickler {
  std::atomic<long long> cuts{0};
  std::atomic<long long> lifeMs{0};

  void run(int port, const std::string& head, const std::string& trickle, const std::atomic<bool>& stop) {
    while (!stop) {
      const int fd = server::test::connectTo(port);
      if (fd < 0) return;
      const auto start = Clock::now();
      bool cut = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size());
      for (size_t i = 0; !cut && !stop; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const char byte = trickle[i % trickle.size()];
        cut = ::send(fd, &byte, 1, MSG_NOSIGNAL) != 1;
      }
      if (cut) {
        ++cuts;
        lifeMs += std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      }
      ::close(fd);
    }
  }
};

void BM_SlowClients(benchmark::State& state) {
  server::Options options;
  options.connections.header = std::chrono::milliseconds(2000);
  options.connections.body = std::chrono::milliseconds(2000);
  const auto b = startBench(options);
  const int port = b->server->port();
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    Trickler headers, bodies;
    std::vector<std::thread> threads;
    for (int i = 0; i < 50; ++i) {
      threads.emplace_back([&] { headers.run(port, "GET " + kPrice + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ", "x", stop); });
      threads.emplace_back([&] {
        bodies.run(port, "POST /admin/price HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n", "x", stop);
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::atomic<bool> readsDone{false};
    std::thread timer([&] {
      std::this_thread::sleep_for(std::chrono::seconds(6));
      readsDone = true;
    });
    const Load reads = run(8, 0, [](int) { return kPrice; }, &readsDone, port);
    timer.join();
    stop = true;
    for (auto& t : threads) t.join();
    report(state, reads);
    state.counters["header_cuts"] = static_cast<double>(headers.cuts);
    state.counters["body_cuts"] = static_cast<double>(bodies.cuts);
    state.counters["header_life_s"] = headers.cuts ? headers.lifeMs / 1000.0 / static_cast<double>(headers.cuts) : 0;
    state.counters["body_life_s"] = bodies.cuts ? bodies.lifeMs / 1000.0 / static_cast<double>(bodies.cuts) : 0;
  }
}

void BM_LoginFlood(benchmark::State& state) {
  server::Options options;
  if (state.range(0) == 0) options.logins.perSecond = 0;
  const auto b = startBench(options);
  const int port = b->server->port();
  auto orderPathOf = [&b](int) { return orderPath(1000000 + b->orderSeq.fetch_add(1)); };
  const std::string login = "/orvn/phonec_login.do?login_name=" + std::string(server::DemoData::kPhone) +
                            "&pwd=" + server::DemoData::kPasswordMd5 + "&device_ver=103";
  for (auto _ : state) {
    auto measure = [&](const char* prefix) {
      std::atomic<bool> done{false};
      Load writes;
      std::thread writers([&] { writes = run(2, 0, orderPathOf, &done, port); });
      std::thread timer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        done = true;
      });
      const Load reads = run(4, 0, [](int) { return kPrice; }, &done, port);
      timer.join();
      writers.join();
      report(state, reads, std::string(prefix) + "reads_");
      report(state, writes, std::string(prefix) + "writes_");
    };
    measure("alone_");

    std::atomic<bool> stop{false};
    std::atomic<long long> answered{0}, refused{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < 16; ++i) {
      flood.emplace_back([&] {
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        client.set_read_timeout(60, 0);
        while (!stop) {
          auto res = client.Get(login);
          if (res && res->body.find("\"return_code\":1") != std::string::npos) ++answered;
          else ++refused;
        }
      });
    }
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    measure("flood_");
    stop = true;
    for (auto& t : flood) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["logins_ok_per_s"] = static_cast<double>(answered) / seconds;
    state.counters["logins_refused_per_s"] = static_cast<double>(refused) / seconds;
  }
}

}  // namespace

BENCHMARK(BM_SlowClients)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginFlood)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceRead)->Arg(1)->Arg(8)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderList)->Arg(1)->Arg(8)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateOrder)->Arg(1)->Arg(8)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadsWhileOrdering)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
