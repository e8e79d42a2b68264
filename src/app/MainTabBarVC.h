#pragma once
// The root of the app: four tabs (Home, Mall, Orders, My). When its view
// loads it styles the tabs' selected look and, once for the whole app, every
// navigation bar and the status bar.

#include <QStringList>

#include "ui/navigation/TabBarController.h"

class MainTabBarVC : public ui::TabBarController {
  Q_OBJECT
 public:
  using ui::TabBarController::TabBarController;

  // Selected-tab images by tab index.
  static const QStringList& selectedImageNames();

 protected:
  void viewDidLoad() override;
};
