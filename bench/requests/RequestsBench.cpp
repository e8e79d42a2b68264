// Request latency of the app's HTTP client against the stand-in server, in
// process on a loopback port with a fresh database: one request at a time, as
// a screen sends them, from the call to the handler on the main thread.
//
// BM_PriceLatency: the small price reply; BM_OrderPageLatency: a page of the
// demo customer's orders (the largest reply a screen asks for often).
// Counters: p50 and p99 latency in milliseconds.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "DemoData.h"
#include "Server.h"
#include "http/HttpClient.h"

namespace {

struct Bench {
  QTemporaryDir dir;
  std::unique_ptr<server::Server> server;
  QString base;
};

Bench& bench() {
  static Bench* b = [] {
    auto* b = new Bench;
    server::Options options;
    options.dbPath = b->dir.filePath("data/orvane.db").toStdString();
    options.demo = server::Options::Demo::Full;
    b->server = std::make_unique<server::Server>(options);
    if (!b->server->start()) std::abort();
    b->base = QStringLiteral("http://127.0.0.1:%1/orvn/").arg(b->server->port());
    return b;
  }();
  return *b;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Sends one GET and runs the event loop until its handler ran; returns false
// when the reply was not accepted.
bool getOnce(const QString& url, const http::Params& params) {
  std::optional<bool> ok;
  http::HttpClient::shared().get(url, params, [&](const http::Response& r) { ok = r.accepted(); });
  while (!ok) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return *ok;
}

void measure(benchmark::State& state, const QString& endpoint, const http::Params& params) {
  const QString url = bench().base + endpoint;
  getOnce(url, params);  // warm up
  std::vector<double> latencies;
  long long failed = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    if (!getOnce(url, params)) ++failed;
    latencies.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["p50_ms"] = percentile(latencies, 0.50);
  state.counters["p99_ms"] = percentile(latencies, 0.99);
  state.counters["failed"] = static_cast<double>(failed);
}

void BM_PriceLatency(benchmark::State& state) { measure(state, "phonec_getOilPrice.do", {}); }
BENCHMARK(BM_PriceLatency)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_OrderPageLatency(benchmark::State& state) {
  measure(state, "phonec_queryUserOrder.do",
          {{"state", "-1"}, {"page", "1"}, {"user_code", QString::fromStdString(server::DemoData::kUserCode)}});
}
BENCHMARK(BM_OrderPageLatency)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
