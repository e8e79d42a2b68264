/*
 * Runs the paged ledger. viewDidLoad sets the title, attaches the refresh controls and the paged
 * list, then loads page 1. Each pull asks the paged list which page to load, and loadData sends
 * the bean or points query by tag. The answer goes back into the paged list, which merges its rows
 * into _list, and currentPage then follows the last page it holds.
 */
#include "rewards/BeanIntegralDetailVC.h"

#include <algorithm>

#include "account/Session.h"
#include "common/MyUtil.h"
#include "storyboards/SceneIds.h"
#include "model/GoldBeanModel.h"
#include "model/IntegralModel.h"
#include "model/ResultArrayModel.h"
#include "net/GoldBeanIntegralDAL.h"
#include "rewards/BeanIntegralCell.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"

BeanIntegralDetailVC::BeanIntegralDetailVC() : TableViewController(ui::TableView::Style::Plain) {}
BeanIntegralDetailVC::~BeanIntegralDetailVC() = default;

BeanIntegralDetailVC* BeanIntegralDetailVC::pushLedger(ui::NavigationController* nav, int tag) {
  return storyboards::push(
      nav, storyboards::kBeanIntegralDetailVC, [tag](BeanIntegralDetailVC* vc) {
        // tag is set first so the title can be chosen from it; any tag other than kBeanTag gets
        // the points title.
        vc->tag = tag;
        vc->strTitle = tag == kBeanTag ? beanTitle() : integralTitle();
      });
}

void BeanIntegralDetailVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  navigationItem()->setTitle(strTitle);
  initView();
  initData();
}

void BeanIntegralDetailVC::initView() {
  MyUtil::setExtraCellLineHidden(tableView());
  tableView()->setRefreshHeader(MyUtil::makeRefreshHeader(this, [this] { pullDown(); }));
  tableView()->setRefreshFooter(MyUtil::makeRefreshFooter(this, [this] { pullUp(); }));
  pages_.setTableView(tableView());
}

void BeanIntegralDetailVC::initData() {
  // This is called once, from viewDidLoad, so the ledger does not reload when the screen
  // reappears.
  currentPage = 1;
  user_code = Session::userInfoValue(QStringLiteral("user_code"));
  loadData();
}

void BeanIntegralDetailVC::pullDown() {
  currentPage = pages_.pageToLoad(false);
  loadData();
}

void BeanIntegralDetailVC::pullUp() {
  currentPage = pages_.pageToLoad(true);
  loadData();
}

void BeanIntegralDetailVC::loadData() {
  // These are copied into values here so the request carries the user and page as they are at send
  // time.
  const QString code = user_code;
  const QString page = QString::number(currentPage);
  const bool beans = tag == kBeanTag;
  ServerRequest(this, beans ? GoldBeanIntegralDAL::kQueryBeanDetail({.user_code = code, .page = page})
                            : GoldBeanIntegralDAL::kQueryIntegralDetail({.user_code = code, .page = page}))
      .overlay(view(), QStringLiteral("数据加载中，请稍候"))
      .replacing(pending_)
      .onFinished([this](const ResultArrayModel& result) { queryBeanIntegralDetailFinished(result); })
      .onFailed([this] { queryBeanIntegralDetailFailed(); })
      .send();
}

void BeanIntegralDetailVC::queryBeanIntegralDetailFinished(const ResultArrayModel& result) {
  // A non-zero return_code means the server accepted the request. On 0, the server's message is
  // shown and the page is reported as refused.
  const bool accepted = result.return_code != 0;
  if (!accepted) MyUtil::showHud(view(), result.return_info);
  // An answer without return_data counts as an empty page.
  pages_.pageArrived(currentPage, _list, result.return_data.value_or(QList<std::shared_ptr<DataModel>>()), accepted);
  // For example, a loadedPage() of 0 (no page held yet) gives page 1.
  currentPage = std::max(1, pages_.loadedPage());
}

void BeanIntegralDetailVC::queryBeanIntegralDetailFailed() {
  pages_.pageFailed();
  // The page that failed is asked for again by the next pull-up.
  currentPage = std::max(1, pages_.loadedPage());
}

int BeanIntegralDetailVC::numberOfSectionsInTableView(ui::TableView*) { return 1; }

int BeanIntegralDetailVC::numberOfRowsInSection(ui::TableView*, int) { return static_cast<int>(_list.size()); }

qreal BeanIntegralDetailVC::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) { return kRowHeight; }

ui::TableViewCell* BeanIntegralDetailVC::cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  ui::TableViewCell* cell = table->dequeueReusableCell(BeanIntegralCell::kReuseIdentifier, indexPath);
  auto* entry = qobject_cast<BeanIntegralCell*>(cell);
  // A cell of another class, or a row past the end of _list, is returned unfilled.
  if (!entry || indexPath.row >= _list.size()) return cell;
  const DataModel* record = _list.at(indexPath.row).get();
  // Rows are cast by tag; a record of the other model type leaves the cell as it was dequeued.
  if (tag == kBeanTag) {
    if (auto* bean = dynamic_cast<const GoldBeanModel*>(record)) entry->fill(bean->source, bean->create_time, bean->bean);
  } else if (auto* points = dynamic_cast<const IntegralModel*>(record)) {
    entry->fill(points->source, points->create_time, points->integral);
  }
  return cell;
}

void BeanIntegralDetailVC::didSelectRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  table->deselectRow(indexPath, true);
}
