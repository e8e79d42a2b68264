// Frame time while scrolling a 1,000-row table whose cells show an image and
// two labels: each frame moves the content offset and renders the table
// offscreen into an image. Reports the median and 99th percentile per frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

#include "ui/lists/TableView.h"

namespace {

constexpr int kRows = 1000;
constexpr qreal kRowHeight = 64;
constexpr qreal kStep = 9;  // points per frame: a brisk flick at 60 frames a second

ui::Image makeIcon(int i) {
  QImage img(80, 80, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor::fromHsv((i * 47) % 360, 180, 230));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0, 0, 80, 80), 16, 16);
  return ui::Image(img, 2.0);
}

class Source : public ui::TableViewDataSource {
 public:
  Source() {
    for (int i = 0; i < 8; ++i) icons.push_back(makeIcon(i));
  }
  int numberOfRowsInSection(ui::TableView*, int) override { return kRows; }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& ip) override {
    ui::TableViewCell* cell = table->dequeueReusableCell("row", ip);
    cell->imageView()->setImage(icons[ip.row % icons.size()]);
    cell->textLabel()->setText(QStringLiteral("第 %1 行 满200减10元加油优惠券").arg(ip.row));
    cell->detailTextLabel()->setText(QStringLiteral("有效期:2026-12-01 - 2027-01-%1").arg(ip.row % 28 + 1));
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
  }
  std::vector<ui::Image> icons;
};

void scrollFrames(benchmark::State& state) {
  const qreal scale = state.range(0) / 1.0;
  Source source;
  ui::TableView table;
  table.resize(375, 667);
  table.registerCellClass("row", [] { return new ui::TableViewCell(ui::TableViewCell::Style::Subtitle, "row"); });
  table.setRowHeight(kRowHeight);
  table.setDataSource(&source);
  table.show();
  table.reloadData();
  QImage frame((QSizeF(table.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(scale);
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
    table.render(&frame);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e3);
  }
  std::sort(ms.begin(), ms.end());
  auto pct = [&](double p) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(p * ms.size()))]; };
  state.counters["median_ms"] = pct(0.5);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["cells"] = static_cast<double>(table.visibleCells().size() + table.pooledCellCount());
}

// At 1 and 2 pixels per point; enough frames to scroll the list end to end.
BENCHMARK(scrollFrames)->Arg(1)->Arg(2)->Iterations(8000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
