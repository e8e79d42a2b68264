#include "rewards/GlobalCouponVC.h"

#include "account/Session.h"
#include "common/MyUtil.h"
#include "model/CouponModel.h"
#include "model/ResultArrayModel.h"
#include "net/CouponDAL.h"
#include "order/CellCoupon.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Metrics.h"

GlobalCouponVC::GlobalCouponVC(QObject* parent) : ui::ViewController(parent) {}
GlobalCouponVC::~GlobalCouponVC() = default;

const QStringList& GlobalCouponVC::tabTitles() {
  static const QStringList titles{QStringLiteral("未使用"), QStringLiteral("已使用"), QStringLiteral("已过期")};
  return titles;
}

int GlobalCouponVC::stateForIndex(int index) {
  if (index == 0) return 0;
  if (index == 1) return 1;
  return 3;
}

void GlobalCouponVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initView();
  initData();
}

void GlobalCouponVC::initView() {
  setTitle(strTitle);
  if (tableView) {
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    MyUtil::setExtraCellLineHidden(tableView);
  }
  // The strip sits right under the navigation bar, where the view begins.
  segment_ = new SegmentTapView(QRectF(0, 0, ui::metrics::kScreenWidth, kSegmentHeight), tabTitles(), kSegmentFont,
                                view());
  segment_->setDelegate(this);
  segment_->show();
  if (tableView) {
    tableView->setRefreshHeader(MyUtil::makeRefreshHeader(this, [this] { loadData(); }));
    tableView->setRefreshFooter(MyUtil::makeRefreshFooter(this, [this] { pullUp(); }));
  }
}

void GlobalCouponVC::initData() {
  nowIndex_ = 0;
  state_ = 0;
  loadData();
}

void GlobalCouponVC::selectedIndex(int index) {
  if (index == nowIndex_) return;
  nowIndex_ = index;
  state_ = stateForIndex(index);
  loadData();
}

void GlobalCouponVC::loadData() {
  user_code = Session::userInfoValue(QStringLiteral("user_code"));
  // Only the answer to this request counts: the usable-coupon request of the
  // order form and of the picker answers under the same name.
  ServerRequest(this, CouponDAL::kQueryMyCoupon({.user_code = user_code, .state = QString::number(state_)}))
      .overlay(view(), QStringLiteral("数据加载中，请稍候"))
      .onFinished([this](const ResultArrayModel& result) { queryMyCouponFinished(result); })
      .onFailed([this] { queryMyCouponFailed(); })
      .replacing(pending_)
      .send();
}

void GlobalCouponVC::pullUp() {
  // The whole list comes in one answer: the footer only ends its spinner,
  // showing "no more" once a list has come.
  ui::RefreshFooter* footer = tableView ? tableView->refreshFooter() : nullptr;
  if (!footer) return;
  if (shownIndex_ >= 0) footer->endRefreshingWithNoMoreData();
  else footer->endRefreshing();
}

void GlobalCouponVC::endHeader() {
  if (tableView && tableView->refreshHeader()) tableView->refreshHeader()->endRefreshing();
}

void GlobalCouponVC::queryMyCouponFinished(const ResultArrayModel& result) {
  endHeader();
  if (result.return_code != 0) {
    list_ = result.dataAs<CouponModel>();
    shownIndex_ = nowIndex_;
    if (tableView) {
      tableView->reloadData();
      if (tableView->refreshFooter()) tableView->refreshFooter()->endRefreshingWithNoMoreData();
    }
    return;
  }
  keepShownTab();
  MyUtil::showHud(view(), result.return_info);
}

void GlobalCouponVC::queryMyCouponFailed() {
  endHeader();
  keepShownTab();
}

// After a refused or failed tab change the strip goes back to the tab whose
// rows are shown, so rows never stand under another tab's title; before any
// answer there are no rows to mismatch, and the strip keeps the tapped tab.
void GlobalCouponVC::keepShownTab() {
  if (shownIndex_ < 0 || shownIndex_ == nowIndex_) return;
  nowIndex_ = shownIndex_;
  state_ = stateForIndex(nowIndex_);
  if (segment_) segment_->selectIndex(nowIndex_ + 1);
}

int GlobalCouponVC::numberOfRowsInSection(ui::TableView*, int) { return static_cast<int>(list_.size()); }

ui::TableViewCell* GlobalCouponVC::cellForRowAtIndexPath(ui::TableView* tableView,
                                                         const ui::IndexPath& indexPath) {
  auto* cell = qobject_cast<CellCoupon*>(tableView->dequeueReusableCell(CellCoupon::kReuseIdentifier, indexPath));
  if (cell && indexPath.row >= 0 && indexPath.row < list_.size()) cell->fill(*list_.at(indexPath.row), showDetail);
  return cell ? static_cast<ui::TableViewCell*>(cell) : tableView->dequeueReusableCell(QString(), indexPath);
}

qreal GlobalCouponVC::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) { return CellCoupon::kHeight; }

void GlobalCouponVC::didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) {
  if (showDetail && indexPath.row >= 0 && indexPath.row < list_.size()) {
    const std::shared_ptr<CouponModel> coupon = list_.at(indexPath.row);
    if (GlobalCouponDelegate* delegate = delegate_.get()) delegate->selectCoupon(coupon->title, coupon->code);
    tableView->deselectRow(indexPath, true);
    if (ui::NavigationController* nav = navigationController(); nav && nav->topViewController() == this)
      nav->popViewController(true);
    return;
  }
  tableView->deselectRow(indexPath, true);
}
