#pragma once
// What the server benchmarks share: kept-alive clients sending requests one
// after the other and timing each, the percentiles of what they timed, and
// the machine's load that every figure is reported beside.

#include <httplib.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace benchsupport {

// The machine's 1-minute load average, -1 when unknown.
inline double loadAverage() {
  QFile file("/proc/loadavg");
  if (!file.open(QIODevice::ReadOnly)) return -1;
  return file.readAll().split(' ').value(0).toDouble();
}

// The value below which the fraction `p` of `values` lie (p = 1: the largest); 0 when empty.
inline double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// What a run of kept-alive clients sends: each client's i-th request is a GET
// of `path(i)`; each sends `perClient` requests, or when that is 0 until
// `duration` has passed since the start, or when that is 0 too until `*stop`.
struct ClientRun {
  int clients = 1;
  std::function<std::string(int i)> path;
  int perClient = 0;
  std::chrono::milliseconds duration{0};
  const std::atomic<bool>* stop = nullptr;
  int readTimeoutS = 60;
  // Sent once by each client before the start, so that its connection is
  // made outside the timed requests; none when empty.
  std::string connectWith;
};

struct Timed {
  std::vector<double> latenciesMs;  // every request's, in milliseconds
  double seconds = 0;               // from the start until the last client was done
  long long failures = 0;           // requests that got no answer or one other than 200
};

// Runs `run` against the server on 127.0.0.1:`port`: all clients start together.
inline Timed runClients(int port, const ClientRun& run) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::vector<double>> lat(static_cast<size_t>(run.clients));
  std::atomic<long long> failures{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  Clock::time_point start;
  std::vector<std::thread> threads;
  for (int c = 0; c < run.clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_read_timeout(run.readTimeoutS, 0);
      if (!run.connectWith.empty()) client.Get(run.connectWith);
      ++ready;
      while (!go.load()) std::this_thread::yield();
      const Clock::time_point until = start + run.duration;
      auto more = [&](int i) {
        if (run.perClient > 0) return i < run.perClient;
        if (run.duration.count() > 0) return Clock::now() < until;
        return !run.stop->load();
      };
      if (run.perClient > 0) lat[c].reserve(static_cast<size_t>(run.perClient));
      for (int i = 0; more(i); ++i) {
        const std::string path = run.path(i);
        const auto t0 = Clock::now();
        auto res = client.Get(path);
        lat[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!res || res->status != 200) ++failures;
      }
    });
  }
  while (ready.load() < run.clients) std::this_thread::yield();
  start = Clock::now();
  go = true;
  for (auto& t : threads) t.join();
  Timed timed;
  timed.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& v : lat) timed.latenciesMs.insert(timed.latenciesMs.end(), v.begin(), v.end());
  timed.failures = failures;
  return timed;
}

}  // namespace benchsupport
