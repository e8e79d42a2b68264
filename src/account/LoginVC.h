#pragma once
// The login screen: phone number and password, the way to registration and
// a close button. Opened only through MyUtil::showLoginVC (storyboard
// "Other", "loginVC") as the root of a modally presented navigation
// controller; an accepted login or registration stores the session and
// dismisses that whole flow. Outlets and actions are connected by the scene.

#include <QPointer>

#include "account/RegDelegate.h"
#include "ui/lists/TableViewController.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui
class ResultUserModel;

class LoginVC : public ui::TableViewController, public RegDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kClientVersion = "103";

  LoginVC();
  ~LoginVC() override;

  // Outlets.
  QPointer<ui::TextField> txtPhone;
  QPointer<ui::TextField> txtPwd;
  QPointer<ui::Button> btnLogin;

  // Actions.
  void btnBack_Click();
  void btnReg_Click();
  void btnLogin_Click();

  // RegDelegate: the welcome alert (0.4 s later), then the flow closes.
  void regSuccess(const QString& rank) override;

  // The welcome message for a new customer of that rank.
  static QString welcomeMessage(const QString& rank);

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void viewTapped();
  void login();
  void loginFinished(const ResultUserModel& result);

};
