// The order list and the cancelled orders: storyboard "Orders". The list is
// the Orders tab's root (initial scene) with its table under the tab strip,
// a "已取消" bar button and the five prototype order cards; the cancelled
// orders are a plain table with the prototype card "cell_Cancel".

#include "storyboards/SceneIds.h"
#include "order/Cell_Cancel.h"
#include "order/Cell_Finished.h"
#include "order/Cell_Sending.h"
#include "order/Cell_WaitAccept.h"
#include "order/Cell_WaitComment.h"
#include "order/Cell_WaitSend.h"
#include "order/OrderCancelVC.h"
#include "order/OrdersVC.h"
#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/Storyboard.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"
#include "ui/views/Metrics.h"

namespace storyboards {

namespace {

using namespace kit;

// The header outlets every card kind has, and the state it shows.
template <class Cell>
void cardHeader(Cell* cell, const QString& state, const QColor& stateColor = ui::Colors::accent()) {
  // Both outlets take views that the cell already owns, markView and timeLabel. The state label is
  // shared: some factories also store it as lblState.
  cell->imgIcon = cell->markView();
  cell->lblTime = cell->timeLabel();
  // Each card kind has a fixed state text and colour. Only the finished and cancelled cards
  // replace the accent default.
  cell->stateLabel()->setText(state);
  cell->stateLabel()->setTextColor(stateColor);
}

template <class Cell>
void wire(ui::Button* button, Cell* cell, void (Cell::*action)()) {
  // On each tap the lambda calls the given member on the captured cell, for example btnMap_Click
  // on a Cell_Sending.
  button->addTarget(cell, [cell, action] { (cell->*action)(); });
}

// The amount actually paid stands out.
void emphasise(ui::Label* amount) {
  // Accent colour with a medium body font. Only the paid-amount row of the delivered cards uses
  // it.
  amount->setTextColor(ui::Colors::accent());
  amount->setFont(ui::Font::mediumSystem(type::kBody));
}

// This factory is registered under Cell_WaitAccept's reuse identifier, and the table calls it
// whenever it needs a new card of this kind.
ui::TableViewCell* makeWaitAcceptCell() {
  auto* cell = new Cell_WaitAccept;
  cardHeader(cell, QStringLiteral("待接单"));
  cell->lblOrderCode = cell->addRow(QStringLiteral("订单编号"));
  // In every card, only the address and remark rows pass true.
  cell->lblAddress = cell->addRow(QStringLiteral("加油地址"), true);
  // addPairRow returns one row with left and right labels. Each half becomes its own outlet, and
  // each title names one half.
  auto contact = cell->addPairRow(QStringLiteral("指派人"), QStringLiteral("电话"));
  cell->lblToPersonName = contact.left;
  cell->lblPhone = contact.right;
  cell->lblRemark = cell->addRow(QStringLiteral("备注"), true);
  // The button is stored in its outlet and wired in the same expression, so the outlet is already
  // set when wire runs.
  wire(cell->btnCall = cell->addButton(QStringLiteral("联系客服")), cell, &Cell_WaitAccept::btnCall_Click);
  wire(cell->btnCancle = cell->addButton(QStringLiteral("取消订单")), cell, &Cell_WaitAccept::btnCancel_Click);
  wire(cell->btnMap = cell->addButton(QStringLiteral("查看地图")), cell, &Cell_WaitAccept::btnMap_Click);
  // awakeFromNib runs last, after every outlet and button is in place. Moving it earlier would run
  // the cell's own setup before the outlets it may read are set.
  cell->awakeFromNib();
  return cell;
}

ui::TableViewCell* makeWaitSendCell() {
  auto* cell = new Cell_WaitSend;
  cardHeader(cell, QStringLiteral("待配送"));
  // Unlike the waiting-for-acceptance card, this card also keeps the header's state label as
  // lblState.
  cell->lblState = cell->stateLabel();
  cell->lblOrderCode = cell->addRow(QStringLiteral("订单编号"));
  cell->lblToAddress = cell->addRow(QStringLiteral("加油地址"), true);
  auto driver = cell->addPairRow(QStringLiteral("司机"), QStringLiteral("车牌"));
  cell->lblAcceptName = driver.left;
  cell->lblCarName = driver.right;
  // The second pair row holds the phone number and the accept time.
  auto phone = cell->addPairRow(QStringLiteral("电话"), QStringLiteral("接单时间"));
  cell->lblAcceptPhone = phone.left;
  cell->lblAcceptTime = phone.right;
  cell->lblRemark = cell->addRow(QStringLiteral("备注"), true);
  wire(cell->btnCall = cell->addButton(QStringLiteral("联系司机")), cell, &Cell_WaitSend::btnCall_Click);
  wire(cell->btnCancel = cell->addButton(QStringLiteral("取消订单")), cell, &Cell_WaitSend::btnCancel_Click);
  wire(cell->btnMap = cell->addButton(QStringLiteral("查看地图")), cell, &Cell_WaitSend::btnMap_Click);
  cell->awakeFromNib();
  return cell;
}

ui::TableViewCell* makeSendingCell() {
  auto* cell = new Cell_Sending;
  cardHeader(cell, QStringLiteral("配送中"));
  cell->lblState = cell->stateLabel();
  cell->lblOrderCode = cell->addRow(QStringLiteral("订单编号"));
  cell->lblToAddress = cell->addRow(QStringLiteral("加油地址"), true);
  auto driver = cell->addPairRow(QStringLiteral("司机"), QStringLiteral("车牌"));
  cell->lblAcceptName = driver.left;
  cell->lblCarName = driver.right;
  // Same rows as the waiting-to-send card, except that the right half here holds the fuel time,
  // lblOilTime.
  auto phone = cell->addPairRow(QStringLiteral("电话"), QStringLiteral("加油时间"));
  cell->lblAcceptPhone = phone.left;
  cell->lblOilTime = phone.right;
  cell->lblRemark = cell->addRow(QStringLiteral("备注"), true);
  wire(cell->btnCall = cell->addButton(QStringLiteral("联系司机")), cell, &Cell_Sending::btnCall_Click);
  // This card kind has only two buttons and no cancel button.
  wire(cell->btnMap = cell->addButton(QStringLiteral("油罐车位置")), cell, &Cell_Sending::btnMap_Click);
  cell->awakeFromNib();
  return cell;
}

// The rows of a delivered order: the rating tab's and the finished tab's cards.
template <class Cell>
void deliveredRows(Cell* cell) {
  // Both the rating card and the finished card go through this template. Each must declare every
  // outlet assigned here for the template to compile.
  cell->lblState = cell->stateLabel();
  cell->lblOrderCode = cell->addRow(QStringLiteral("订单编号"));
  cell->lblToAddress = cell->addRow(QStringLiteral("加油地址"), true);
  auto driver = cell->addPairRow(QStringLiteral("司机"), QStringLiteral("车牌"));
  cell->lblAcceptName = driver.left;
  cell->lblCarName = driver.right;
  auto phone = cell->addPairRow(QStringLiteral("电话"), QStringLiteral("支付时间"));
  cell->lblPhone = phone.left;
  cell->lblPayTime = phone.right;
  auto amount = cell->addPairRow(QStringLiteral("加油量"), QStringLiteral("订单金额"));
  cell->lblOilLiter = amount.left;
  cell->lblAllMoney = amount.right;
  auto way = cell->addPairRow(QStringLiteral("支付方式"), QStringLiteral("优惠方式"));
  cell->lblPayWay = way.left;
  cell->lblReduceWay = way.right;
  // The paid amount gets its own row so that emphasise can style it apart from the order total
  // beside the fuel amount.
  cell->lblPayMoney = cell->addRow(QStringLiteral("实付金额"));
  emphasise(cell->lblPayMoney);
  cell->lblRemark = cell->addRow(QStringLiteral("备注"), true);
}

ui::TableViewCell* makeWaitCommentCell() {
  auto* cell = new Cell_WaitComment;
  cardHeader(cell, QStringLiteral("待评价"));
  // The header comes first, then the delivered rows, then the two buttons, so the buttons follow
  // the rows as on every other card.
  deliveredRows(cell);
  wire(cell->btnComment = cell->addButton(QStringLiteral("去评价")), cell, &Cell_WaitComment::btnComment_Click);
  wire(cell->btnMap = cell->addButton(QStringLiteral("查看地图")), cell, &Cell_WaitComment::btnMap_Click);
  cell->awakeFromNib();
  return cell;
}

ui::TableViewCell* makeFinishedCell() {
  auto* cell = new Cell_Finished;
  // Finished cards show their state in a fixed RGB colour instead of the accent.
  cardHeader(cell, QStringLiteral("已完成"), QColor(76, 175, 80));
  deliveredRows(cell);
  wire(cell->btnComment = cell->addButton(QStringLiteral("我的评价")), cell, &Cell_Finished::btnComment_Click);
  wire(cell->btnMap = cell->addButton(QStringLiteral("查看地图")), cell, &Cell_Finished::btnMap_Click);
  cell->awakeFromNib();
  return cell;
}

ui::TableViewCell* makeCancelCell() {
  auto* cell = new Cell_Cancel;
  // Cancelled cards show their state in the gray colour.
  cardHeader(cell, QStringLiteral("已取消"), ui::Colors::gray());
  cell->lblState = cell->stateLabel();
  cell->lblOrderCode = cell->addRow(QStringLiteral("订单编号"));
  cell->lblToAddress = cell->addRow(QStringLiteral("加油地址"), true);
  // The canceller's name and the plate share one pair row. The phone outlet is lblAcceptPhone, as
  // on the delivery cards.
  auto closer = cell->addPairRow(QStringLiteral("取消人"), QStringLiteral("车牌"));
  cell->lblCloseName = closer.left;
  cell->lblCarName = closer.right;
  auto phone = cell->addPairRow(QStringLiteral("电话"), QStringLiteral("取消时间"));
  cell->lblAcceptPhone = phone.left;
  cell->lblCloseTime = phone.right;
  cell->lblRemark = cell->addRow(QStringLiteral("备注"), true);
  wire(cell->btnCall = cell->addButton(QStringLiteral("拨打电话")), cell, &Cell_Cancel::btnCall_Click);
  wire(cell->btnMap = cell->addButton(QStringLiteral("查看地图")), cell, &Cell_Cancel::btnMap_Click);
  cell->awakeFromNib();
  return cell;
}

// A plain table of cards on the grey background.
void cardTable(ui::TableView* table) {
  // A grey group background with no separators makes the cards read as separate blocks. Both table
  // screens in this file call this.
  table->setBackgroundColor(ui::Colors::groupBackground());
  table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
  // Room under the last card, and no separator lines below it.
  table->setTableFooterView(buttonFooter(OrderCardCell::kOuterMargin));
}

// Fills root with the list screen's contents. Below, this scene is registered as the initial scene
// of storyboard Orders.
void buildOrdersScene(OrdersVC* vc, ui::View* root) {
  vc->setTitle(QStringLiteral("我的订单"));
  root->setBackgroundColor(ui::Colors::groupBackground());
  // The bar button calls btnCanceled_Click on vc through a captured raw pointer.
  vc->navigationItem()->setRightBarButtonItem(
      new ui::BarButtonItem(QStringLiteral("已取消"), [vc] { vc->btnCanceled_Click(); }));

  // Below the tab strip that the screen adds at the top; sized with the view.
  const qreal top = OrdersVC::kSegmentHeight;
  // The table starts at the strip height and is kContentHeight minus the tab bar minus the strip
  // tall, so it ends at the tab bar. With, say, 600, 49 and 40, it runs from y 40 to y 551.
  vc->tableView = new ui::TableView(
      QRectF(0, top, kWidth, kContentHeight - ui::metrics::kTabBarHeight - top), ui::TableView::Style::Plain, root);
  cardTable(vc->tableView);
  // One reuse identifier for each of the five state cards. The cancelled card is registered only
  // on the cancelled-orders table.
  vc->tableView->registerCellClass(QString::fromLatin1(Cell_WaitAccept::kReuseIdentifier), makeWaitAcceptCell);
  vc->tableView->registerCellClass(QString::fromLatin1(Cell_WaitSend::kReuseIdentifier), makeWaitSendCell);
  vc->tableView->registerCellClass(QString::fromLatin1(Cell_Sending::kReuseIdentifier), makeSendingCell);
  vc->tableView->registerCellClass(QString::fromLatin1(Cell_WaitComment::kReuseIdentifier), makeWaitCommentCell);
  vc->tableView->registerCellClass(QString::fromLatin1(Cell_Finished::kReuseIdentifier), makeFinishedCell);

  // Laid out with the view, so that it always takes the screen's final size.
  LoginCover* cover = loginCover(root, LoginCover::Place::Middle, QStringLiteral("orders_cover"),
                                 QStringLiteral("登录后查看您的加油订单"));
  // The cover and its button go into vc's outlets so the controller can show the cover, which
  // starts hidden.
  vc->viewCover = cover;
  vc->btnToLogin = cover->button();
  // Tapping the cover's button calls btnToLogin_Click on vc.
  vc->btnToLogin->addTarget(vc, [vc] { vc->btnToLogin_Click(); });
}

// Uses the table that the table scene already provides instead of creating one, and registers only
// the cancelled card.
void buildOrderCancelScene(OrderCancelVC* vc) {
  vc->setTitle(QStringLiteral("已取消订单"));
  cardTable(vc->tableView());
  vc->tableView()->registerCellClass(QString::fromLatin1(Cell_Cancel::kReuseIdentifier), makeCancelCell);
}

}  // namespace

// Registers both Orders scenes: the list as the storyboard's initial scene and the cancelled list
// as a table scene.
void registerOrders() {
  const QString orders = QString::fromLatin1(kOrders);
  registerScene(kOrdersVC, viewScene<OrdersVC>(buildOrdersScene, true),
                /*initial=*/true);
  registerScene(kOrderCancelVC, tableScene<OrderCancelVC>(buildOrderCancelScene));
}

}  // namespace storyboards
