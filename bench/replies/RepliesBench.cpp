// Handling one page of the order list: the JSON reply of ten orders turned
// into a ResultArrayModel of OrderModel on the main thread. Reports the time
// per page and the heap allocations per page.
//
// BM_OrderPageAsReceived: everything the app does with a received reply
// before it posts the record: HttpClient's acceptance with its one JsonTree
// read of the body, then DALRequest's handling (the "JSON: ..." log line
// written from the tree, and the records built from it). Only writing the
// line to the console and posting the notification are left out.
// BM_OrderPageTree: the read and the fill alone; BM_OrderPageLogLine: the
// log line alone; BM_OrderPageTreeOnly: the read alone;
// BM_OrderPageJsonOnly: QJsonDocument's read of the same page, for scale
// (the app no longer reads replies with it).

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <any>

#include <atomic>
#include <cstdlib>

#include "http/HttpClient.h"
#include "http/JsonTree.h"
#include "model/OrderModel.h"
#include "model/ResultArrayModel.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"

// Every heap allocation of the process is counted: C++ new and the C
// allocator that Qt's containers use directly.
namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
}

namespace {

QByteArray orderPage() {
  QByteArray body = R"({"return_code":1,"return_info":"查询成功","return_data":[)";
  for (int i = 0; i < 10; ++i) {
    if (i) body += ',';
    body += QStringLiteral(
                R"({"code":"61765432100%1","cash_total":"12345","remark":"麻烦快一点，谢谢","state":%2,"bean_total":0,)"
                R"("addr":"上海市浦东新区世纪大道%1号","order_time":"2026-12-14 09:30:00","longitude":"121.470000",)"
                R"("latitude":"31.230000","card_total":500,"order_total":12845,"oil_liter":"20.5","oil_price":6.95,)"
                R"("driver_code":"D00%1","driver_name":"张师傅","car_num":"沪A1234%1","driver_phone":"1390000000%1",)"
                R"("taking_time":"2026-12-14 09:31:00","oil_time":"2026-12-14 10:00:00","trade_type":"OFFLINE",)"
                R"("default_name":"客服","default_phone":"4008123456","pay_time":"2026-12-14 10:10:00","order_type":1,)"
                R"("discount_type":"1","close_identity":0,"close_time":null})")
                .arg(i)
                .arg(i % 7)
                .toUtf8();
  }
  body += "]}";
  return body;
}

// The same page read with JsonTree and filled from it.
std::shared_ptr<ResultArrayModel> parsePageTree(const QByteArray& body) {
  const http::JsonTree tree(body);
  return ReplyParser::list<OrderModel>(tree.root(),
                                       [](OrderModel& r, const http::JsonTree::Value& o) { RecordReader::fill(r, o); });
}

void BM_OrderPageTree(benchmark::State& state) {
  const QByteArray body = orderPage();
  if (parsePageTree(body)->dataAs<OrderModel>().size() != 10) {
    state.SkipWithError("the page did not parse into ten orders");
    return;
  }
  const long long before = gAllocations.load();
  for (auto _ : state) {
    auto page = parsePageTree(body);
    benchmark::DoNotOptimize(page);
  }
  state.counters["allocs/page"] =
      benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
  state.counters["bytes/page"] = double(body.size());
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_OrderPageTree)->Unit(benchmark::kMicrosecond);

// The order list's record builder, as OrderDAL gives it to DALRequest.
std::any queryOrderResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<OrderModel>(reply,
                                       [](OrderModel& r, const http::JsonTree::Value& o) { RecordReader::fill(r, o); });
}

// One received reply, as the app handles it.
DALRequest::Outcome receive(const QByteArray& body, const DALRequest::Build& build) {
  const http::Response response = http::HttpClient::judge(200, "application/json;charset=UTF-8", body);
  return DALRequest::handle(response, build, false);
}

void BM_OrderPageAsReceived(benchmark::State& state) {
  const QByteArray body = orderPage();
  const DALRequest::Build build = queryOrderResult;
  {
    const DALRequest::Outcome check = receive(body, build);
    const auto* page = std::any_cast<std::shared_ptr<ResultArrayModel>>(&check.record);
    if (!check.finished || page == nullptr || (*page)->dataAs<OrderModel>().size() != 10 ||
        !check.logLine.startsWith(QStringLiteral("JSON: {\"return_code\":1,"))) {
      state.SkipWithError("the reply was not handled into ten orders and a log line");
      return;
    }
  }
  const long long before = gAllocations.load();
  for (auto _ : state) {
    auto outcome = receive(body, build);
    benchmark::DoNotOptimize(outcome);
  }
  state.counters["allocs/page"] =
      benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
  state.counters["bytes/page"] = double(body.size());
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_OrderPageAsReceived)->Unit(benchmark::kMicrosecond);

// The reply's log line alone, written from a tree already read.
void BM_OrderPageLogLine(benchmark::State& state) {
  const QByteArray body = orderPage();
  const http::JsonTree tree(body);
  const long long before = gAllocations.load();
  for (auto _ : state) {
    QString line = DALRequest::loggedReply(tree.root());
    benchmark::DoNotOptimize(line);
  }
  state.counters["allocs/page"] =
      benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_OrderPageLogLine)->Unit(benchmark::kMicrosecond);

// Decoding the page's bytes to a QString alone: the floor of any log line.
void BM_OrderPageDecodeOnly(benchmark::State& state) {
  const QByteArray body = orderPage();
  for (auto _ : state) {
    QString text = QString::fromUtf8(body);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_OrderPageDecodeOnly)->Unit(benchmark::kMicrosecond);

// JsonTree reading alone.
void BM_OrderPageTreeOnly(benchmark::State& state) {
  const QByteArray body = orderPage();
  const long long before = gAllocations.load();
  for (auto _ : state) {
    http::JsonTree tree(body);
    benchmark::DoNotOptimize(tree);
  }
  state.counters["allocs/page"] =
      benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_OrderPageTreeOnly)->Unit(benchmark::kMicrosecond);

// QJsonDocument's reading of the page, for scale.
void BM_OrderPageJsonOnly(benchmark::State& state) {
  const QByteArray body = orderPage();
  const long long before = gAllocations.load();
  for (auto _ : state) {
    auto reply = QJsonDocument::fromJson(body).object();
    benchmark::DoNotOptimize(reply);
  }
  state.counters["allocs/page"] =
      benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_OrderPageJsonOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
