/*
 * Shows the customer's cancelled orders page by page as Cell_Cancel cards. viewDidLoad sets
 * self-sizing rows and the pull controls, reads the user code and name from the session and loads
 * page 1; pullDown and pullUp ask the PagedList which page to load, and each answer or failure
 * goes back to the PagedList, which merges rows into list_ and settles the page counter. A card's
 * call button takes the driver's or contact's number and asks to confirm before dialling; its map
 * button pushes a map screen.
 */
#include "common/PhoneCall.h"
#include "order/OrderCancelVC.h"

#include <algorithm>

#include "account/Session.h"
#include "common/MyUtil.h"
#include "util/NSStringQel.h"
#include "model/OrderModel.h"
#include "model/ResultArrayModel.h"
#include "net/OrderDAL.h"
#include "order/Cell_Cancel.h"
#include "order/OrderFormat.h"
#include "order/OrderScreenLinks.h"
#include "order/OrdersVC.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Image.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"

OrderCancelVC::OrderCancelVC() : TableViewController(ui::TableView::Style::Plain) {}

OrderCancelVC::~OrderCancelVC() = default;

void OrderCancelVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
  initData();
}

void OrderCancelVC::initView() {
  tableView()->setEstimatedRowHeight(kEstimatedRowHeight);
  tableView()->setRowHeight(ui::TableView::kAutomaticDimension);
  tableView()->setRefreshHeader(MyUtil::makeRefreshHeader(this, [this] { pullDown(); }));
  tableView()->setRefreshFooter(MyUtil::makeRefreshFooter(this, [this] { pullUp(); }));
  pages_.setTableView(tableView());
}

void OrderCancelVC::initData() {
  currentPage_ = 1;
  user_code_ = Session::userInfoValue(QStringLiteral("user_code"));
  person_name_ = Session::userInfoValue(QStringLiteral("person_name"));
  loadData();
}

void OrderCancelVC::viewDidAppear(bool animated) {
  TableViewController::viewDidAppear(animated);
  // Nothing to show without a customer: back to the list (which asks to log in).
  if (NSStringQel::isNullOrEmpty(user_code_) && navigationController() &&
      navigationController()->topViewController() == this)
    navigationController()->popViewController(true);
}

void OrderCancelVC::pullDown() {
  // The page is chosen by pages_, which knows which pages list_ holds.
  currentPage_ = pages_.pageToLoad(false);
  loadData();
}

void OrderCancelVC::pullUp() {
  currentPage_ = pages_.pageToLoad(true);
  loadData();
}

void OrderCancelVC::loadData() {
  if (NSStringQel::isNullOrEmpty(user_code_)) {
    // No customer: no request with an empty user code.
    endRefreshing();
    return;
  }
  // Copied so the answer is matched to the page it asked for, even if currentPage_ changes before
  // it comes.
  const int page = currentPage_;
  ServerRequest(this, OrderDAL::kQueryOrder({.user_code = user_code_,
                                             .state = wireText(OrderState::Cancelled),
                                             .page = QString::number(page)}))
      .overlay(view(), OrdersVC::loadingText())
      .onFinished([this, page](const ResultArrayModel& result) { queryOrderFinished(result, page); })
      .onFailed([this] { queryOrderFailed(); })
      .replacing(pending_)
      .send();
}

void OrderCancelVC::endRefreshing() {
  if (ui::RefreshHeader* header = tableView()->refreshHeader()) header->endRefreshing();
  if (ui::RefreshFooter* footer = tableView()->refreshFooter()) footer->endRefreshing();
}

void OrderCancelVC::queryOrderFinished(const ResultArrayModel& result, int page) {
  // A return_code of 0 is a refusal: its message is shown and pages_ is told the page was not
  // accepted.
  const bool accepted = result.return_code != 0;
  if (!accepted) MyUtil::showHud(view(), result.return_info);
  pages_.pageArrived(page, list_, result.dataAs<OrderModel>(), accepted);
  // Pinned to the last page pages_ holds, at least 1: with nothing loaded, 0 becomes 1.
  currentPage_ = std::max(1, pages_.loadedPage());
}

void OrderCancelVC::queryOrderFailed() {
  pages_.pageFailed();
  currentPage_ = std::max(1, pages_.loadedPage());
}

int OrderCancelVC::numberOfRowsInSection(ui::TableView*, int) { return static_cast<int>(list_.size()); }

qreal OrderCancelVC::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) {
  return ui::TableView::kAutomaticDimension;
}

QString OrderCancelVC::closerName(const OrderModel& order, const QString& personName) {
  // close_identity 0 means the customer closed it, so the logged-in person's name is shown; any
  // other value falls through to the driver, then the contact, then the unassigned text.
  if (order.close_identity == 0) return personName;
  if (!NSStringQel::isNullOrEmpty(order.driver_name)) return order.driver_name;
  if (!NSStringQel::isNullOrEmpty(order.default_name)) return order.default_name;
  return OrderFormat::unassigned();
}

QString OrderCancelVC::contactPhone(const OrderModel& order) {
  if (!NSStringQel::isNullOrEmpty(order.driver_phone)) return order.driver_phone;
  if (!NSStringQel::isNullOrEmpty(order.default_phone)) return order.default_phone;
  return {};
}

ui::TableViewCell* OrderCancelVC::cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  // A dequeued cell of another type is not used; a new Cell_Cancel takes its place.
  std::shared_ptr<OrderModel> order = list_.at(indexPath.row);
  auto* cell = dynamic_cast<Cell_Cancel*>(table->dequeueReusableCell(QString::fromLatin1(Cell_Cancel::kReuseIdentifier)));
  if (!cell) cell = new Cell_Cancel;
  cell->lblTime->setText(OrderFormat::shortTime(order->order_time));
  cell->imgIcon->setImage(ui::Image::named(OrderFormat::markName(order->orderType())));
  cell->lblOrderCode->setText(order->code);
  cell->lblToAddress->setText(order->addr);
  cell->lblCloseName->setText(closerName(*order, person_name_));
  cell->lblCarName->setText(order->car_num);
  // With neither number, the card shows the unassigned text.
  cell->lblAcceptPhone->setText(OrderFormat::orUnassigned(contactPhone(*order)));
  cell->lblCloseTime->setText(OrderFormat::shortMinute(order->close_time));
  cell->lblRemark->setText(order->remark);
  // The handlers hold the order's shared pointer, so a tap acts on the order this card showed even
  // after list_ changes.
  cell->tapBtnCallHandler = [this, order] { call(*order); };
  cell->tapBtnMapHandler = [this, order] { showMap(order->latitude, order->longitude, order->addr); };
  return cell;
}

void OrderCancelVC::didSelectRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  table->deselectRow(indexPath, true);
}

void OrderCancelVC::call(const OrderModel& order) {
  const QString number = contactPhone(order);
  if (number.isEmpty()) {
    // Cleared so no earlier number stays; this alert is not alertCall_, so its button dials
    // nothing.
    phoneNum_ = QString();
    auto* alert = new ui::AlertView(QStringLiteral("提示"), OrdersVC::noAssigneeText(), this, QStringLiteral("确定"));
    alert->show();
    return;
  }
  phoneNum_ = number;
  callPhone();
}

void OrderCancelVC::callPhone() {
  // Numbers that OrderFormat rejects get a notice instead of the confirm alert.
  if (!OrderFormat::isDiallable(phoneNum_)) {
    MyUtil::showHud(view(), OrdersVC::undiallableText());
    return;
  }
  alertCall_ = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("确定拨打电话：%1？").arg(phoneNum_), this,
                                 QStringLiteral("取消"), {QStringLiteral("确定")});
  alertCall_->show();
}

void OrderCancelVC::clickedButtonAtIndex(ui::AlertView* alert, int index) {
  // Only button 1 of the current call alert dials; other alerts and buttons are ignored.
  if (index != 1 || !alert || alert != alertCall_) return;
  PhoneCall::dial(view(), OrderFormat::telUrl(phoneNum_));
}

void OrderCancelVC::showMap(const QString& lat, const QString& lng, const QString& address) {
  ui::NavigationController* nav = navigationController();
  // Without a navigation controller, or when no map screen is made, the tap does nothing.
  if (!nav) return;
  if (ui::ViewController* vc = OrderScreenLinks::makeShowMapVC(lat, lng, address)) nav->pushViewController(vc, true);
}
