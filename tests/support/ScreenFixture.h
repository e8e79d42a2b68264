#pragma once
// Fixture of the screen tests: the stand-in server in-process on an ephemeral
// port with a fresh database (demo data), the app's base URL pointed at it,
// the real main window (tab bar), a manual clock, instant animations and an
// empty session. Helpers drive the screens as a customer does and read what
// the customer sees and what the server received. Feature fixtures derive
// from it (see AccountFixture.h).

#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Server.h"
#include "account/Session.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "common/MyUtil.h"
#include "util/TextChecks.h"
#include "storyboards/SceneIds.h"
#include "model/ResultUserModel.h"
#include "net/ServerConfig.h"
#include "net/UserDAL.h"
#include "Poll.h"
#include "UiTestHelpers.h"
#include "ui/overlays/AlertView.h"
#include "ui/views/Animation.h"
#include "ui/views/Button.h"
#include "ui/navigation/NavigationController.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/TabBarController.h"
#include "ui/views/TextField.h"
#include "ui/navigation/Window.h"

namespace test_support {

inline const QString kDemoPhone = QStringLiteral("13800000000");
inline const QString kDemoPassword = QStringLiteral("123456");
inline constexpr int kHomeTab = 0;
inline constexpr int kMallTab = 1;
inline constexpr int kOrdersTab = 2;
inline constexpr int kMyTab = 3;

class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString dbPath = dir_.filePath("data/orvane.db");
    prepareDatabase(dbPath);
    if (HasFatalFailure()) return;
    server::Options options;
    options.dbPath = dbPath.toStdString();
    server_ = std::make_unique<server::Server>(options);
    ASSERT_TRUE(server_->start());
    ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/orvn/").arg(appPort(server_->port())));
    admin_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    admin_->set_read_timeout(20, 0);
    // The server takes an admin change sent as text/plain (as a web form
    // could send it) only with this header.
    admin_->set_default_headers({{"X-Orvane-Admin", "1"}});

    previousSpeed_ = ui::Animation::speed();
    ui::Animation::setSpeed(0);
    Session::clear();

    window_ = std::make_unique<ui::Window>();
    tabs_ = qobject_cast<ui::TabBarController*>(ui::Storyboard::named("Main")->instantiateInitial());
    ASSERT_NE(tabs_, nullptr);
    window_->setRootViewController(tabs_);
    // The My tab comes on screen first (unless a fixture names another), so
    // no other tab's root loads (and starts its requests and tickers) unless a
    // test selects it.
    tabs_->setSelectedIndex(firstTab());
    window_->makeKeyAndVisible();
    selectTab(firstTab());
    myNav_ = nav(kMyTab);
    ASSERT_NE(myNav_, nullptr);
    settle();
  }

  void TearDown() override {
    for (ui::AlertView* alert : ui::AlertView::visibleAlerts()) alert->dismiss();
    window_.reset();
    settle();
    ui::Animation::setSpeed(previousSpeed_);
    Session::clear();
    ServerConfig::resetBaseUrl();
    admin_.reset();
    if (server_) server_->stop();
  }

  // --- hooks of derived fixtures ----------------------------------------------

  // Fills the database at `path` before the server opens it (by default the
  // server creates it with its demo data).
  virtual void prepareDatabase(const QString& path) {}
  // Starts what stands between the app and the server on `serverPort`;
  // returns the port the app talks to.
  virtual int appPort(int serverPort) { return serverPort; }
  // The tab on screen when the window first shows.
  virtual int firstTab() const { return kMyTab; }

  // --- tabs ---------------------------------------------------------------------

  void selectTab(int index) {
    tabs_->setSelectedIndex(index);
    settle();
  }
  // The navigation controller of tab `index`.
  ui::NavigationController* nav(int index) const {
    const auto children = tabs_->viewControllers();
    return index >= 0 && index < children.size() ? qobject_cast<ui::NavigationController*>(children[index]) : nullptr;
  }

  // --- time and events -------------------------------------------------------

  // Runs queued events (deleteLater, queued calls) without moving the clock.
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  void advance(double seconds) { clock_.advance(seconds); }

  // --- what the customer sees --------------------------------------------------

  // Texts of the toasts standing over `view`, oldest first.
  static QStringList toasts(QWidget* view) {
    QStringList out;
    for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(view))
      if (hud->mode() == ui::ProgressHud::Mode::Text && !hud->isHiding()) out << hud->labelText();
    return out;
  }
  static bool progressShowing(QWidget* view) {
    for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(view))
      if (hud->mode() == ui::ProgressHud::Mode::Indeterminate && hud->isShowing()) return true;
    return false;
  }
  // Waits until the request a screen started has its answer: the progress
  // overlay it showed over `view` is gone.
  static bool waitForReply(QWidget* view) {
    return waitFor([view] { return !progressShowing(view); });
  }
  static ui::AlertView* topAlert() {
    const auto alerts = ui::AlertView::visibleAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
  }

  static void enter(ui::TextField* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->setText(text);
  }
  // The button showing `title` inside `root` (for buttons without an outlet).
  static ui::Button* buttonTitled(QWidget* root, const QString& title) {
    for (ui::Button* button : root->findChildren<ui::Button*>())
      if (button->title() == title) return button;
    return nullptr;
  }

  // A tap on the window where the button is, as a finger would give it.
  void tapButton(ui::Button* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // From the screen's top view (the one in a window layer), so that a view
    // that ignores touches lets them through to what lies below it.
    QWidget* top = button;
    while (top->parentWidget() && top->parentWidget()->parentWidget() &&
           top->parentWidget()->parentWidget() != window_.get())
      top = top->parentWidget();
    ui::test::tap(top, button->mapTo(top, QRectF(button->rect()).center()));
  }

  // Writes ORVANE_SCREENSHOT_DIR/<name>.png: the whole window at 2x.
  QString saveWindow(const QString& name) {
    saveWindowImage(name);
    return QStringLiteral(ORVANE_SCREENSHOT_DIR) + "/" + name + ".png";
  }
  // The same, giving the picture it wrote: a test looks at these pixels, not
  // at the file, which another copy of the test may be writing meanwhile.
  QImage saveWindowImage(const QString& name) {
    settle();
    QDir().mkpath(ORVANE_SCREENSHOT_DIR);
    const QImage image = window_->snapshot(2.0);
    image.save(QStringLiteral(ORVANE_SCREENSHOT_DIR) + "/" + name + ".png");
    return image;
  }

  // --- screens ------------------------------------------------------------------

  // Pushes the screen made from scene `id` on the navigation controller of
  // the selected tab, as its opener does.
  template <class Screen>
  Screen* pushScene(storyboards::SceneId<Screen> id) {
    auto* navigation = qobject_cast<ui::NavigationController*>(tabs_->selectedViewController());
    auto* screen = storyboards::instantiate(id);
    if (!screen || !navigation) return nullptr;
    navigation->pushViewController(screen, true);
    settle();
    return screen;
  }

  // --- session ----------------------------------------------------------------------

  // Logs `phone` in through the request singleton (no screen) and stores the
  // session as the login screen does.
  void loginThroughServer(const QString& phone = kDemoPhone, const QString& password = kDemoPassword) {
    QObject catcher;
    std::shared_ptr<ResultUserModel> result;
    quint64 id = 0;
    base::NotificationCenter::defaultCenter().addObserver(&catcher, UserDAL::kLogin.finished(), [&](const base::Notification& n) {
      if (n.requestId == id) result = n.objectAs<ResultUserModel>();
    });
    id = UserDAL::sharedManager()->login({.login_name = phone,
                                          .pwd = TextChecks::MD5_Encode(password),
                                          .device_ver = "103",
                                          .device_info = "test",
                                          .device_ip = "127.0.0.1"});
    ASSERT_TRUE(waitFor([&] { return result != nullptr; }));
    ASSERT_NE(result->return_code, 0) << result->return_info.toStdString();
    ASSERT_TRUE(result->return_data);
    Session::store(*result->return_data);
  }

  // --- server -------------------------------------------------------------------

  QJsonObject adminGet(const std::string& path) {
    auto res = admin_->Get(path);
    if (!res || res->status != 200) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
  }
  // Makes the server's next reply fail in the given way ("http500", ...).
  bool armFault(const std::string& kind) {
    auto res = admin_->Post("/admin/fault?kind=" + kind, "", "text/plain");
    return res && res->status == 200;
  }
  // The code of the last SMS sent to `phone`.
  QString smsCode(const QString& phone) {
    return adminGet("/admin/sms?phone=" + phone.toStdString()).value("code").toString();
  }
  // Queries (secrets masked) of the requests the server received for an
  // endpoint, read from the server in this process: its admin list over HTTP
  // hides the customer codes the app sent.
  QStringList received(const QString& endpoint) {
    QStringList out;
    for (const server::RequestLog::Entry& r : server_->requests()) {
      if (QString::fromStdString(r.path).endsWith("/" + endpoint)) out << QString::fromStdString(r.query);
    }
    return out;
  }
  httplib::Result rawGet(const std::string& path) { return admin_->Get(path); }

  QTemporaryDir dir_;
  std::unique_ptr<server::Server> server_;
  std::unique_ptr<httplib::Client> admin_;
  base::ScopedManualClock clock_;
  double previousSpeed_ = 1.0;
  std::unique_ptr<ui::Window> window_;
  ui::TabBarController* tabs_ = nullptr;
  ui::NavigationController* myNav_ = nullptr;
};

}  // namespace test_support
