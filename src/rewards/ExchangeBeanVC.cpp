/*
 * Runs the paged exchange list like the ledger screen, but viewDidLoad only builds the view.
 * viewWillAppear reloads from page 1, so the list is fetched again on every appearance. Pulls ask
 * the paged list for the page, and loadData sends the exchange query. Answers and failures go back
 * to the paged list, after which currentPage follows its last loaded page. The exchange button
 * pushes the exchange form.
 */
#include "rewards/ExchangeBeanVC.h"

#include <algorithm>

#include "account/Session.h"
#include "common/MyUtil.h"
#include "storyboards/SceneIds.h"
#include "model/ExchangeBeanModel.h"
#include "model/ResultArrayModel.h"
#include "net/GoldBeanIntegralDAL.h"
#include "rewards/ExchangeBeanCell.h"
#include "rewards/MakeExchangeBeanVC.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"

ExchangeBeanVC::ExchangeBeanVC() : TableViewController(ui::TableView::Style::Plain) {}
ExchangeBeanVC::~ExchangeBeanVC() = default;

ExchangeBeanVC* ExchangeBeanVC::pushRecords(ui::NavigationController* nav) {
  return storyboards::push(nav, storyboards::kExchangeBeanVC);
}

void ExchangeBeanVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
}

void ExchangeBeanVC::viewWillAppear(bool animated) {
  TableViewController::viewWillAppear(animated);
  // This runs on every appearance, including the first, after viewDidLoad has attached the paged
  // list to the table.
  initData();
}

void ExchangeBeanVC::initView() {
  MyUtil::setExtraCellLineHidden(tableView());
  tableView()->setRefreshHeader(MyUtil::makeRefreshHeader(this, [this] { pullDown(); }));
  tableView()->setRefreshFooter(MyUtil::makeRefreshFooter(this, [this] { pullUp(); }));
  pages_.setTableView(tableView());
}

void ExchangeBeanVC::initData() {
  currentPage = 1;
  // The user code is read again each time, so a change of session shows on the next appearance.
  user_code = Session::userInfoValue(QStringLiteral("user_code"));
  loadData();
}

void ExchangeBeanVC::pullDown() {
  currentPage = pages_.pageToLoad(false);
  loadData();
}

void ExchangeBeanVC::pullUp() {
  currentPage = pages_.pageToLoad(true);
  loadData();
}

void ExchangeBeanVC::loadData() {
  const QString code = user_code;
  const QString page = QString::number(currentPage);
  ServerRequest(this, GoldBeanIntegralDAL::kQueryExchangeBean({.user_code = code, .page = page}))
      .overlay(view(), QStringLiteral("数据加载中，请稍候"))
      .replacing(pending_)
      .onFinished([this](const ResultArrayModel& result) { queryExchangeBeanFinished(result); })
      .onFailed([this] { queryExchangeBeanFailed(); })
      .send();
}

void ExchangeBeanVC::queryExchangeBeanFinished(const ResultArrayModel& result) {
  // Only a non-zero return_code is an accepted page; otherwise the server's message is shown.
  const bool accepted = result.return_code != 0;
  if (!accepted) MyUtil::showHud(view(), result.return_info);
  pages_.pageArrived(currentPage, _list, result.dataAs<ExchangeBeanModel>(), accepted);
  currentPage = std::max(1, pages_.loadedPage());
}

void ExchangeBeanVC::queryExchangeBeanFailed() {
  pages_.pageFailed();
  // The page that failed is asked for again by the next pull-up.
  currentPage = std::max(1, pages_.loadedPage());
}

void ExchangeBeanVC::btnExchange_Click() {
  // The form is pushed on this screen's navigation controller; coming back triggers viewWillAppear
  // and so a fresh page 1.
  storyboards::push(navigationController(), storyboards::kMakeExchangeBeanVC);
}

int ExchangeBeanVC::numberOfSectionsInTableView(ui::TableView*) { return 1; }

int ExchangeBeanVC::numberOfRowsInSection(ui::TableView*, int) { return static_cast<int>(_list.size()); }

qreal ExchangeBeanVC::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) { return kRowHeight; }

ui::TableViewCell* ExchangeBeanVC::cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  ui::TableViewCell* cell = table->dequeueReusableCell(ExchangeBeanCell::kReuseIdentifier, indexPath);
  // Rows past the end of _list, or a dequeued cell of another class, come back unfilled.
  if (auto* record = qobject_cast<ExchangeBeanCell*>(cell); record && indexPath.row < _list.size())
    record->fill(*_list.at(indexPath.row));
  return cell;
}

void ExchangeBeanVC::didSelectRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  // Selection is only cleared; tapping a row opens nothing.
  table->deselectRow(indexPath, true);
}
