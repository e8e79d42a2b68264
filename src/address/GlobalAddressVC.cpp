/*
 * Runs the common-address list. initData loads every address of the session's user_code in one
 * request, and queryFinished replaces list_ with them. Each pull down, each delete and each answer
 * of the add or change screen calls initData again. Rows come from list_ through record, which
 * range-checks every index. A row tap either opens the change screen or, in picker mode, hands the
 * address to the delegate and pops. The swipe offers delete and change on the record the row
 * showed.
 */
#include "address/GlobalAddressVC.h"

#include "account/Session.h"
#include "address/AddAddressVC.h"
#include "address/CellAddress.h"
#include "address/ChangeAddressVC.h"
#include "address/GlobalAddressDelegate.h"
#include "common/MyUtil.h"
#include "util/NSStringQel.h"
#include "storyboards/SceneIds.h"
#include "model/AddressModel.h"
#include "model/ResultArrayModel.h"
#include "model/ResultModel.h"
#include "net/AddressDAL.h"
#include "net/ServerRequest.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/NavigationController.h"
#include "ui/overlays/AlertView.h"
#include "ui/views/Label.h"

GlobalAddressVC::GlobalAddressVC() : ui::TableViewController(ui::TableView::Style::Plain) {}
GlobalAddressVC::~GlobalAddressVC() = default;

void GlobalAddressVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
  initData();
}

void GlobalAddressVC::initView() {
  setTitle(strTitle);
  ui::TableView* table = tableView();
  // Row heights are automatic; 224 is only the estimate used before a row is measured.
  table->setEstimatedRowHeight(224.0);
  table->setRowHeight(ui::TableView::kAutomaticDimension);
  MyUtil::setExtraCellLineHidden(table);
  table->setRefreshHeader(MyUtil::makeRefreshHeader(this, [this] { initData(); }));
  table->setRefreshFooter(MyUtil::makeRefreshFooter(this, [this] { pullUp(); }));
}

void GlobalAddressVC::initData() {
  // Read again on each load and kept for the change and delete requests.
  user_code = Session::userInfoValue(QStringLiteral("user_code"));
  ServerRequest(this, AddressDAL::kQueryMyAddress(user_code))
      .overlay(view(), QStringLiteral("数据加载中，请稍候"))
      .always([this] { endHeader(); })
      .onSuccess([this](const ResultArrayModel& result) { queryFinished(result); })
      .send();
}

void GlobalAddressVC::queryFinished(const ResultArrayModel& result) {
  std::vector<std::shared_ptr<AddressModel>> records;
  for (const auto& address : result.dataAs<AddressModel>()) records.push_back(address);
  // Replaced as a whole, so a deleted address drops out on the next load.
  list_ = std::move(records);
  tableView()->reloadData();
  // All addresses come in one answer, so the footer is marked as having no more.
  if (auto* footer = tableView()->refreshFooter()) footer->endRefreshingWithNoMoreData();
}

void GlobalAddressVC::endHeader() {
  if (auto* header = tableView()->refreshHeader()) header->endRefreshing();
}

// The list never pages (the server sends every address at once): a pull past
// the end only ends the footer's refreshing, so that nothing keeps spinning.
void GlobalAddressVC::pullUp() {
  ui::RefreshFooter* footer = tableView()->refreshFooter();
  if (!footer) return;
  // list_ holds a value after the first load even if it is empty; before that the footer only
  // stops.
  if (list_) footer->endRefreshingWithNoMoreData();
  else footer->endRefreshing();
}

// --- rows ---------------------------------------------------------------------------

std::shared_ptr<AddressModel> GlobalAddressVC::record(const ui::IndexPath& indexPath) const {
  // A missing list or a row outside it yields null, which every caller checks.
  if (!list_ || indexPath.row < 0 || indexPath.row >= int(list_->size())) return nullptr;
  return (*list_)[size_t(indexPath.row)];
}

int GlobalAddressVC::numberOfRowsInSection(ui::TableView*, int) { return list_ ? int(list_->size()) : 0; }

QString GlobalAddressVC::remarkText(const QString& remark) {
  // An empty remark shows "无", so the line never ends at the colon.
  return QStringLiteral("备注：%1").arg(NSStringQel::isNullOrEmpty(remark) ? QStringLiteral("无") : remark);
}

ui::TableViewCell* GlobalAddressVC::cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  // The scene's cellAddress cell is taken as a CellAddress without a check.
  auto* cell = static_cast<CellAddress*>(table->dequeueReusableCell(QString::fromLatin1(kCellAddress), indexPath));
  if (const auto address = record(indexPath)) {
    if (cell->lblAddress) cell->lblAddress->setText(address->addr);
    if (cell->lblRemark) cell->lblRemark->setText(remarkText(address->remark));
  }
  return cell;
}

qreal GlobalAddressVC::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) {
  return ui::TableView::kAutomaticDimension;
}

void GlobalAddressVC::didSelectRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  // Deselected first, so the highlight goes even when the row has no record.
  table->deselectRow(indexPath, true);
  const auto address = record(indexPath);
  if (!address) return;
  if (showDetail) {
    openChange(address);
    return;
  }
  // The delegate is told before the pop, while this list still exists.
  if (GlobalAddressDelegate* d = delegate_.get()) d->selectAddress(address->addr, address->latitude, address->longitude);
  if (navigationController()) navigationController()->popViewController(true);
}

void GlobalAddressVC::openChange(const std::shared_ptr<AddressModel>& address) {
  storyboards::push(navigationController(), storyboards::kChangeAddressVC,
                                     [&](ChangeAddressVC* vc) {
                                       // This list is the change screen's delegate, so that
                                       // screen's answers reload the list.
                                       vc->setDelegate(this);
                                       // The change screen gets the same record object, not a
                                       // copy.
                                       vc->addressModel = address;
                                       vc->user_code = user_code;
                                     });
}

QList<ui::TableViewRowAction> GlobalAddressVC::editActionsForRowAtIndexPath(ui::TableView*,
                                                                           const ui::IndexPath& indexPath) {
  const auto address = record(indexPath);
  if (!address) return {};
  ui::TableViewRowAction remove(ui::TableViewRowAction::Style::Default, QStringLiteral("删除"),
                                [this, address](const ui::TableViewRowAction&, const ui::IndexPath&) {
                                  deleteAddress(address);
                                });
  ui::TableViewRowAction change(ui::TableViewRowAction::Style::Default, QStringLiteral("修改"),
                                [this, address](const ui::TableViewRowAction&, const ui::IndexPath&) {
                                  openChange(address);
                                });
  change.setBackgroundColor(QColor(Qt::lightGray));
  return {remove, change};
}

// No confirmation: the row goes when the server took the deletion (the list
// loads again); a refusal or a failure leaves it and says so.
void GlobalAddressVC::deleteAddress(const std::shared_ptr<AddressModel>& address) {
  // On success the whole list loads again rather than one row being removed.
  ServerRequest(this, AddressDAL::kDelAddress({.user_code = user_code, .addr_id = QString::number(address->addressId)}))
      .overlay(view(), QStringLiteral("删除中，请稍候"))
      .onSuccess([this](const ResultModel&) { initData(); })
      .send();
}

void GlobalAddressVC::BtnAdd_Click() {
  // Shows the navigation bar, animated, before the add screen is pushed.
  if (navigationController()) navigationController()->setNavigationBarHidden(false, true);
  storyboards::push(navigationController(), storyboards::kAddAddressVC,
                                  [&](AddAddressVC* vc) { vc->setDelegate(this); });
}

// --- answers of the editing screens ----------------------------------------------------

namespace {
void successAlert(const QString& message) {
  MyUtil::showDelayAlert(new ui::AlertView(QStringLiteral("提示"), message, nullptr, QString(), {QStringLiteral("确定")}));
}
}  // namespace

// Each success shows its alert and loads the data again (the header and the
// footer stay as they are).
void GlobalAddressVC::addAddressSuccess(bool success) {
  // Only true brings the alert and the reload; false does nothing.
  if (!success) return;
  successAlert(QStringLiteral("新增常用地址成功"));
  initData();
}

void GlobalAddressVC::changeAddressSuccess(bool success) {
  if (!success) return;
  successAlert(QStringLiteral("修改常用地址成功"));
  initData();
}

void GlobalAddressVC::deleteAddressSuccess(bool success) {
  if (!success) return;
  successAlert(QStringLiteral("删除常用地址成功"));
  initData();
}
