#pragma once
// A new common address: the place is picked on the map (a tap on the address
// field opens the picker), a remark is optional. Storyboard "Other",
// "addAddressVC"; outlets and the save action connected by the scene.

#include <QPointer>

#include "address/AddAddressDelegate.h"
#include "address/SearchMapDelegate.h"
#include "ui/lists/TableViewController.h"
#include "ui/views/TextFieldDelegate.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui
class ResultModel;

class AddAddressVC : public ui::TableViewController, public ui::TextFieldDelegate, public SearchMapDelegate {
  Q_OBJECT
 public:
  AddAddressVC();
  ~AddAddressVC() override;

  void setDelegate(AddAddressDelegate* delegate) { delegate_.reset(delegate); }
  AddAddressDelegate* delegate() const { return delegate_.get(); }

  // Outlets.
  QPointer<ui::TextField> txtAddress;
  QPointer<ui::TextField> txtRemark;
  QPointer<ui::Button> btnSave;

  // Action.
  void btnSave_Click();

  bool textFieldShouldBeginEditing(ui::TextField* field) override;
  void getLocation(const QString& address, float lat, float lng) override;
  qreal heightForHeaderInSection(ui::TableView* table, int section) override { return 15.0; }
  qreal heightForFooterInSection(ui::TableView* table, int section) override { return 15.0; }

  float lat() const { return _lat; }
  float lng() const { return _lng; }

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void initData();
  void viewTapped();
  void saveFinished(const ResultModel& result);

  ui::WeakDelegatePtr<AddAddressDelegate> delegate_;
  float _lat = 0;
  float _lng = 0;
};
