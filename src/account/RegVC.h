#pragma once
// The registration screen: name, phone, SMS code (with the 60-second
// countdown of the code button), password twice and an optional invitation
// code. Pushed by the login screen (storyboard "Other", "regVC"); an accepted
// registration stores the session, tells the delegate the new rank and pops.
// Outlets and actions are connected by the scene.

#include <QPointer>
#include <QString>

#include "account/RegDelegate.h"
#include "ui/lists/TableViewController.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui
class ResultPhoneCodeModel;
class ResultUserModel;

class RegVC : public ui::TableViewController {
  Q_OBJECT
 public:
  RegVC();
  ~RegVC() override;

  // Held weakly: the login screen beneath owns this screen's navigation.
  void setDelegate(RegDelegate* delegate) { delegate_.reset(delegate); }
  RegDelegate* delegate() const { return delegate_.get(); }

  // Outlets.
  QPointer<ui::TextField> txtName;
  QPointer<ui::TextField> txtPhone;
  QPointer<ui::TextField> txtVCode;
  QPointer<ui::TextField> txtPwd;
  QPointer<ui::TextField> txtPwdAgain;
  QPointer<ui::TextField> txtInviteCode;
  QPointer<ui::Button> btnGetVCode;
  QPointer<ui::Button> btnReg;

  // Actions.
  void btnGetVCode_Click();
  void btnReg_Click();

  // The answer of the last accepted code request ("" until then).
  QString messageId() const { return getVCode_; }
  QString codePhone() const { return usePhone_; }

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void initData();
  void viewTapped();
  void getPhoneCodeFinished(const ResultPhoneCodeModel& result);
  void reg();
  void regFinished(const ResultUserModel& result);

  ui::WeakDelegatePtr<RegDelegate> delegate_;
  QString getVCode_;
  QString usePhone_;
};
