#pragma once
// The daily sign-in: whether the customer has signed in today, his count of
// sign-in days, the sign button and his sign-in records page by page; the
// sign-in rules and the lucky wheel as web pages. Opened from the home page
// for a logged-in customer. Storyboard "Home", "signVC"; outlets and actions
// connected by the scene.
//
// The sign button waits (disabled, grey "签到") until the first record reply,
// then shows "已签到" (disabled) or "签到" (enabled) as the server reports.

#include <QList>
#include <QPointer>

#include <memory>

#include "net/ServerRequest.h"
#include "ui/lists/PagedList.h"
#include "ui/lists/TableViewDataSource.h"
#include "ui/lists/TableViewDelegate.h"
#include "ui/navigation/ViewController.h"
#include "ui/overlays/AlertView.h"

namespace ui {
class Button;
class Label;
class TableView;
}  // namespace ui

class ResultArrayModel;
class ResultModel;
class SignInModel;

class SignVC : public ui::ViewController,
               public ui::TableViewDataSource,
               public ui::TableViewDelegate,
               public ui::AlertViewDelegate {
  Q_OBJECT
 public:
  SignVC();
  ~SignVC() override;

  // Outlets.
  QPointer<ui::Button> btnSign;
  QPointer<ui::Label> lblDay;
  QPointer<ui::TableView> tableView;

  // Actions.
  void btnSign_Click();
  void btnSignRule_Click();
  void btnRight_Click();

  const QList<std::shared_ptr<SignInModel>>& list() const { return _list; }
  int page() const { return currentPage; }

  void pullDown();
  void pullUp();

  int numberOfRowsInSection(ui::TableView* tableView, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  // The success alert's "确定" shows page 1 again.
  void clickedButtonAtIndex(ui::AlertView* alert, int index) override;

  // The sign-in state in a record reply's return_info: "flag,days". A text
  // without "," has no days (empty).
  struct SignState {
    bool signedToday = false;
    QString days;
  };
  static SignState parseSignState(const QString& returnInfo);

  // Disabled look of the waiting and signed states.
  static QColor waitingTitleColor() { return QColor(184, 184, 184); }
  // A page this short is the last one.
  static constexpr int kPageSize = 10;

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void initData();
  void loadData();
  void querySignInfoFinished(const ResultArrayModel& result);
  void querySignInfoFailed();
  void signInFinished(const ResultModel& result);
  void openWebPage(const QString& title, const QString& endpoint);

  QList<std::shared_ptr<SignInModel>> _list;
  int currentPage = 1;
  ui::PagedList pages_{kPageSize};  // the pages whose rows _list holds
  QString user_code;
  PendingRequest listPending_;
  PendingRequest signPending_;
};
