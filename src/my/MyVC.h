#pragma once
// The My page, root of the My tab: a header with the customer's avatar on a
// blurred copy of itself, his name and his gold-bean and points balances (a
// login button instead while logged out), over a menu of ten rows leading to
// his account, his web pages, coupons, common addresses, ledgers, the bean
// exchange and the about page. The header's picture stretches when the list
// is pulled down.
//
// Storyboard "My", initial scene; the scene lays out the header's labels and
// buttons (outlets below) and the "myCell" prototype. The navigation bar is
// hidden while the page is on screen and shown again right before a push.
// Main thread only.

#include <QPointer>
#include <QString>

#include "net/ServerRequest.h"
#include "ui/lists/TableViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class ResultModel;
class TransparentView;

class MyVC : public ui::TableViewController {
  Q_OBJECT
 public:
  MyVC();
  ~MyVC() override;

  // Outlets, set by the scene.
  QPointer<ui::ImageView> imgHead;
  QPointer<ui::Label> lblName;
  QPointer<ui::Label> lblGoldBean;
  QPointer<ui::Button> btnGoldBean;
  QPointer<ui::Label> lblIntegral;
  QPointer<ui::Button> btnIntegral;
  QPointer<ui::Button> btnToLogin;

  // Actions.
  void btnGlodBean_Click();
  void btnIntegral_Click();
  void btnToLogin_Click();

  void toGoldBeadDetail();
  void toIntegralDetail();

  // What the page holds.
  QString user_code;
  QString strBean;
  QString strIntegral;
  ui::ImageView* topView() const { return topView_; }
  TransparentView* headerView() const { return header_; }

  static constexpr qreal kHeaderHeight = 150;
  static constexpr qreal kAvatarRadius = 35;

  // The two fields of a balance reply's return_info ("beans,points"); a
  // missing second field is empty.
  static std::pair<QString, QString> splitBalances(const QString& returnInfo);

  // One row of the menu, as the table shows it.
  struct MenuRow {
    const char* icon;
    QString title;
    bool needsLogin;
  };
  static MenuRow menuRow(int section, int row);

  int numberOfSectionsInTableView(ui::TableView* tableView) override;
  int numberOfRowsInSection(ui::TableView* tableView, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  qreal heightForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void initView();
  void initTableHeadView();
  void initData();
  void showLoggedOut();
  void showLoggedIn();
  void getBeanIntegralFinished(const ResultModel& result);
  void openRow(int section, int row);
  void pushLedger(int tag, const QString& title);
  void pushWebPage(const QString& title, const QString& page);
  void showBarBeforePush();

  ui::ImageView* topView_ = nullptr;
  int headerPicture_ = 0;  // counts the pictures asked for the header; the latest is shown
  TransparentView* header_ = nullptr;
  PendingRequest balances_;
};
