#include "rewards/BeanIntegralDetailVC.h"

#include "account/Session.h"
#include "common/MyUtil.h"
#include "common/SceneIds.h"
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
  return storyboards::push<BeanIntegralDetailVC>(
      nav, storyboards::kMy, storyboards::kBeanIntegralDetailVC, [tag](BeanIntegralDetailVC* vc) {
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
}

void BeanIntegralDetailVC::initData() {
  currentPage = 1;
  user_code = Session::userInfoValue(QStringLiteral("user_code"));
  loadData();
}

void BeanIntegralDetailVC::pullDown() {
  currentPage = 1;
  loadData();
}

void BeanIntegralDetailVC::pullUp() {
  currentPage += 1;
  loadData();
}

void BeanIntegralDetailVC::loadData() {
  const QString code = user_code;
  const QString page = QString::number(currentPage);
  const bool beans = tag == kBeanTag;
  ServerRequest(this, GoldBeanIntegralDAL::kQueryBeanIntegralDetail)
      .overlay(view(), QStringLiteral("数据加载中，请稍候"))
      .replacing(pending_)
      .onFinished([this](const ResultArrayModel& result) { queryBeanIntegralDetailFinished(result); })
      .onFailed([this] { queryBeanIntegralDetailFailed(); })
      .send([code, page, beans] {
        return beans ? GoldBeanIntegralDAL::sharedManager()->queryBeanDetail(code, page)
                     : GoldBeanIntegralDAL::sharedManager()->queryIntegralDetail(code, page);
      });
}

void BeanIntegralDetailVC::queryBeanIntegralDetailFinished(const ResultArrayModel& result) {
  endRefreshing();
  if (currentPage == 1) _list.clear();
  if (result.return_code != 0) {
    if (result.return_data) _list.append(*result.return_data);
  } else {
    MyUtil::showHud(view(), result.return_info);
  }
  tableView()->reloadData();
  const qsizetype received = result.return_data ? result.return_data->size() : 0;
  if (received < kPageSize)
    tableView()->refreshFooter()->endRefreshingWithNoMoreData();
  else
    tableView()->refreshFooter()->resetNoMoreData();
}

void BeanIntegralDetailVC::queryBeanIntegralDetailFailed() {
  endRefreshing();
  // The page that failed is asked for again by the next pull-up.
  if (currentPage > 1) currentPage -= 1;
  MyUtil::showHud(view(), QStringLiteral("网络异常"));
}

void BeanIntegralDetailVC::endRefreshing() {
  if (ui::RefreshHeader* header = tableView()->refreshHeader()) header->endRefreshing();
  if (ui::RefreshFooter* footer = tableView()->refreshFooter()) footer->endRefreshing();
}

int BeanIntegralDetailVC::numberOfSectionsInTableView(ui::TableView*) { return 1; }

int BeanIntegralDetailVC::numberOfRowsInSection(ui::TableView*, int) { return static_cast<int>(_list.size()); }

qreal BeanIntegralDetailVC::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) { return kRowHeight; }

ui::TableViewCell* BeanIntegralDetailVC::cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  ui::TableViewCell* cell = table->dequeueReusableCell(BeanIntegralCell::kReuseIdentifier, indexPath);
  auto* entry = qobject_cast<BeanIntegralCell*>(cell);
  if (!entry || indexPath.row >= _list.size()) return cell;
  const DataModel* record = _list.at(indexPath.row).get();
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
