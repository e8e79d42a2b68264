// The web engine and the camera come from modules loaded on first use: they
// are found beside the executables, the app itself links neither engine, and
// a missing module fails cleanly (a web page screen that says it cannot show
// pages, no camera).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include "Poll.h"
#include "ui/media/ImagePicker.h"
#include "ui/media/MediaModules.h"
#include "ui/media/WebView.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/Window.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/views/Animation.h"
#include "ui/views/Colors.h"
#include "ui/views/Label.h"
#include "web/GlobalWebViewVC.h"

namespace {

// Points the module search at an empty folder while it lives.
class MissingModules {
 public:
  MissingModules() { qputenv("ORVANE_MODULE_DIR", empty_.path().toUtf8()); }
  ~MissingModules() { qunsetenv("ORVANE_MODULE_DIR"); }

 private:
  QTemporaryDir empty_;
};

TEST(MediaModulesTest, ModulesAreFoundBesideTheExecutables) {
  const QStringList dirs = ui::media::moduleDirectories();
  ASSERT_FALSE(dirs.isEmpty());
  EXPECT_EQ(QDir(dirs.front()).absolutePath(), QDir(QCoreApplication::applicationDirPath() + "/modules").absolutePath());
  EXPECT_TRUE(QFileInfo::exists(dirs.front() + "/orvane_webengine.so"));
  EXPECT_TRUE(QFileInfo::exists(dirs.front() + "/orvane_camera.so"));
  EXPECT_NE(ui::media::cameraModule(), nullptr) << "the camera module loads";
}

TEST(MediaModulesTest, TheAppLinksNeitherEngine) {
  const QString app = QFileInfo(QStringLiteral(ORVANE_SERVER_BIN)).absolutePath() + "/orvane";
  if (!QFileInfo::exists(app)) GTEST_SKIP() << "the app is not built";
  QProcess ldd;
  ldd.start(QStringLiteral("ldd"), {app});
  ASSERT_TRUE(ldd.waitForFinished(20000));
  const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
  ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Widgets"))) << libraries.toStdString();
  // Qt Positioning (a small library over Qt Core) stays linked: the map layer takes its location fix from it.
  for (const char* heavy : {"WebEngine", "Multimedia", "Quick", "Qml", "WebChannel", "Qt6OpenGL", "PrintSupport"})
    EXPECT_FALSE(libraries.contains(QLatin1String(heavy))) << heavy << " is linked:\n" << libraries.toStdString();
}

TEST(MediaModulesTest, WithoutItsModuleTheCameraIsAbsent) {
  MissingModules missing;
  EXPECT_EQ(ui::media::cameraModule(), nullptr);
  EXPECT_FALSE(ui::ImagePicker::isCameraAvailable());
  EXPECT_FALSE(ui::ImagePicker::isSourceTypeAvailable(ui::ImagePicker::SourceType::Camera));
  ui::ImagePicker picker;
  int cancels = 0;
  picker.onCancel = [&] { ++cancels; };
  picker.setSourceType(ui::ImagePicker::SourceType::Camera);
  picker.present(nullptr);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(picker.presentedDialog(), nullptr);
}

TEST(MediaModulesTest, WithoutItsModuleTheWebPageScreenSaysItCannotShowPages) {
  MissingModules missing;
  const double speed = ui::Animation::speed();
  ui::Animation::setSpeed(0);
  ui::NavigationBarAppearance look = ui::NavigationBar::appearance();
  look.barTintColor = ui::Colors::accent();
  look.titleColor = Qt::white;
  look.tintColor = Qt::white;
  ui::NavigationBar::setAppearance(look);
  auto window = std::make_unique<ui::Window>();
  window->setStatusBarStyle(ui::StatusBarStyle::LightContent);
  auto* home = new ui::ViewController;
  auto* nav = new ui::NavigationController(home);
  window->setRootViewController(nav);
  window->makeKeyAndVisible();

  auto* vc = qobject_cast<GlobalWebViewVC*>(
      ui::Storyboard::named(QStringLiteral("Other"))->instantiate(QStringLiteral("globalWebViewVC")));
  ASSERT_NE(vc, nullptr);
  vc->strTitle = QStringLiteral("签到规则");
  vc->url = QStringLiteral("http://127.0.0.1:9/orvn/phone_toIosSignRule.do");
  QString failure;
  nav->pushViewController(vc, false);
  ui::WebView* web = vc->webView();
  ASSERT_NE(web, nullptr);
  web->onFailLoad = [&](const QString& error) { failure = error; };
  EXPECT_FALSE(web->hasEngine());
  ASSERT_NE(web->unavailableLabel(), nullptr);
  EXPECT_TRUE(web->unavailableLabel()->isVisible());
  EXPECT_EQ(web->unavailableLabel()->text(), QStringLiteral("无法显示网页"));
  // The load the screen started ends in a failure, and its overlay goes.
  ASSERT_TRUE(waitFor([&] { return !failure.isEmpty(); }));
  EXPECT_EQ(failure, QStringLiteral("无法显示网页"));
  EXPECT_FALSE(web->isLoading());
  ASSERT_TRUE(waitFor([&] {
    for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(vc->view()))
      if (!hud->isHiding()) return false;
    return true;
  }));
  // Refresh tries again and fails the same way.
  failure.clear();
  vc->btnRefresh_Click();
  ASSERT_TRUE(waitFor([&] { return !failure.isEmpty(); }));

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QDir().mkpath(ORVANE_SCREENSHOT_DIR);
  const QString path = QStringLiteral(ORVANE_SCREENSHOT_DIR) + "/web_page_without_engine.png";
  const QImage shot = window->snapshot(2.0);
  ASSERT_TRUE(shot.save(path));
  // The message is drawn in the middle of the page: dark text pixels on the light background.
  const QRect label = web->unavailableLabel()->geometry().translated(web->mapTo(window.get(), QPoint(0, 0)));
  int dark = 0;
  for (int y = label.top() * 2; y < label.bottom() * 2; ++y)
    for (int x = label.left() * 2; x < label.right() * 2; ++x)
      if (qGray(shot.pixel(x, y)) < 160) ++dark;
  EXPECT_GT(dark, 50) << "the message shows";
  window.reset();
  ui::Animation::setSpeed(speed);
}

}  // namespace
