#pragma once
// The password screen: old password, new password twice, checked in order on
// the device; only the server compares the old password. A change leaves the
// session as it is. Storyboard "My", "changePwdVC"; outlets and action
// connected by the scene.

#include <QPointer>

#include "ui/lists/TableViewController.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui
class ResultModel;

class ChangePwdVC : public ui::TableViewController {
  Q_OBJECT
 public:
  ChangePwdVC();
  ~ChangePwdVC() override;

  // Outlets.
  QPointer<ui::TextField> txtOldPwd;
  QPointer<ui::TextField> txtPwd1;
  QPointer<ui::TextField> txtPwd2;
  QPointer<ui::Button> btnSave;

  // Action.
  void btnSave_Click();

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void viewTapped();
  void resetPwd();
  void resetPwdFinished(const ResultModel& result);

};
