/*
 * Runs the customer's orders screen: a three-tab strip over a paged table of order cards, with a
 * cover shown instead when nobody is logged in. nowIndex_, state_ and currentPage_ choose what
 * loadData asks for. Each answer is filed with the page and tab it was requested for. listTab_
 * records which tab the shown rows belong to, and pages_ decides how many of list_ are shown. Card
 * buttons lead to call confirmations, order cancellation, maps, the driver's location page and the
 * rating screens. viewDidLoad sets up the views, and each viewWillAppear reloads page 1 or shows
 * the cover.
 */
#include "common/PhoneCall.h"
#include "order/OrdersVC.h"

#include <QEvent>

#include <algorithm>

#include "account/Session.h"
#include "util/MyHelper.h"
#include "common/MyUtil.h"
#include "util/NSStringQel.h"
#include "storyboards/SceneIds.h"
#include "model/OrderModel.h"
#include "model/ResultArrayModel.h"
#include "model/ResultModel.h"
#include "net/OrderDAL.h"
#include "order/Cell_Finished.h"
#include "order/Cell_Sending.h"
#include "order/Cell_WaitAccept.h"
#include "order/Cell_WaitComment.h"
#include "order/Cell_WaitSend.h"
#include "order/OrderCancelVC.h"
#include "order/OrderFormat.h"
#include "order/OrderScreenLinks.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Button.h"
#include "ui/views/Image.h"
#include "ui/views/Metrics.h"
#include "web/GlobalWebViewVC.h"
#include "web/WebPageLink.h"

OrdersVC::OrdersVC() = default;

OrdersVC::~OrdersVC() = default;

// The three titles have indices 0 to 2, which match stateFilter and the range selectedIndex
// accepts.
QStringList OrdersVC::tabTitles() {
  return {QStringLiteral("进行中"), QStringLiteral("待评价"), QStringLiteral("已完成")};
}

// The text is stored as an int in state_ and written back by loadData. Only its numeric value
// reaches the server, and text that is not numeric becomes 0.
QString OrdersVC::stateFilter(int tabIndex) {
  switch (tabIndex) {
    case 1: return wireText(OrderState::Delivered);
    case 2: return wireText(OrderState::Rated);
    default: return QStringLiteral("-1");  // placed, accepted or on the way
  }
}

// initView must run before initData. The later methods rely on the table, strip and event filter
// it sets up.
void OrdersVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initView();
  initData();
}

void OrdersVC::initView() {
  if (tableView) {
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    tableView->setEstimatedRowHeight(kEstimatedRowHeight);
    tableView->setRowHeight(ui::TableView::kAutomaticDimension);
    // Pulling the header reloads from pages_' choice of page. Pulling the footer asks for the next
    // page.
    tableView->setRefreshHeader(MyUtil::makeRefreshHeader(this, [this] { pullDown(); }));
    tableView->setRefreshFooter(MyUtil::makeRefreshFooter(this, [this] { pullUp(); }));
    // A page's cards are built a few per pass of the event loop, those on
    // screen first, so that an answer never holds the screen for long.
    pages_.setGradual();
    pages_.setTableView(tableView);
  }

  // The strip lies right under the bars (64 points from the top of the screen).
  segment_ = new SegmentTapView(QRectF(0, 64 - ui::metrics::kTopBarsHeight, ui::metrics::kScreenWidth, kSegmentHeight),
                                tabTitles(), kSegmentFontSize);
  segment_->setDelegate(this);
  view()->addSubview(segment_);

  // The screen's own view is watched so that a resize lays the strip and table out again.
  view()->installEventFilter(this);
  layoutViews();
}

void OrdersVC::initData() {
  // These defaults are tab 0: state_ −1 is what stateFilter(0) gives.
  nowIndex_ = 0;
  state_ = -1;
  currentPage_ = 1;
}

bool OrdersVC::eventFilter(QObject* watched, QEvent* event) {
  // Only a resize of the screen's own view triggers a layout. Every event still goes on to the
  // base class.
  if (watched == view() && event->type() == QEvent::Resize) layoutViews();
  return ViewController::eventFilter(watched, event);
}

void OrdersVC::layoutViews() {
  const QRectF bounds = view()->bounds();
  if (segment_ && tableView) {
    const qreal top = segment_->frame().y() + segment_->frame().height();
    // The table fills from the strip's bottom edge to the view's bottom. The height is clamped, so
    // a top of 100 in an 80-high view gives 0 instead of −20.
    tableView->setFrame(QRectF(0, top, bounds.width(), std::max<qreal>(0, bounds.height() - top)));
  }
  // The cover places its button, picture and hint as it is resized.
  if (viewCover) viewCover->setFrame(bounds);
}

void OrdersVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // When logged out, the request in flight is cancelled, both spinners stop, the rows and pages
  // are emptied, and the cover is raised. No request is sent.
  if (!Session::isLoggedIn()) {
    pendingList_.cancel();
    endRefreshing();
    list_.clear();
    pages_.restart(0);
    if (tableView) tableView->reloadData();
    layoutViews();
    if (viewCover) {
      viewCover->setHidden(false);
      view()->bringSubviewToFront(viewCover);
    }
    return;
  }
  if (viewCover) viewCover->setHidden(true);
  user_code_ = Session::userInfoValue(QStringLiteral("user_code"));
  // Every appearance starts again from page 1 with the current tab's filter.
  currentPage_ = 1;
  loadData();
}

void OrdersVC::pullDown() {
  currentPage_ = pages_.pageToLoad(false);
  loadData();
}

void OrdersVC::pullUp() {
  // The page after the last one whose rows are shown (never past a page that failed).
  currentPage_ = pages_.pageToLoad(true);
  loadData();
}

void OrdersVC::loadData() {
  // Page and tab are copied when the request is sent. An answer that arrives after a tab switch is
  // therefore filed under the tab it was asked for. Each request replaces the one held in
  // pendingList_.
  const int page = currentPage_;
  const int tab = nowIndex_;
  const QString filter = QString::number(state_);
  ServerRequest(this, OrderDAL::kQueryOrder({.user_code = user_code_, .state = filter, .page = QString::number(page)}))
      .overlay(view(), loadingText())
      .onFinished([this, page, tab](const ResultArrayModel& result) { queryOrderFinished(result, page, tab); })
      .onFailed([this] { queryOrderFailed(); })
      .replacing(pendingList_)
      .send();
}

// Both the header and the footer are ended, since either one may have started the load.
void OrdersVC::endRefreshing() {
  if (!tableView) return;
  if (ui::RefreshHeader* header = tableView->refreshHeader()) header->endRefreshing();
  if (ui::RefreshFooter* footer = tableView->refreshFooter()) footer->endRefreshing();
}

void OrdersVC::queryOrderFinished(const ResultArrayModel& result, int page, int tab) {
  // A nonzero return code counts as accepted. Otherwise the server's return_info is shown in a
  // hud, and pages_ is still told, with accepted false.
  const bool accepted = result.return_code != 0;
  if (!accepted) MyUtil::showHud(view(), result.return_info);
  // Set before the table reads the rows: the cards follow the tab they were loaded for.
  listTab_ = tab;
  pages_.pageArrived(page, list_, result.dataAs<OrderModel>(), accepted);
  // currentPage_ never goes below 1. A loadedPage of 0 gives page 1.
  currentPage_ = std::max(1, pages_.loadedPage());
}

void OrdersVC::queryOrderFailed() {
  pages_.pageFailed();
  // The rows stay. After a tab change whose first page failed they are still
  // the rows of the tab they were loaded for: the strip goes back to that tab
  // (the filter shown is the filter of the rows, and a pull continues them),
  // and tapping the other tab again asks for it again.
  if (listTab_ != nowIndex_) {
    nowIndex_ = listTab_;
    state_ = stateFilter(listTab_).toInt();
    if (segment_) segment_->selectIndex(listTab_ + 1);
  }
  currentPage_ = std::max(1, pages_.loadedPage());
}

void OrdersVC::selectedIndex(int index) {
  // Tapping the current tab, or any index outside 0–2, does nothing. The old rows stay on screen
  // until the new tab's answer arrives.
  if (index == nowIndex_ || index < 0 || index > 2) return;
  nowIndex_ = index;
  currentPage_ = 1;
  state_ = stateFilter(index).toInt();
  // Scrolls to the top without animation, so the new page is seen from its start.
  if (tableView) tableView->scrollRectToVisible(QRectF(0, 0, 1, 1), false);
  loadData();
}

// The count comes from pages_, not from list_.size(), because cards are added a few at a time.
int OrdersVC::numberOfRowsInSection(ui::TableView*, int) { return static_cast<int>(pages_.shownRows()); }

ui::TableViewCell* OrdersVC::cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  // The row indexes list_ directly, so the count from pages_ must never exceed list_'s size.
  const std::shared_ptr<OrderModel>& order = list_.at(indexPath.row);
  // The kind follows the tab the rows were loaded for, so that rows still
  // shown after a tab change keep their own cards and buttons.
  switch (listTab_) {
    case 1: return waitCommentCard(table, order);
    case 2: return finishedCard(table, order);
    default: break;
  }
  // On the in-progress tab, a placed order gets the wait-accept card and an accepted one gets the
  // wait-send card. Any other state gets the on-the-way card.
  if (order->orderState() == OrderState::Placed) return waitAcceptCard(table, order);
  if (order->orderState() == OrderState::Accepted) return waitSendCard(table, order);
  return sendingCard(table, order);
}

namespace {

template <class Cell>
Cell* dequeue(ui::TableView* table) {
  // A dequeued cell of another class fails the cast and is replaced by a new one of the wanted
  // class.
  auto* cell = dynamic_cast<Cell*>(table->dequeueReusableCell(QString::fromLatin1(Cell::kReuseIdentifier)));
  return cell ? cell : new Cell;  // a table without the prototype still shows a card
}

// What every card shows at its top and bottom.
template <class Cell>
void fillCommon(Cell* cell, const OrderModel& order) {
  cell->lblTime->setText(OrderFormat::shortTime(order.order_time));
  cell->imgIcon->setImage(ui::Image::named(OrderFormat::markName(order.orderType())));
  cell->lblOrderCode->setText(order.code);
}

// Driver, tanker, payment and amounts of a delivered order.
template <class Cell>
void fillDelivered(Cell* cell, const OrderModel& order) {
  // Shared by the to-rate and finished cards, which show the same delivered-order fields.
  fillCommon(cell, order);
  cell->lblToAddress->setText(order.addr);
  cell->lblPhone->setText(order.driver_phone);
  cell->lblAcceptName->setText(order.driver_name);
  cell->lblCarName->setText(order.car_num);
  cell->lblPayTime->setText(OrderFormat::shortMinute(order.pay_time));
  cell->lblOilLiter->setText(OrderFormat::litres(order.oil_liter));
  cell->lblAllMoney->setText(OrderFormat::yuan(order.order_total));
  cell->lblPayMoney->setText(OrderFormat::yuan(order.cash_total));
  cell->lblPayWay->setText(MyHelper::getPayWay(order.trade_type));
  cell->lblReduceWay->setText(MyHelper::getDiscountType(order.discountType()));
  cell->lblRemark->setText(order.remark);
}

}  // namespace

ui::TableViewCell* OrdersVC::waitAcceptCard(ui::TableView* table, const std::shared_ptr<OrderModel>& order) {
  auto* cell = dequeue<Cell_WaitAccept>(table);
  fillCommon(cell, *order);
  cell->lblAddress->setText(order->addr);
  // No driver is assigned yet, so the default contact's blank name or phone shows the placeholder
  // text.
  cell->lblToPersonName->setText(OrderFormat::orUnassigned(order->default_name));
  cell->lblPhone->setText(OrderFormat::orUnassigned(order->default_phone));
  cell->lblRemark->setText(order->remark);
  // The handlers capture the shared_ptr, so the order outlives a list refresh while the card still
  // holds them. The raw number is passed, so a blank one leads to the "no assignee" alert.
  cell->tapBtnCallHandler = [this, order] { callOrSayUnassigned(order->default_phone); };
  cell->tapBtnCancelHandler = [this, order] { closeOrder(order->code); };
  cell->tapBtnMapHandler = [this, order] { showMap(order->latitude, order->longitude, order->addr); };
  return cell;
}

ui::TableViewCell* OrdersVC::waitSendCard(ui::TableView* table, const std::shared_ptr<OrderModel>& order) {
  auto* cell = dequeue<Cell_WaitSend>(table);
  fillCommon(cell, *order);
  cell->lblToAddress->setText(order->addr);
  cell->lblAcceptName->setText(order->driver_name);
  cell->lblCarName->setText(order->car_num);
  cell->lblAcceptPhone->setText(order->driver_phone);
  cell->lblAcceptTime->setText(OrderFormat::shortMinute(order->taking_time));
  cell->lblRemark->setText(order->remark);
  cell->tapBtnCallHandler = [this, order] { callOrSayUnassigned(order->driver_phone); };
  cell->tapBtnCancelHandler = [this, order] { closeOrder(order->code); };
  cell->tapBtnMapHandler = [this, order] { showMap(order->latitude, order->longitude, order->addr); };
  return cell;
}

// This card has no cancel handler. Its map button opens the driver's live location page, not the
// address map.
ui::TableViewCell* OrdersVC::sendingCard(ui::TableView* table, const std::shared_ptr<OrderModel>& order) {
  auto* cell = dequeue<Cell_Sending>(table);
  fillCommon(cell, *order);
  cell->lblToAddress->setText(order->addr);
  cell->lblAcceptName->setText(order->driver_name);
  cell->lblCarName->setText(order->car_num);
  cell->lblAcceptPhone->setText(order->driver_phone);
  cell->lblOilTime->setText(OrderFormat::shortMinute(order->oil_time));
  cell->lblRemark->setText(order->remark);
  cell->tapBtnCallHandler = [this, order] { callOrSayUnassigned(order->driver_phone); };
  cell->tapBtnMapHandler = [this, order] { showDriverLocation(order->code); };
  return cell;
}

ui::TableViewCell* OrdersVC::waitCommentCard(ui::TableView* table, const std::shared_ptr<OrderModel>& order) {
  auto* cell = dequeue<Cell_WaitComment>(table);
  fillDelivered(cell, *order);
  // The to-rate card opens the rating form. The finished card opens the customer's own rating.
  cell->tapBtnCommentHandler = [this, order] { makeComment(order->code, order->driver_code); };
  cell->tapBtnMapHandler = [this, order] { showMap(order->latitude, order->longitude, order->addr); };
  return cell;
}

ui::TableViewCell* OrdersVC::finishedCard(ui::TableView* table, const std::shared_ptr<OrderModel>& order) {
  auto* cell = dequeue<Cell_Finished>(table);
  fillDelivered(cell, *order);
  cell->tapBtnCommentHandler = [this, order] { getComment(order->code); };
  cell->tapBtnMapHandler = [this, order] { showMap(order->latitude, order->longitude, order->addr); };
  return cell;
}

void OrdersVC::callOrSayUnassigned(const QString& number) {
  // A blank number gets an information alert that has no confirm action, and phoneNum_ is cleared.
  if (NSStringQel::isNullOrEmpty(number)) {
    // Nobody to call: never a confirmation with an empty number.
    phoneNum_ = QString();
    auto* alert = new ui::AlertView(QStringLiteral("提示"), noAssigneeText(), this, QStringLiteral("确定"));
    alert->show();
    return;
  }
  phoneNum_ = number;
  callPhone();
}

void OrdersVC::callPhone() {
  // An undiallable number, such as one with letters, only shows a hud, and no confirmation
  // appears.
  if (!OrderFormat::isDiallable(phoneNum_)) {
    MyUtil::showHud(view(), undiallableText());
    return;
  }
  // alertCall_ is kept so that clickedButtonAtIndex can tell this confirmation apart from the
  // others. phoneNum_ is read again when it is confirmed.
  alertCall_ = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("确定拨打电话：%1？").arg(phoneNum_), this,
                                 QStringLiteral("取消"), {QStringLiteral("确定")});
  alertCall_->show();
}

void OrdersVC::closeOrder(const QString& orderCode) {
  // The code is kept until the confirmation is answered.
  selectOrderCode_ = orderCode;
  alertClose_ = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("确定取消该笔订单吗"), this,
                                  QStringLiteral("取消"), {QStringLiteral("确定")});
  alertClose_->show();
}

void OrdersVC::clickedButtonAtIndex(ui::AlertView* alert, int index) {
  // Only index 1, the confirm button after cancel, acts. The information alerts have no such
  // button and never reach here.
  if (index != 1 || !alert) return;
  if (alert == alertCall_) {
    PhoneCall::dial(view(), OrderFormat::telUrl(phoneNum_));
    return;
  }
  if (alert == alertClose_) {
    // The code is read when the user confirms, so a later closeOrder call replaces the order that
    // gets cancelled.
    const QString code = selectOrderCode_;
    ServerRequest(this, OrderDAL::kCloseOrder({.order_code = code, .user_code = user_code_}))
        .overlay(view(), cancellingText())
        .onSuccess([this](const ResultModel& result) { closeOrderFinished(result); })
        .send();
  }
}

void OrdersVC::closeOrderFinished(const ResultModel&) {
  MyUtil::showDelayAlert(new ui::AlertView(QStringLiteral("提示"), cancelledText(), this, QStringLiteral("确定")));
  // After the cancellation, the current tab reloads from page 1, so the cancelled order leaves the
  // list.
  currentPage_ = 1;
  loadData();
}

void OrdersVC::showMap(const QString& lat, const QString& lng, const QString& address) {
  ui::NavigationController* nav = navigationController();
  // Without a navigation controller, or a map scene, the tap does nothing.
  if (!nav) return;
  if (ui::ViewController* vc = OrderScreenLinks::makeShowMapVC(lat, lng, address)) nav->pushViewController(vc, true);
}

void OrdersVC::showDriverLocation(const QString& orderCode) {
  // The page is a server page that gets the customer and order codes as parameters.
  const QString url = WebPageLink::serverPage(QStringLiteral("phone_toIosMapNav.do"),
                                              {{QStringLiteral("user_code"), user_code_},
                                               {QStringLiteral("order_code"), orderCode}});
  storyboards::push(navigationController(), storyboards::kGlobalWebViewVC,
                                     [&](GlobalWebViewVC* vc) {
                                       vc->strTitle = tankerPageTitle();
                                       vc->url = url;
                                       vc->setHidesBottomBarWhenPushed(true);
                                     });
}

void OrdersVC::makeComment(const QString& orderCode, const QString& driverCode) {
  ui::NavigationController* nav = navigationController();
  if (!nav) return;
  if (ui::ViewController* vc = OrderScreenLinks::makeMakeCommentVC(orderCode, driverCode, user_code_))
    nav->pushViewController(vc, true);
}

void OrdersVC::getComment(const QString& orderCode) {
  ui::NavigationController* nav = navigationController();
  if (!nav) return;
  ui::ViewController* vc = OrderScreenLinks::makeOrderCommentVC(orderCode);
  // The rating screens read the flag: "0" is the customer's own rating.
  MyHelper::setCommentFlag(QStringLiteral("0"));
  if (!vc) return;
  vc->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(vc, true);
}

// The cover's login button.
void OrdersVC::btnToLogin_Click() { MyUtil::showLoginVC(this); }

// Opens the cancelled-orders list. A logged-out customer is sent to login instead.
void OrdersVC::btnCanceled_Click() {
  // The cancelled orders belong to a logged-in customer.
  if (!Session::isLoggedIn()) {
    MyUtil::showLoginVC(this);
    return;
  }
  storyboards::push(navigationController(), storyboards::kOrderCancelVC);
}
