#pragma once
// The Orders tab's root: the customer's refuel orders under a tab strip
// ("进行中", "待评价", "已完成"), page by page, each as a card whose kind
// follows the tab and, on the first tab, the order's state. From a card the
// customer calls the contact or the driver, cancels an order not yet on its
// way, sees the address on the map, follows the tanker, rates a delivered
// order or reads his own rating. A bar button leads to the cancelled orders.
// While nobody is logged in a cover with "立刻登录" hides the screen.
//
// Only the answer to the latest list request is taken: a pull, a tab change
// or a new appearance drops the wait for the one before. The page counter
// always names a page whose rows are shown, so a page that failed is asked
// for again by the next pull-up. When the first page of a tab change fails,
// the strip goes back to the tab whose rows are shown.
//
// Storyboard "Orders", initial scene; the scene lays out the table below the
// strip, the five prototype cards, the bar button and the logged-out cover. Main thread only.

#include <QPointer>
#include <QString>

#include <memory>

#include "views/SegmentTapView.h"
#include "net/ServerRequest.h"
#include "ui/lists/PagedList.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/ViewController.h"
#include "ui/overlays/AlertView.h"
#include "ui/views/Style.h"

class OrderModel;
class ResultArrayModel;
class ResultModel;

namespace ui {
class Button;
}

class OrdersVC : public ui::ViewController,
                 public ui::TableViewDataSource,
                 public ui::TableViewDelegate,
                 public SegmentTapViewDelegate,
                 public ui::AlertViewDelegate {
  Q_OBJECT
 public:
  static constexpr qreal kEstimatedRowHeight = 285;
  static constexpr qreal kSegmentHeight = 40.5;
  static constexpr qreal kSegmentFontSize = ui::type::kBody;
  static constexpr int kFullPage = 10;  // records of a page that may have a next one

  OrdersVC();
  ~OrdersVC() override;

  // The tabs' titles and the state filter each sends ("-1", "3", "4").
  static QStringList tabTitles();
  static QString stateFilter(int tabIndex);

  // Outlets, set by the scene: the table, and the logged-out cover (which
  // places its own parts as it is resized) with its login button.
  QPointer<ui::TableView> tableView;
  QPointer<ui::View> viewCover;
  QPointer<ui::Button> btnToLogin;

  // What the screen holds (read by tests).
  int nowIndex() const { return nowIndex_; }
  int state() const { return state_; }
  int currentPage() const { return currentPage_; }
  const QList<std::shared_ptr<OrderModel>>& list() const { return list_; }
  QString userCode() const { return user_code_; }
  QString phoneNum() const { return phoneNum_; }
  QString selectOrderCode() const { return selectOrderCode_; }
  SegmentTapView* segment() const { return segment_; }
  ui::AlertView* alertCall() const { return alertCall_; }
  ui::AlertView* alertClose() const { return alertClose_; }

  // Refresh header and load-more footer.
  void pullDown();
  void pullUp();
  // Asks for page currentPage() of the selected tab's filter.
  void loadData();
  // The answer to page `page` of tab `tab`'s filter.
  void queryOrderFinished(const ResultArrayModel& result, int page, int tab);

  // The tab strip's tap.
  void selectedIndex(int index) override;

  int numberOfSectionsInTableView(ui::TableView*) override { return 1; }
  int numberOfRowsInSection(ui::TableView* tableView, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

  // The call confirmation for phoneNum(); the cancel confirmation for an order.
  void callPhone();
  void closeOrder(const QString& orderCode);
  void clickedButtonAtIndex(ui::AlertView* alert, int index) override;

  // Screens opened from the cards.
  void showMap(const QString& lat, const QString& lng, const QString& address);
  void showDriverLocation(const QString& orderCode);
  void makeComment(const QString& orderCode, const QString& driverCode);
  void getComment(const QString& orderCode);

  // Actions.
  void btnToLogin_Click();
  void btnCanceled_Click();

  static QString loadingText() { return QStringLiteral("数据加载中，请稍候"); }
  static QString cancellingText() { return QStringLiteral("订单撤销中，请稍候"); }
  static QString tankerPageTitle() { return QStringLiteral("油罐车位置"); }
  static QString noAssigneeText() { return QStringLiteral("暂无指派人"); }
  static QString cancelledText() { return QStringLiteral("订单撤销成功"); }
  static QString undiallableText() { return QStringLiteral("号码有误，无法拨打"); }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void initView();
  void initData();
  void layoutViews();
  void queryOrderFailed();
  void closeOrderFinished(const ResultModel& result);
  void endRefreshing();
  // Calls `number` after the confirmation, or says that nobody is assigned.
  void callOrSayUnassigned(const QString& number);

  ui::TableViewCell* waitAcceptCard(ui::TableView* table, const std::shared_ptr<OrderModel>& order);
  ui::TableViewCell* waitSendCard(ui::TableView* table, const std::shared_ptr<OrderModel>& order);
  ui::TableViewCell* sendingCard(ui::TableView* table, const std::shared_ptr<OrderModel>& order);
  ui::TableViewCell* waitCommentCard(ui::TableView* table, const std::shared_ptr<OrderModel>& order);
  ui::TableViewCell* finishedCard(ui::TableView* table, const std::shared_ptr<OrderModel>& order);

  int nowIndex_ = 0;
  int state_ = -1;
  int currentPage_ = 1;
  ui::PagedList pages_{kFullPage};  // the pages whose rows list_ holds
  int listTab_ = 0;                 // the tab whose rows list_ holds
  QList<std::shared_ptr<OrderModel>> list_;
  QString user_code_;
  QString phoneNum_;
  QString selectOrderCode_;
  QPointer<ui::AlertView> alertCall_;
  QPointer<ui::AlertView> alertClose_;
  SegmentTapView* segment_ = nullptr;
  PendingRequest pendingList_;
};
