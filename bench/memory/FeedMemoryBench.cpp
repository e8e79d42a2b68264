// Private dirty memory of the app after it loaded and scrolled the public
// feed to its end: 1,000 ratings with 1-3 distinct 640x480 photos each, served
// here. The app scrolls itself a screen at a time, each step until every card
// on screen shows its pictures (ORVANE_FEED_TOUR, see src/app/FeedTour.h), and
// prints the Private_Dirty and Rss of /proc/self/smaps_rollup at the end.
// Beside it, in the same run, the bare Qt Widgets program (bench_bare_widgets)
// after its first frame, read the same way from outside. Both run offscreen.
// Target: feed1000_dirty_MB <= 60. ORVANE_BENCH_APP measures another build.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QThread>

#include <httplib.h>

#include <cmath>
#include <cstdio>
#include <thread>

#include "../support/Launch.h"
#include "app/MemoryTour.h"

namespace {

constexpr int kRatings = 1000;
constexpr int kPageSize = 10;
constexpr int kTourTimeoutMs = 900000;

// A 640x480 photo of its own for every name: soft colour fields with grain,
// about the size a phone's JPEG of that size has. No channel reaches the grey
// the cards show under a picture still loading.
QByteArray photo(const std::string& name) {
  const uint seed = static_cast<uint>(std::hash<std::string>{}(name));
  QImage image(640, 480, QImage::Format_RGB32);
  uint noise = seed | 1;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int grain = static_cast<int>((noise >> 24) % 24);
      const int r = static_cast<int>((seed % 97) + 60 * (1 + std::sin((x + seed % 200) / 70.0)) + grain) % 200;
      const int g = static_cast<int>(((seed >> 8) % 97) + 50 * (1 + std::cos((y + x / 3) / 50.0)) + grain) % 200;
      const int b = static_cast<int>(((seed >> 16) % 97) + 40 * (1 + std::sin((x - y) / 90.0)) + grain) % 200;
      line[x] = qRgb(r, g, b);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 80);
  return bytes;
}

QJsonObject rating(int i) {
  QJsonObject r{
      {"person_name", QStringLiteral("李明%1").arg(i % 7)},
      {"notes", QStringLiteral("送油很及时，师傅服务态度很好，油品也放心。[微笑] 预约的时间准时到达，"
                               "加油过程规范 #送油到家# 第%1次使用了，一如既往的好[赞]")
                    .arg(i)},
      {"create_time", "2026-06-03 12:34:56.0"},
      {"cover", ""},
      {"global_service", 5},
      {"oils_service", 4},
      {"send_service", 5},
  };
  const char* fields[] = {"pic_name1", "pic_name2", "pic_name3"};
  for (int k = 0; k <= i % 3; ++k) r.insert(fields[k], QStringLiteral("r%1_%2.jpg").arg(i).arg(k));
  return r;
}

QByteArray page(int number) {
  QJsonArray data;
  for (int i = (number - 1) * kPageSize; i < std::min(kRatings, number * kPageSize); ++i) data.append(rating(i));
  const QJsonObject reply{{"return_code", 1}, {"return_info", "查询成功"}, {"return_data", data}};
  return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

struct Figures {
  double dirtyMB = 0;
  double rssMB = 0;
  int rows = 0;
};

// The bare program shown offscreen, read from outside once its memory held
// still for half a second (its first frame is long painted by then).
bool measureBare(Figures& out) {
  QTemporaryDir home;
  QDir().mkpath(home.path() + "/run");
  QProcess process;
  process.setProcessEnvironment(benchsupport::launchEnvironment(home, {}));
  process.start(benchsupport::barePath(), {});
  if (!process.waitForStarted(10000)) return false;
  const qint64 pid = process.processId();
  long last = -1, held = 0;
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + 20000;
  while (QDateTime::currentMSecsSinceEpoch() < until && held < 5) {
    QThread::msleep(100);
    const long dirty = MemoryTour::smapsRollupKb("Private_Dirty", pid);
    held = dirty > 0 && dirty == last ? held + 1 : 0;
    last = dirty;
  }
  out.dirtyMB = MemoryTour::smapsRollupKb("Private_Dirty", pid) / 1024.0;
  out.rssMB = MemoryTour::smapsRollupKb("Rss", pid) / 1024.0;
  process.kill();
  process.waitForFinished(5000);
  return held >= 5;
}

bool measureFeed(const QString& base, Figures& out) {
  QTemporaryDir home;
  QDir().mkpath(home.path() + "/run");
  QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment env = benchsupport::launchEnvironment(home, {});
  env.insert("ORVANE_FEED_TOUR", base);
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(benchsupport::appPath(), {});
  if (!process.waitForFinished(kTourTimeoutMs) || process.exitCode() != 0) {
    std::fprintf(stderr, "feed tour failed:\n%s\n", process.readAllStandardError().constData());
    return false;
  }
  QMap<QByteArray, double> values;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() == 3 && parts[0] == "feed") values.insert(parts[1], parts[2].toDouble());
  }
  out.rows = static_cast<int>(values.value("rows"));
  out.dirtyMB = values.value("dirty") / 1024.0;
  out.rssMB = values.value("rss") / 1024.0;
  return out.dirtyMB > 0;
}

void BM_FeedMemory(benchmark::State& state) {
  httplib::Server server;
  server.Get("/orvn/phonec_queryAllOrderAppraise.do", [](const httplib::Request& req, httplib::Response& res) {
    const int number = std::max(1, std::atoi(req.get_param_value("page").c_str()));
    res.set_content(page(number).toStdString(), "application/json;charset=UTF-8");
  });
  server.Get(R"(/orvn/img_small/([\w.]+))", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(photo(req.matches[1]).toStdString(), "image/jpeg");
  });
  server.set_keep_alive_max_count(1);
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  const QString base = QStringLiteral("http://127.0.0.1:%1/orvn/").arg(port);
  Figures bare, feed;
  bool ok = false;
  for (auto _ : state) ok = measureBare(bare) && measureFeed(base, feed);
  server.stop();
  thread.join();
  if (!ok) return state.SkipWithError("a program did not finish its run");
  state.counters["feed1000_dirty_MB"] = feed.dirtyMB;
  state.counters["feed1000_rss_MB"] = feed.rssMB;
  state.counters["bare_dirty_MB"] = bare.dirtyMB;
  state.counters["bare_rss_MB"] = bare.rssMB;
  std::printf("\nPublic feed of %d ratings scrolled to its end (offscreen): private dirty %.1f MB, RSS %.1f MB\n"
              "  bare Qt Widgets program after its first frame:            private dirty %.1f MB, RSS %.1f MB\n"
              "  target: feed1000_dirty_MB <= 60: %s\n",
              feed.rows, feed.dirtyMB, feed.rssMB, bare.dirtyMB, bare.rssMB, feed.dirtyMB <= 60 ? "met" : "NOT met");
  if (feed.rows != kRatings) state.SkipWithError("the feed did not show every rating");
}
BENCHMARK(BM_FeedMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
