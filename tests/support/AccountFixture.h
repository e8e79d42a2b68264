#pragma once
// Fixture of the account screen tests: the screen fixture with the My tab
// selected, the login flow, the screens of storyboard "My" and the session
// file on disk.

#include "ScreenFixture.h"

namespace account_test {

using test_support::kDemoPassword;
using test_support::kDemoPhone;
using test_support::kMyTab;

class AccountFixture : public test_support::ScreenFixture {
 protected:
  // The login flow as the app opens it; returns its login screen.
  template <class LoginScreen>
  LoginScreen* openLogin() {
    ui::ViewController* presenter = myNav_->topViewController();
    MyUtil::showLoginVC(presenter);
    auto* nav = qobject_cast<ui::NavigationController*>(tabs_->presentedViewController());
    if (!nav) return nullptr;
    settle();
    return qobject_cast<LoginScreen*>(nav->topViewController());
  }
  ui::NavigationController* loginFlow() const {
    return qobject_cast<ui::NavigationController*>(tabs_->presentedViewController());
  }
  // Pushes a screen of storyboard "My" on the My tab, as its opener does.
  template <class Screen>
  Screen* pushMy(const QString& identifier) {
    auto* screen = qobject_cast<Screen*>(ui::Storyboard::named("My")->instantiate(identifier));
    if (!screen) return nullptr;
    // The My page shows its hidden bar again before each push.
    myNav_->setNavigationBarHidden(false, false);
    myNav_->pushViewController(screen, true);
    settle();
    return screen;
  }

  // --- session ----------------------------------------------------------------------

  // The session file as written on disk.
  static QJsonObject sessionFile() {
    QFile file(base::UserDefaults::standard().filePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
  }
  static QString sessionFileText() {
    QFile file(base::UserDefaults::standard().filePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

};

}  // namespace account_test
