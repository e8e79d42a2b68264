// Paged lists of a large database, over HTTP, one kept-alive client asking for
// the same page again and again.
//
// BM_InProgressPage/N: page 1 of the in-progress orders of a customer with N
// finished orders (delivered, rated and cancelled in turn) and 10 open ones
// spread evenly among them; N=100 is the reference.
// BM_FeedPage/100000: page 1,000 of a feed of 100,000 ratings (notes of
// various lengths);
// BM_FeedFirstPage/100000: page 1 of the same feed, its reference.
// Counters: requests per second, p50 and p99 latency in milliseconds, failed
// requests and the machine's 1-minute load average.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../support/ServerLoad.h"
#include "DemoData.h"
#include "Server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kOpenOrders = 10;
constexpr int kFeedRatings = 100000;
constexpr int kWarmUp = 20;
constexpr int kRequests = 400;

// The customers whose order lists are measured, by their number of finished orders.
struct Customer {
  const char* code;
  int finished;
};
constexpr Customer kCustomers[] = {{"U1002", 100}, {"U1003", 100000}};

void execOrDie(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    fprintf(stderr, "cannot fill the bench database: %s\n", error ? error : "?");
    std::abort();
  }
}

// Orders of one customer: `finished` closed ones and kOpenOrders open ones, the
// open ones evenly among them (states 0, 1, 2 in turn), all with the same
// creation time.
std::string ordersSql(const Customer& c) {
  const int total = c.finished + kOpenOrders;
  const int every = total / kOpenOrders;
  const std::string n = std::to_string(total), step = std::to_string(every);
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
         ") INSERT INTO orders (code, user_code, order_type, order_time, addr, latitude, longitude, remark, state, "
         "oil_price, oil_liter, order_total, cash_total, driver_code, driver_name, driver_phone, car_num, "
         "default_name, default_phone, create_time) "
         "SELECT 'B' || i, '" + std::string(c.code) + "', 0, '2026-01-01 08:00:00', '杭州市西湖区文三路1号', "
         "'30.281000', '120.135000', '', CASE WHEN i % " + step + " = 0 THEN (i / " + step + ") % 3 "
         "ELSE 3 + (i % 3) + (i % 3 = 2) END, 6.5, 20, 13000, 13000, 'D001', '张师傅', '13900000001', "
         "'浙A12345', '客服专员', '4008123456', '2026-01-01 08:00:00' FROM n";
}

// Ratings of the three demo customers with notes of 10 to 309 characters
// (a rating's notes may hold up to 500), a picture on every fourth.
std::string ratingsSql() {
  const std::string words = "送油很准时，师傅很专业，加油过程规范，车辆停放也很整齐，下次还会再来。";
  std::string text;
  while (text.size() < 320 * 3) text += words;
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kFeedRatings) +
         ") INSERT INTO ratings (order_code, user_code, driver_code, send_service, oils_service, global_service, "
         "notes, pic_name1, create_time) "
         "SELECT 'R' || i, 'U100' || (1 + i % 3), 'D001', 5, 4, 5, substr('" + text + "', 1, 10 + (i * 37) % 300), "
         "CASE WHEN i % 4 = 0 THEN 'rating_1.jpg' ELSE '' END, '2026-01-01 08:00:00.0' FROM n";
}

struct ListServer {
  QTemporaryDir dir;
  std::unique_ptr<server::Server> server;
};

// A server over a database made once: the demo data, then the orders and
// ratings above written straight into it.
ListServer& listServer() {
  static ListServer* s = [] {
    auto* b = new ListServer;
    server::Options options;
    options.dbPath = b->dir.filePath("data/orvane.db").toStdString();
    {
      server::Server first(options);
      if (!first.start()) std::abort();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(options.dbPath.c_str(), &db) != SQLITE_OK) std::abort();
    execOrDie(db, "BEGIN");
    for (const Customer& c : kCustomers) execOrDie(db, ordersSql(c));
    execOrDie(db, ratingsSql());
    execOrDie(db, "COMMIT");
    sqlite3_close(db);
    b->server = std::make_unique<server::Server>(options);
    if (!b->server->start()) std::abort();
    return b;
  }();
  return *s;
}

using benchsupport::percentile;

// Asks for `path` kWarmUp times, then kRequests times measured, and reports.
// A reply counts as failed unless it holds `expectedRows` rows (each has the
// field `rowKey` once): a page of another length would measure other work.
void measure(benchmark::State& state, const std::string& path, const std::string& rowKey, int expectedRows) {
  httplib::Client client("127.0.0.1", listServer().server->port());
  client.set_keep_alive(true);
  client.set_read_timeout(30, 0);
  long long failures = 0;
  auto ask = [&] {
    auto res = client.Get(path);
    if (!res || res->status != 200 || res->body.find("\"return_code\":1") == std::string::npos) return false;
    const std::string key = "\"" + rowKey + "\":";
    int seen = 0;
    for (size_t at = res->body.find(key); at != std::string::npos; at = res->body.find(key, at + 1)) ++seen;
    return seen == expectedRows;
  };
  for (int i = 0; i < kWarmUp; ++i) ask();
  std::vector<double> latencies;
  latencies.reserve(kRequests);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < kRequests; ++i) {
      const auto t0 = Clock::now();
      if (!ask()) ++failures;
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["req_per_s"] = static_cast<double>(latencies.size()) / seconds;
  state.counters["p50_ms"] = percentile(latencies, 0.50);
  state.counters["p99_ms"] = percentile(latencies, 0.99);
  state.counters["failed"] = static_cast<double>(failures);
  state.counters["load1"] = benchsupport::loadAverage();
}

void BM_InProgressPage(benchmark::State& state) {
  const auto* customer = std::find_if(std::begin(kCustomers), std::end(kCustomers),
                                      [&](const Customer& c) { return c.finished == state.range(0); });
  if (customer == std::end(kCustomers)) std::abort();
  measure(state, std::string("/orvn/phonec_queryUserOrder.do?state=-1&page=1&user_code=") + customer->code, "code",
          kOpenOrders);
}

void BM_FeedPage(benchmark::State& state) {
  measure(state, "/orvn/phonec_queryAllOrderAppraise.do?page=1000", "create_time", 10);
}

void BM_FeedFirstPage(benchmark::State& state) {
  measure(state, "/orvn/phonec_queryAllOrderAppraise.do?page=1", "create_time", 10);
}

}  // namespace

BENCHMARK(BM_InProgressPage)->Arg(100)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedFirstPage)->Arg(kFeedRatings)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedPage)->Arg(kFeedRatings)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
