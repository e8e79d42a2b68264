/*
 * Runs the daily sign-in screen. loadData asks the server for one page of records together with
 * the sign-in state, and querySignInfoFinished sets the button and day count and hands the rows to
 * pages_, which keeps _list. currentPage is shared by requests and replies: a pull sets it from
 * pages_, and after each reply or failure it falls back to the last page pages_ holds, never below
 * 1. Signing in is a separate request whose success alert reloads page 1, so the button and
 * records pick up the new state.
 */
#include "home/SignVC.h"

#include <algorithm>

#include "account/Session.h"
#include "common/MyUtil.h"
#include "storyboards/SceneIds.h"
#include "home/SignRecordCell.h"
#include "model/ResultArrayModel.h"
#include "model/ResultModel.h"
#include "model/SignInModel.h"
#include "net/SignInDAL.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Button.h"
#include "ui/views/Label.h"
#include "web/GlobalWebViewVC.h"
#include "web/WebPageLink.h"

SignVC::SignVC() = default;
SignVC::~SignVC() = default;

// The table's data source, delegate and refresh controls must be in place before the first load,
// so the view is set up first.
void SignVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initView();
  initData();
}

void SignVC::initView() {
  if (tableView) {
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    MyUtil::setExtraCellLineHidden(tableView);
    tableView->setRefreshHeader(MyUtil::makeRefreshHeader(this, [this] { pullDown(); }));
    tableView->setRefreshFooter(MyUtil::makeRefreshFooter(this, [this] { pullUp(); }));
    pages_.setTableView(tableView);
  }
  // Until the first record reply the button stays disabled with the grey waiting title;
  // querySignInfoFinished then enables it or marks it signed.
  if (btnSign) {
    btnSign->setTitleColor(waitingTitleColor(), ui::Button::Disabled);
    btnSign->setTitle(QStringLiteral("签到"), ui::Button::Disabled);
    btnSign->setEnabled(false);
  }
}

void SignVC::initData() {
  currentPage = 1;
  // Read once here; every later request and web page link uses this copy.
  user_code = Session::userInfoValue(QStringLiteral("user_code"));
  loadData();
}

void SignVC::pullDown() {
  // pages_ picks the page number, and currentPage holds it until the reply so that
  // querySignInfoFinished can hand the same number back.
  currentPage = pages_.pageToLoad(false);
  loadData();
}

void SignVC::pullUp() {
  currentPage = pages_.pageToLoad(true);
  loadData();
}

void SignVC::loadData() {
  const QString code = user_code;
  const QString page = QString::number(currentPage);
  // Replies go to querySignInfoFinished and failures to querySignInfoFailed; both read
  // currentPage, so it must still name the requested page by then.
  ServerRequest(this, SignInDAL::kQuerySignInfo({.user_code = code, .page = page}))
      .overlay(view(), QStringLiteral("数据加载中，请稍候"))
      .replacing(listPending_)
      .onFinished([this](const ResultArrayModel& result) { querySignInfoFinished(result); })
      .onFailed([this] { querySignInfoFailed(); })
      .send();
}

// Example: "1,7" gives signedToday true and days "7"; "0" gives false and empty days, because
// QStringList::value returns an empty string past the end.
SignVC::SignState SignVC::parseSignState(const QString& returnInfo) {
  const QStringList fields = returnInfo.split(QLatin1Char(','));
  SignState state;
  state.signedToday = fields.value(0) == QLatin1String("1");
  state.days = fields.value(1);
  return state;
}

void SignVC::querySignInfoFinished(const ResultArrayModel& result) {
  // Any nonzero return_code counts as accepted; otherwise return_info is shown as a hint and the
  // button and day count stay as they were.
  const bool accepted = result.return_code != 0;
  if (accepted) {
    const SignState state = parseSignState(result.return_info);
    if (btnSign) {
      if (state.signedToday) {
        btnSign->setEnabled(false);
        btnSign->setTitle(QStringLiteral("已签到"), ui::Button::Disabled);
      } else {
        btnSign->setEnabled(true);
        btnSign->setTitle(QStringLiteral("签到"), ui::Button::Normal);
      }
    }
    if (lblDay) lblDay->setText(state.days);
  } else {
    MyUtil::showHud(view(), result.return_info);
  }
  // The rows go to pages_ even when refused, along with the accepted flag and the page they were
  // asked for.
  pages_.pageArrived(currentPage, _list, result.dataAs<SignInModel>(), accepted);
  // If loadedPage() returns 0, currentPage becomes 1.
  currentPage = std::max(1, pages_.loadedPage());
}

void SignVC::querySignInfoFailed() {
  pages_.pageFailed();
  // The page that failed is asked for again by the next pull-up.
  currentPage = std::max(1, pages_.loadedPage());
}

int SignVC::numberOfRowsInSection(ui::TableView*, int) { return static_cast<int>(_list.size()); }

ui::TableViewCell* SignVC::cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  ui::TableViewCell* cell = table->dequeueReusableCell(SignRecordCell::kReuseIdentifier, indexPath);
  // A cell of another type, or a row beyond _list, is returned unfilled.
  if (auto* record = qobject_cast<SignRecordCell*>(cell); record && indexPath.row < _list.size())
    record->fill(*_list.at(indexPath.row));
  return cell;
}

void SignVC::didSelectRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  // Rows lead nowhere; the selection is only cleared, with animation.
  table->deselectRow(indexPath, true);
}

void SignVC::btnSign_Click() {
  const QString code = user_code;
  // Only success is handled; its return_info is the point count shown in the alert.
  ServerRequest(this, SignInDAL::kSignIn(code))
      .overlay(view(), QStringLiteral("签到中，请稍候"))
      .replacing(signPending_)
      .onSuccess([this](const ResultModel& result) { signInFinished(result); })
      .send();
}

void SignVC::signInFinished(const ResultModel& result) {
  // The screen is passed as the alert's delegate, so its single button reaches
  // clickedButtonAtIndex with index 0.
  auto* alert = new ui::AlertView(QStringLiteral("提示"),
                                  QStringLiteral("签到成功，恭喜您获得%1积分").arg(result.return_info), this,
                                  QString(), {QStringLiteral("确定")});
  alert->show();
}

void SignVC::clickedButtonAtIndex(ui::AlertView*, int index) {
  // Index 0 is the only button; reloading page 1 shows the new sign-in state and record.
  if (index != 0) return;
  currentPage = 1;
  loadData();
}

void SignVC::openWebPage(const QString& title, const QString& endpoint) {
  // If the storyboard cannot make the web screen, nothing opens.
  auto* web = storyboards::instantiate(storyboards::kGlobalWebViewVC);
  if (!web) return;
  web->strTitle = title;
  // The customer's code goes along as a parameter of the server page.
  web->url = WebPageLink::serverPage(endpoint, {{QStringLiteral("user_code"), user_code}});
  // Without a navigation controller nothing would take the web screen, so it is deleted.
  if (ui::NavigationController* nav = navigationController())
    nav->pushViewController(web, true);
  else
    delete web;
}

void SignVC::btnSignRule_Click() { openWebPage(QStringLiteral("签到规则"), QStringLiteral("phone_toIosSignRule.do")); }

void SignVC::btnRight_Click() { openWebPage(QStringLiteral("幸运转盘"), QStringLiteral("phone_toIosTurntable.do")); }
