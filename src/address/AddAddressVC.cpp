/*
 * Runs the new-address screen. A tap on the address field pushes the map picker instead of
 * editing, and the picker's answer through getLocation fills the field and the stored coordinates.
 * Save checks them and sends them with the remark to the server. _lat and _lng start at zero from
 * initData, so a save before a place was picked fails the check and only shows a hud. On a
 * successful answer the delegate is told and the screen pops.
 */
#include "address/AddAddressVC.h"

#include <QLineEdit>

#include "account/Session.h"
#include "address/AddAddressDelegate.h"
#include "address/AddressForm.h"
#include "common/MyUtil.h"
#include "model/ResultModel.h"
#include "net/AddressDAL.h"
#include "net/ServerRequest.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Button.h"
#include "ui/views/Responder.h"
#include "ui/views/TapGestureRecognizer.h"
#include "ui/views/TextField.h"

AddAddressVC::AddAddressVC() = default;
AddAddressVC::~AddAddressVC() = default;

void AddAddressVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
  initData();
}

void AddAddressVC::initView() {
  if (txtAddress) txtAddress->setDelegate(this);
  if (btnSave) {
    btnSave->setCornerRadius(3.0);
    btnSave->setClipsToBounds(true);
  }
  // A tap anywhere on the view ends any editing in it, such as of the remark field.
  new ui::TapGestureRecognizer(view(), [this] { viewTapped(); });
}

void AddAddressVC::initData() {
  _lat = 0;
  _lng = 0;
}

void AddAddressVC::viewTapped() { ui::Responder::endEditing(view()); }

bool AddAddressVC::textFieldShouldBeginEditing(ui::TextField* field) {
  if (field != txtAddress) return true;
  AddressForm::openPicker(navigationController(), this);
  // Returning false keeps the address field from being typed into, so its text only comes from the
  // picker.
  return false;
}

void AddAddressVC::getLocation(const QString& address, float lat, float lng) {
  if (txtAddress) {
    txtAddress->setText(address);
    txtAddress->editor()->setCursorPosition(0);  // a long address shows from its start
  }
  _lat = lat;
  _lng = lng;
}

void AddAddressVC::btnSave_Click() {
  const QString address = txtAddress ? txtAddress->text() : QString();
  // Both coordinates must be non-zero, so the 0,0 set by initData is refused even if the field
  // held text.
  if (!AddressForm::hasPlace(address, _lat, _lng)) {
    MyUtil::showHud(view(), QStringLiteral("请在地图中选择常用地址"));
    return;
  }
  const QString remark = txtRemark ? txtRemark->text() : QString();
  const Coordinate place{.latitude = AddressForm::coordinateText(_lat),
                         .longitude = AddressForm::coordinateText(_lng)};
  ServerRequest(this, AddressDAL::kAddNewAddress({.user_code = Session::userInfoValue(QStringLiteral("user_code")),
                                                  .place = place,
                                                  .addr = address,
                                                  .remark = remark}))
      .overlay(view(), QStringLiteral("常用地址保存中，请稍候"))
      .onSuccess([this](const ResultModel& result) { saveFinished(result); })
      .send();
}

void AddAddressVC::saveFinished(const ResultModel&) {
  // Only the success handler calls this, so the flag passed is always true.
  if (AddAddressDelegate* d = delegate_.get()) d->addAddressSuccess(true);
  if (navigationController()) navigationController()->popViewController(true);
}
