// The stand-in server under load, in process on a loopback port with a fresh
// database. Every client keeps its connection alive, as the app does.
//
// BM_PriceRead/N and BM_OrderList/N: N clients each sending their requests
// one after the other; BM_CreateOrder/N: N clients placing new orders;
// BM_ReadsWhileOrdering: 8 clients reading (price and order list) alone, then
// again while 2 more clients create orders, and the ratio of the two speeds.
// Counters: requests per second, p50 and p99 latency in milliseconds.

#include <benchmark/benchmark.h>
#include <httplib.h>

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

#include "DemoData.h"
#include "Server.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kUser = server::DemoData::kUserCode;

struct Bench {
  QTemporaryDir dir;
  std::unique_ptr<server::Server> server;
  std::atomic<long long> orderSeq{0};
};

Bench& bench() {
  static Bench* b = [] {
    auto* b = new Bench;
    server::Options options;
    options.dbPath = b->dir.filePath("data/orvane.db").toStdString();
    b->server = std::make_unique<server::Server>(options);
    if (!b->server->start()) std::abort();
    return b;
  }();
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

struct Load {
  std::vector<double> latenciesMs;
  double seconds = 0;
  long long failures = 0;
};

// Runs `clients` kept-alive clients, each sending `perClient` requests whose
// path `next(i)` gives, and gathers every latency.
Load run(int clients, int perClient, const std::function<std::string(int)>& next, std::atomic<bool>* stop = nullptr) {
  const int port = bench().server->port();
  std::vector<std::vector<double>> lat(clients);
  std::atomic<long long> failures{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_read_timeout(30, 0);
      client.Get(kPrice);  // connect before the clock starts
      ++ready;
      while (!go.load()) std::this_thread::yield();
      lat[c].reserve(perClient);
      for (int i = 0; stop ? !stop->load() : i < perClient; ++i) {
        const std::string path = next(i);
        const auto t0 = Clock::now();
        auto res = client.Get(path);
        const auto t1 = Clock::now();
        if (!res || res->status != 200) ++failures;
        lat[c].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
    });
  }
  while (ready.load() < clients) std::this_thread::yield();
  const auto start = Clock::now();
  go = true;
  for (auto& t : threads) t.join();
  Load load;
  load.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& v : lat) load.latenciesMs.insert(load.latenciesMs.end(), v.begin(), v.end());
  load.failures = failures;
  return load;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

void report(benchmark::State& state, const Load& load, const std::string& prefix = "") {
  state.counters[prefix + "req_per_s"] = static_cast<double>(load.latenciesMs.size()) / load.seconds;
  state.counters[prefix + "p50_ms"] = percentile(load.latenciesMs, 0.50);
  state.counters[prefix + "p99_ms"] = percentile(load.latenciesMs, 0.99);
  state.counters[prefix + "failed"] = static_cast<double>(load.failures);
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

}  // namespace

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
