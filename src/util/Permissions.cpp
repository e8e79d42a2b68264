/*
 * Turns the image picker's authorisation status into a yes or no for the camera and the album,
 * with one rule for both.
 */
#include "util/Permissions.h"

bool Permissions::canUseCamera(ui::ImagePicker::AuthorizationStatus status) {
  using S = ui::ImagePicker::AuthorizationStatus;
  // Every status other than these two counts as allowed.
  return status != S::Restricted && status != S::Denied;
}

bool Permissions::canUseAlbum(ui::ImagePicker::AuthorizationStatus status) {
  using S = ui::ImagePicker::AuthorizationStatus;
  return status != S::Restricted && status != S::Denied;
}

// These forms read the current status from ui::ImagePicker and apply the same rule.
bool Permissions::canUseCamera() { return canUseCamera(ui::ImagePicker::cameraAuthorizationStatus()); }

bool Permissions::canUseAlbum() { return canUseAlbum(ui::ImagePicker::albumAuthorizationStatus()); }
