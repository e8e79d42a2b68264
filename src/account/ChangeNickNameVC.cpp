/*
 * Gives the nickname field the keyboard once the view has loaded; the save action's body is empty.
 */
#include "account/ChangeNickNameVC.h"

#include "ui/views/TextField.h"

ChangeNickNameVC::ChangeNickNameVC() = default;
ChangeNickNameVC::~ChangeNickNameVC() = default;

void ChangeNickNameVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  if (txtNickName) txtNickName->becomeFirstResponder();
}

void ChangeNickNameVC::btnSave_Click() {}
