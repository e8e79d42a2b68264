#pragma once
// The ledger of gold beans (tag 1) or of points (any other tag), page by page,
// newest first; pull down to start over, pull up for the next page.
// Storyboard "My", "beanIntegralDetailVC". The opener sets tag and strTitle
// before the screen loads (pushLedger() does both).

#include <QList>

#include <memory>

#include "net/ServerRequest.h"
#include "ui/lists/PagedList.h"
#include "ui/lists/TableViewController.h"

namespace ui {
class NavigationController;
}

class DataModel;
class ResultArrayModel;

class BeanIntegralDetailVC : public ui::TableViewController {
  Q_OBJECT
 public:
  BeanIntegralDetailVC();
  ~BeanIntegralDetailVC() override;

  static constexpr int kBeanTag = 1;
  static constexpr int kIntegralTag = 2;
  static QString beanTitle() { return QStringLiteral("金豆明细"); }
  static QString integralTitle() { return QStringLiteral("积分明细"); }

  // Makes the ledger for `tag` with its title and pushes it; null when `nav` is.
  static BeanIntegralDetailVC* pushLedger(ui::NavigationController* nav, int tag);

  int tag = kBeanTag;
  QString strTitle;

  const QList<std::shared_ptr<DataModel>>& list() const { return _list; }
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

 private:
  void initView();
  void initData();
  void loadData();
  void queryBeanIntegralDetailFinished(const ResultArrayModel& result);
  void queryBeanIntegralDetailFailed();

  QList<std::shared_ptr<DataModel>> _list;
  int currentPage = 1;
  ui::PagedList pages_{kPageSize};  // the pages whose rows _list holds
  QString user_code;
  PendingRequest pending_;
};
