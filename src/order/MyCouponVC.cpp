/*
 * Loads the customer's usable coupons in one request and shows them as CellCoupon rows.
 * viewDidLoad sets the title and the pull controls, then asks; each pull-down asks again,
 * replacing any request still pending, and the answer replaces the whole list and marks it loaded.
 * In picking mode a tapped row goes to the delegate and the picker pops itself when on top;
 * otherwise a tap only deselects.
 */
#include "order/MyCouponVC.h"

#include "account/Session.h"
#include "common/MyUtil.h"
#include "model/CouponModel.h"
#include "model/ResultArrayModel.h"
#include "net/CouponDAL.h"
#include "order/CellCoupon.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/navigation/NavigationController.h"

MyCouponVC::MyCouponVC() : ui::TableViewController(ui::TableView::Style::Plain) {}
MyCouponVC::~MyCouponVC() = default;

void MyCouponVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
  initData();
}

void MyCouponVC::initView() {
  setTitle(strTitle);
  ui::TableView* table = tableView();
  MyUtil::setExtraCellLineHidden(table);
  table->setRefreshHeader(MyUtil::makeRefreshHeader(this, [this] { loadData(); }));
  table->setRefreshFooter(MyUtil::makeRefreshFooter(this, [this] { pullUp(); }));
}

void MyCouponVC::initData() { loadData(); }

void MyCouponVC::loadData() {
  // Read again on each load, so a pull-down asks for whoever the session holds at that moment.
  user_code = Session::userInfoValue(QStringLiteral("user_code"));
  // Only the answer to this request counts: the order form's own coupon
  // check answers under the same name.
  ServerRequest(this, CouponDAL::kQueryMyUsefulCoupon(user_code))
      .overlay(view(), QStringLiteral("数据加载中，请稍候"))
      .always([this] { endHeader(); })
      .onSuccess([this](const ResultArrayModel& result) { queryMyCouponFinished(result); })
      .replacing(pending_)
      .send();
}

void MyCouponVC::pullUp() {
  // The whole list comes in one answer: the footer only ends its spinner,
  // showing "no more" once a list has come.
  ui::RefreshFooter* footer = tableView()->refreshFooter();
  if (!footer) return;
  // Before any list has come the footer only stops spinning, so a later pull-up can still show
  // no-more.
  if (loaded_) footer->endRefreshingWithNoMoreData();
  else footer->endRefreshing();
}

void MyCouponVC::endHeader() {
  if (ui::RefreshHeader* header = tableView()->refreshHeader()) header->endRefreshing();
}

void MyCouponVC::queryMyCouponFinished(const ResultArrayModel& result) {
  list_ = result.dataAs<CouponModel>();
  loaded_ = true;
  tableView()->reloadData();
  // Set to no-more here as well, since a load never has a next page.
  if (ui::RefreshFooter* footer = tableView()->refreshFooter()) footer->endRefreshingWithNoMoreData();
}

int MyCouponVC::numberOfSectionsInTableView(ui::TableView*) { return 1; }

int MyCouponVC::numberOfRowsInSection(ui::TableView*, int) { return static_cast<int>(list_.size()); }

ui::TableViewCell* MyCouponVC::cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) {
  auto* cell = qobject_cast<CellCoupon*>(tableView->dequeueReusableCell(CellCoupon::kReuseIdentifier, indexPath));
  // A row past the list's end, or a dequeued cell that is not a CellCoupon, is left unfilled; the
  // latter is replaced by a cell dequeued under the empty identifier.
  if (cell && indexPath.row >= 0 && indexPath.row < list_.size()) cell->fill(*list_.at(indexPath.row), showDetail);
  return cell ? static_cast<ui::TableViewCell*>(cell) : tableView->dequeueReusableCell(QString(), indexPath);
}

qreal MyCouponVC::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) { return CellCoupon::kHeight; }

void MyCouponVC::didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) {
  if (showDetail && indexPath.row >= 0 && indexPath.row < list_.size()) {
    const std::shared_ptr<CouponModel> coupon = list_.at(indexPath.row);
    if (MyCouponDelegate* delegate = delegate_.get()) delegate->selectCoupon(coupon->title, coupon->code);
    tableView->deselectRow(indexPath, true);
    // Pops only when this screen is on top, so a picker already covered does not pop another
    // screen.
    if (ui::NavigationController* nav = navigationController(); nav && nav->topViewController() == this)
      nav->popViewController(true);
    return;
  }
  tableView->deselectRow(indexPath, true);
}
