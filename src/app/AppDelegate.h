#pragma once
// The application delegate: at launch it only hands the map key to the map
// layer; it answers no other application event.

#include "ui/navigation/ApplicationMain.h"

class AppDelegate : public ui::ApplicationDelegate {
  Q_OBJECT
 public:
  using ui::ApplicationDelegate::ApplicationDelegate;
  bool didFinishLaunching() override;
};
