#pragma once
// The customer's earlier exchanges of gold beans for points, page by page,
// newest first, and the way to a new exchange. The list starts over at page 1
// each time the screen comes on screen (also on return from an exchange).
// Storyboard "My", "exchangeBeanVC"; the scene supplies the exchange button.

#include <QList>

#include <memory>

#include "net/ServerRequest.h"
#include "ui/lists/PagedList.h"
#include "ui/lists/TableViewController.h"

namespace ui {
class NavigationController;
}

class ExchangeBeanModel;
class ResultArrayModel;

class ExchangeBeanVC : public ui::TableViewController {
  Q_OBJECT
 public:
  ExchangeBeanVC();
  ~ExchangeBeanVC() override;

  // Makes the exchange records and pushes them; null when `nav` is.
  static ExchangeBeanVC* pushRecords(ui::NavigationController* nav);

  // Action of the exchange button: opens the exchange form.
  void btnExchange_Click();

  const QList<std::shared_ptr<ExchangeBeanModel>>& list() const { return _list; }
  int page() const { return currentPage; }

  void pullDown();
  void pullUp();

  int numberOfSectionsInTableView(ui::TableView* tableView) override;
  int numberOfRowsInSection(ui::TableView* tableView, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  qreal heightForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

  static constexpr int kPageSize = 10;
  static constexpr qreal kRowHeight = 64;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void initView();
  void initData();
  void loadData();
  void queryExchangeBeanFinished(const ResultArrayModel& result);
  void queryExchangeBeanFailed();

  QList<std::shared_ptr<ExchangeBeanModel>> _list;
  int currentPage = 1;
  ui::PagedList pages_{kPageSize};  // the pages whose rows _list holds
  QString user_code;
  PendingRequest pending_;
};
