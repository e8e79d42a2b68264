// Rating cards: building one CellLayout from a record (text with emoji and a
// topic, three pictures), and the main thread's time per frame while the
// public feed of 200 cards scrolls with its cards drawn on the thread pool.
// Both report the median and the 99th percentile.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThreadPool>

#include <algorithm>
#include <vector>

#include "views/KyrStarEvaluationView.h"
#include "rating/CellLayout.h"
#include "rating/TableViewCell.h"
#include "ui/lists/TableView.h"

namespace {

constexpr int kCards = 200;
constexpr qreal kStep = 9;  // points per frame: a brisk flick at 60 frames a second

std::shared_ptr<StatusModel> record(int i, int pictures) {
  auto s = std::make_shared<StatusModel>();
  s->type = "image";
  s->name = i % 5 == 0 ? QStringLiteral("未知") : QStringLiteral("李*%1").arg(i % 7);
  s->content = QStringLiteral("送油很及时，师傅服务态度很好，油品也放心。[微笑] 预约的时间准时到达，"
                              "加油过程规范 #送油到家# 第%1次使用了，一如既往的好[赞]")
                   .arg(i);
  s->date = QStringLiteral("06-03 12:34");
  for (int k = 0; k < pictures; ++k) s->imgs << QStringLiteral("local-%1-%2.jpg").arg(i).arg(k);
  s->global_service = 5;
  s->oils_service = 4;
  s->send_service = 5;
  return s;
}

void report(benchmark::State& state, std::vector<double> us, const char* unit) {
  std::sort(us.begin(), us.end());
  auto pct = [&](double p) { return us.empty() ? 0.0 : us[std::min(us.size() - 1, static_cast<size_t>(p * us.size()))]; };
  state.counters[std::string("median_") + unit] = pct(0.5);
  state.counters[std::string("p99_") + unit] = pct(0.99);
}

void buildCardLayout(benchmark::State& state) {
  const auto status = record(3, 3);
  CellLayout::initWithStatusModel(status, 0, {}, CellLayout::Mode::Public);  // warm the font caches
  std::vector<double> us;
  QElapsedTimer timer;
  for (auto _ : state) {
    timer.start();
    auto layout = CellLayout::initWithStatusModel(status, 0, {}, CellLayout::Mode::Public);
    benchmark::DoNotOptimize(layout);
    const double elapsed = timer.nsecsElapsed() / 1e3;
    us.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e6);
  }
  report(state, us, "us");
}
BENCHMARK(buildCardLayout)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

class Feed : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  Feed() {
    for (int i = 0; i < kCards; ++i)
      layouts.push_back(CellLayout::initWithStatusModel(record(i, i % 4), i, {}, CellLayout::Mode::Public));
  }
  int numberOfRowsInSection(ui::TableView*, int) override { return kCards; }
  qreal heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath& ip) override { return layouts[ip.row]->cellHeight; }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& ip) override {
    auto* cell = qobject_cast<TableViewCell*>(table->dequeueReusableCell(TableViewCell::kReuseIdentifier));
    if (!cell)
      cell = new TableViewCell(ui::TableViewCell::Style::Default, TableViewCell::kReuseIdentifier,
                               CellLayout::Mode::Public);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->setIndexPath(ip);
    cell->setCellLayout(layouts[ip.row]);
    const auto& s = *layouts[ip.row]->statusModel;
    cell->starView1->setActualScore(s.global_service);
    cell->starView2->setActualScore(s.oils_service);
    cell->starView3->setActualScore(s.send_service);
    return cell;
  }
  std::vector<std::shared_ptr<const CellLayout>> layouts;
};

// One frame: move the offset (cells are reused and handed new layouts, whose
// drawing starts on the pool), take in the drawings that finished, paint.
void scrollFeed(benchmark::State& state) {
  Feed feed;
  ui::TableView table;
  table.resize(375, 603);
  table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
  table.setDataSource(&feed);
  table.setDelegate(&feed);
  table.show();
  table.reloadData();
  QImage frame(table.size(), QImage::Format_ARGB32_Premultiplied);
  const qreal maxY = table.maxContentOffset().y();

  std::vector<double> ms;
  qreal y = 0, dir = 1;
  QElapsedTimer timer;
  for (auto _ : state) {
    timer.start();
    y += dir * kStep;
    if (y >= maxY || y <= 0) {
      dir = -dir;
      y = std::clamp<qreal>(y, 0, maxY);
    }
    table.setContentOffset({0, y});
    QCoreApplication::processEvents();
    table.render(&frame);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e3);
  }
  QThreadPool::globalInstance()->waitForDone();
  report(state, ms, "ms");
}
BENCHMARK(scrollFeed)->Iterations(4000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Caches and settings of a home of its own (the feed's pictures are cached on disk).
  QTemporaryDir home(QDir::tempPath() + "/orvane-bench-XXXXXX");
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
  QApplication app(argc, argv);
  QApplication::setApplicationName("orvane");
  QApplication::setOrganizationName("orvane");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
