#pragma once
// About: the app's logo, its version and the service telephone, which both
// service buttons offer to dial after a confirmation. Storyboard "My",
// "aboutVC"; actions connected by the scene.

#include "ui/overlays/AlertView.h"
#include "ui/navigation/ViewController.h"

namespace ui {
class TextField;
}

class AboutVC : public ui::ViewController, public ui::AlertViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kVersionText = "v" ORVANE_VERSION;

  AboutVC();
  ~AboutVC() override;

  // Actions: both ask before dialling.
  void btnService_Click();
  void btnPhone_Call();

  // Index 1 ("确定") dials the service number.
  void clickedButtonAtIndex(ui::AlertView* alert, int index) override;

  ui::TextField* versionField() const { return txtVersion_; }

 protected:
  void viewDidLoad() override;

 private:
  void setUIViews();
  void askToCall();

  ui::TextField* txtVersion_ = nullptr;
};
