#pragma once
// The customer's cancelled orders (state 6), page by page, each as a card
// that tells who closed the order and when, with a call to the driver or the
// assigned contact and the address on the map. Opened from the order list;
// each opening loads page 1 once, then the pulls load.
//
// Only the answer to its own latest request is taken (the order list asks
// under the same reply name). The page counter always names a page whose rows
// are shown, so a page that failed is asked for again by the next pull-up.
// Opened with nobody logged in, it sends nothing and goes back.
//
// Storyboard "Orders", scene "orderCancelVC", with the prototype card
// "cell_Cancel". Main thread only.

#include <QPointer>
#include <QString>

#include <memory>

#include "net/ServerRequest.h"
#include "ui/lists/PagedList.h"
#include "ui/lists/TableViewController.h"
#include "ui/overlays/AlertView.h"

class OrderModel;
class ResultArrayModel;

class OrderCancelVC : public ui::TableViewController, public ui::AlertViewDelegate {
  Q_OBJECT
 public:
  static constexpr qreal kEstimatedRowHeight = 285;
  static constexpr int kFullPage = 10;

  OrderCancelVC();
  ~OrderCancelVC() override;

  int currentPage() const { return currentPage_; }
  const QList<std::shared_ptr<OrderModel>>& list() const { return list_; }
  QString userCode() const { return user_code_; }
  QString personName() const { return person_name_; }
  QString phoneNum() const { return phoneNum_; }
  ui::AlertView* alertCall() const { return alertCall_; }

  void pullDown();
  void pullUp();
  void loadData();

  int numberOfSectionsInTableView(ui::TableView*) override { return 1; }
  int numberOfRowsInSection(ui::TableView* tableView, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  qreal heightForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

  void callPhone();
  void clickedButtonAtIndex(ui::AlertView* alert, int index) override;
  void showMap(const QString& lat, const QString& lng, const QString& address);

  // Who closed the order: the customer himself (close_identity 0), else the
  // driver, else the assigned contact, else "未指派".
  static QString closerName(const OrderModel& order, const QString& personName);
  // The number a card shows and calls: the driver's, else the contact's.
  static QString contactPhone(const OrderModel& order);

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  void initView();
  void initData();
  void queryOrderFinished(const ResultArrayModel& result, int page);
  void queryOrderFailed();
  void endRefreshing();
  void call(const OrderModel& order);

  int currentPage_ = 1;
  ui::PagedList pages_{kFullPage};  // the pages whose rows list_ holds
  QList<std::shared_ptr<OrderModel>> list_;
  QString user_code_;
  QString person_name_;
  QString phoneNum_;
  QPointer<ui::AlertView> alertCall_;
  PendingRequest pending_;
};
