#pragma once
// The nickname screen: one field that takes the keyboard when the screen
// loads. Saving does nothing (the server has no operation for a nickname) and
// no code opens it. Storyboard "My", "changeNickNameVC".

#include <QPointer>

#include "ui/lists/TableViewController.h"

namespace ui {
class TextField;
}

class ChangeNickNameVC : public ui::TableViewController {
  Q_OBJECT
 public:
  ChangeNickNameVC();
  ~ChangeNickNameVC() override;

  QPointer<ui::TextField> txtNickName;

  void btnSave_Click();

 protected:
  void viewDidLoad() override;
};
