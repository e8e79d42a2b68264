/*
 * Shows one mall item's detail: a square, auto-scrolling picture carousel as the table header and
 * fixed text rows from kRows. As the table scrolls, the navigation bar's accent background fades
 * in between offsets kFadeStart and kFadeEnd. viewWillAppear applies the current fade and hides
 * the bar's hairline, and viewWillDisappear restores the bar's own look for the screens that
 * follow. nav_ keeps the navigation controller seen on appearing, so the bar can still be reset
 * when navigationController() no longer returns one.
 */
#include "mall/GoodsDetailVC.h"

#include <algorithm>

#include "mall/GoodsInfoCell.h"
#include "mall/GoodsPictures.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"
#include "ui/views/Metrics.h"
#include "widgets/NavigationBarColor.h"

namespace {

// Scroll offsets in points: the bar is clear up to kFadeStart and fully coloured from kFadeEnd on.
constexpr qreal kFadeStart = 50;
constexpr qreal kFadeEnd = 114;

// What the rows show: title, detail, height.
struct InfoRow {
  const char* title;
  const char* detail;
  qreal height;
};
// A row's height also sizes its detail label: the label starts 34 points down and is the height
// minus 42 tall.
constexpr InfoRow kRows[] = {
    {"Orvane 全合成机油 5W-30 4L", "1280 积分  ·  市场参考价 ¥368.00", 84},
    {"已兑换 326 件", "库存充足，兑换后 3 个工作日内随下次加油送达", 64},
    {"配送方式", "加油员随车配送，无需另付运费", 64},
    {"兑换说明", "积分一经兑换不予退还；每位用户每月限兑 2 件", 64},
    {"商品详情",
     "低温启动更顺畅，高温下保持油膜稳定，有效减少发动机磨损与积碳。适用于大多数汽油发动机乘用车，"
     "建议每 10000 公里或 12 个月更换一次。",
     120},
};

}  // namespace

GoodsDetailVC::GoodsDetailVC(QObject* parent) : ViewController(parent) {}

GoodsDetailVC::~GoodsDetailVC() = default;

void GoodsDetailVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initView();
}

void GoodsDetailVC::initView() {
  if (tableView) {
    tableView->setDelegate(this);
    tableView->setDataSource(this);
    // Scrolling drives the bar fade.
    connect(tableView, &ui::ScrollView::didScroll, this, [this] { scrollViewDidScroll(); });
  }
  imagesURLStrings = {QStringLiteral("h1.jpg"), QStringLiteral("h2.jpg"), QStringLiteral("h3.jpg"),
                      QStringLiteral("h4.jpg"), QStringLiteral("h5.jpg")};
  const qreal w = ui::metrics::kScreenWidth;
  // The carousel's frame is a square as wide as the screen.
  cycleScrollView_ = new GoodsPictures(QRectF(0, 0, w, w), imagesURLStrings);
  cycleScrollView_->setAutoScrollTimeInterval(3.0);
  cycleScrollView_->setCurrentPageDotColor(Qt::white);
  if (tableView) tableView->setTableHeaderView(cycleScrollView_);
}

int GoodsDetailVC::numberOfSectionsInTableView(ui::TableView*) { return 1; }

int GoodsDetailVC::numberOfRowsInSection(ui::TableView*, int) { return static_cast<int>(std::size(kRows)); }

qreal GoodsDetailVC::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) {
  // Out-of-range rows are clamped to the first or last entry, so the lookup never reads past
  // kRows.
  return kRows[std::clamp(indexPath.row, 0, static_cast<int>(std::size(kRows)) - 1)].height;
}

ui::TableViewCell* GoodsDetailVC::cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) {
  ui::TableViewCell* reused = tableView->dequeueReusableCell(GoodsInfoCell::kIdentifier, indexPath);
  auto* cell = qobject_cast<GoodsInfoCell*>(reused);
  // A cell of another type is returned as dequeued, unfilled.
  if (!cell) return reused;
  const InfoRow& row = kRows[std::clamp(indexPath.row, 0, static_cast<int>(std::size(kRows)) - 1)];
  // The first row is the name and price: bold figure type with an accent-coloured detail; the
  // other rows use body type and the secondary colour.
  const bool first = indexPath.row == 0;
  if (cell->lblTitle) {
    cell->lblTitle->setText(QString::fromUtf8(row.title));
    cell->lblTitle->setFont(first ? ui::Font::boldSystem(ui::type::kFigure) : ui::Font::mediumSystem(ui::type::kBody));
  }
  if (cell->lblDetail) {
    cell->lblDetail->setText(QString::fromUtf8(row.detail));
    cell->lblDetail->setTextColor(first ? ui::Colors::accent() : ui::Colors::secondaryText());
    cell->lblDetail->setFrame(QRectF(15, 34, ui::metrics::kScreenWidth - 30, row.height - 42));
  }
  return cell;
}

// Example: y 82 gives 1 - (114 - 82) / 64 = 0.5; y 50 or less gives 0, and y 114 or more gives 1
// because the min caps it.
qreal GoodsDetailVC::barAlpha(qreal y) {
  if (y <= kFadeStart) return 0;
  return std::min<qreal>(1.0, 1.0 - (kFadeEnd - y) / (kFadeEnd - kFadeStart));
}

void GoodsDetailVC::scrollViewDidScroll() {
  // Only the screen on top colours the bar.
  if (isAppearing()) applyBarFading();
}

void GoodsDetailVC::applyBarFading() {
  ui::NavigationController* nav = navigationController();
  if (!nav || !tableView) return;
  widgets::NavigationBarColor::setBackgroundColor(nav->navigationBar(), ui::Colors::accent(),
                                                  barAlpha(tableView->contentOffset().y()));
}

void GoodsDetailVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Remembered for viewWillDisappear.
  nav_ = navigationController();
  applyBarFading();
  // The hairline stays hidden while this screen is shown, whatever the fade.
  if (nav_) widgets::NavigationBarColor::setShadowImageHidden(nav_->navigationBar(), true);
}

void GoodsDetailVC::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // Back to the bar's own look, hairline included, for the screens after this one.
  ui::NavigationController* nav = nav_ ? nav_.data() : navigationController();
  if (!nav) return;
  widgets::NavigationBarColor::reset(nav->navigationBar());
  widgets::NavigationBarColor::setShadowImageHidden(nav->navigationBar(), false);
}
