#pragma once
// Whether the customer allows the camera and the photo album. Main thread only.

#include "ui/media/ImagePicker.h"

class Permissions {
 public:
  Permissions() = delete;

  static bool canUseCamera();
  static bool canUseAlbum();
  // The rules behind them, for a given authorisation status: refused only
  // when restricted or denied.
  static bool canUseCamera(ui::ImagePicker::AuthorizationStatus status);
  static bool canUseAlbum(ui::ImagePicker::AuthorizationStatus status);
};
