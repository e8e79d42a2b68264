/*
 * Declares the change screen as a table controller that also takes text field callbacks, to stop
 * typing in the address field, and map picker answers, to take the picked place.
 */
#pragma once
// Changes or deletes one common address. The opener sets addressModel and
// user_code. Storyboard "Other", "changeAddressVC"; outlets and the save and
// delete actions connected by the scene.

#include <QPointer>
#include <QString>

#include <memory>

#include "address/ChangeAddressDelegate.h"
#include "address/SearchMapDelegate.h"
#include "ui/lists/TableViewController.h"
#include "ui/views/TextFieldDelegate.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui
class AddressModel;
class ResultModel;

class ChangeAddressVC : public ui::TableViewController, public ui::TextFieldDelegate, public SearchMapDelegate {
  Q_OBJECT
 public:
  ChangeAddressVC();
  ~ChangeAddressVC() override;

  // The delegate is held through WeakDelegatePtr; a new call replaces the old one.
  void setDelegate(ChangeAddressDelegate* delegate) { delegate_.reset(delegate); }
  ChangeAddressDelegate* delegate() const { return delegate_.get(); }
  // Shared, not copied, with whoever set it, so both see the same record.
  std::shared_ptr<AddressModel> addressModel;
  QString user_code;

  // Outlets.
  QPointer<ui::TextField> txtAddress;
  QPointer<ui::TextField> txtRemark;
  QPointer<ui::Button> btnSave;

  // Actions.
  void btnSave_Click();
  void btnDel_Click();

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

  ui::WeakDelegatePtr<ChangeAddressDelegate> delegate_;
  // Zero until viewDidLoad copies the model's coordinates or the picker answers; lat() and lng()
  // read them.
  float _lat = 0;
  float _lng = 0;
};
