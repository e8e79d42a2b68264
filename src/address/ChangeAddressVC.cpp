/*
 * Runs the change screen. viewDidLoad fills the fields from addressModel and copies its
 * coordinates, so saving without picking again resends the stored place. A tap on the address
 * field pushes the map picker, and getLocation replaces the text and the coordinates. Save sends
 * the change and Delete the removal, both under addressModel's id and the opener's user_code. On
 * success each one tells the delegate and pops.
 */
#include "address/ChangeAddressVC.h"

#include <QLineEdit>

#include "address/AddressForm.h"
#include "address/ChangeAddressDelegate.h"
#include "common/MyUtil.h"
#include "model/AddressModel.h"
#include "model/ResultModel.h"
#include "net/AddressDAL.h"
#include "net/ServerRequest.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Button.h"
#include "ui/views/Responder.h"
#include "ui/views/TapGestureRecognizer.h"
#include "ui/views/TextField.h"

ChangeAddressVC::ChangeAddressVC() = default;
ChangeAddressVC::~ChangeAddressVC() = default;

void ChangeAddressVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
  initData();
}

void ChangeAddressVC::initView() {
  if (txtAddress) {
    txtAddress->setText(addressModel ? addressModel->addr : QString());
    // Shows a long stored address from its start.
    txtAddress->editor()->setCursorPosition(0);
    txtAddress->setDelegate(this);
  }
  if (txtRemark) txtRemark->setText(addressModel ? addressModel->remark : QString());
  if (btnSave) {
    btnSave->setCornerRadius(3.0);
    btnSave->setClipsToBounds(true);
  }
  new ui::TapGestureRecognizer(view(), [this] { viewTapped(); });
}

void ChangeAddressVC::initData() {
  // With no model the coordinates stay zero, and Save is refused until a place is picked.
  _lat = addressModel ? addressModel->latitude : 0;
  _lng = addressModel ? addressModel->longitude : 0;
}

void ChangeAddressVC::viewTapped() { ui::Responder::endEditing(view()); }

bool ChangeAddressVC::textFieldShouldBeginEditing(ui::TextField* field) {
  if (field != txtAddress) return true;
  AddressForm::openPicker(navigationController(), this);
  // Returning false keeps the field from being typed into; the picker is its only source.
  return false;
}

void ChangeAddressVC::getLocation(const QString& address, float lat, float lng) {
  if (txtAddress) {
    txtAddress->setText(address);
    txtAddress->editor()->setCursorPosition(0);  // a long address shows from its start
  }
  _lat = lat;
  _lng = lng;
}

void ChangeAddressVC::btnSave_Click() {
  const QString address = txtAddress ? txtAddress->text() : QString();
  if (!AddressForm::hasPlace(address, _lat, _lng)) {
    MyUtil::showHud(view(), QStringLiteral("请在地图中选择常用地址"));
    return;
  }
  const QString remark = txtRemark ? txtRemark->text() : QString();
  // Without a model the id sent is "0".
  const QString id = QString::number(addressModel ? addressModel->addressId : 0);
  const Coordinate place{.latitude = AddressForm::coordinateText(_lat),
                         .longitude = AddressForm::coordinateText(_lng)};
  // The success handler tells the delegate before popping, so the list behind this screen reloads
  // and shows its alert as this screen closes.
  ServerRequest(this, AddressDAL::kChangeAddress(
                          id, {.user_code = user_code, .place = place, .addr = address, .remark = remark}))
      .overlay(view(), QStringLiteral("常用地址修改中，请稍候"))
      .onSuccess([this](const ResultModel&) {
        if (ChangeAddressDelegate* d = delegate_.get()) d->changeAddressSuccess(true);
        if (navigationController()) navigationController()->popViewController(true);
      })
      .send();
}

// No confirmation, as the list's swipe; a refusal or a failure keeps the
// address and says so.
void ChangeAddressVC::btnDel_Click() {
  const QString id = QString::number(addressModel ? addressModel->addressId : 0);
  // Uses the same id rule as Save, so without a model it asks to delete id "0".
  ServerRequest(this, AddressDAL::kDelAddress({.user_code = user_code, .addr_id = id}))
      .overlay(view(), QStringLiteral("删除中，请稍候"))
      .onSuccess([this](const ResultModel&) {
        if (ChangeAddressDelegate* d = delegate_.get()) d->deleteAddressSuccess(true);
        if (navigationController()) navigationController()->popViewController(true);
      })
      .send();
}
