/*
 * Holds the helpers both address screens call: the picker push, the save check and the coordinate
 * formatting.
 */
#include "address/AddressForm.h"

#include "address/GlobalSearchMapVC.h"
#include "util/NSStringQel.h"
#include "storyboards/SceneIds.h"

namespace AddressForm {

void openPicker(ui::NavigationController* nav, SearchMapDelegate* delegate) {
  storyboards::push(nav, storyboards::kGlobalSearchMapVC,
                                       [&](GlobalSearchMapVC* vc) {
                                         vc->strTitle = QStringLiteral("选择地址");
                                         vc->setDelegate(delegate);
                                       });
}

bool hasPlace(const QString& address, float lat, float lng) {
  // A coordinate of exactly zero counts as not picked.
  return !NSStringQel::isNullOrEmpty(address) && lat != 0 && lng != 0;
}

// %f prints six decimals, so a float 31.2304 is sent as "31.230400".
QString coordinateText(float value) { return QString::asprintf("%f", double(value)); }

}  // namespace AddressForm
