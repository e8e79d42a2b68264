#pragma once
// What the two address editing screens share: opening the map picker from
// the address field, the check before saving, and the coordinate texts sent.

#include <QString>

namespace ui {
class NavigationController;
}
class SearchMapDelegate;

namespace AddressForm {

// Pushes the map place picker titled "选择地址" with `delegate`.
void openPicker(ui::NavigationController* nav, SearchMapDelegate* delegate);
// A place was picked on the map: a text that is not blank and two non-zero coordinates.
bool hasPlace(const QString& address, float lat, float lng);
// "%f" of a coordinate.
QString coordinateText(float value);

}  // namespace AddressForm
