// The home page over the full demo (drawn advert covers, more news, free
// turns, today's price): what the customer sees when the app is first run.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include "Poll.h"
#include "Server.h"
#include "account/Session.h"
#include "base/Clock.h"
#include "home/HomeVC.h"
#include "net/ServerConfig.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/TabBarController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Animation.h"
#include "widgets/Carousel.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"

namespace {

TEST(HomeShowcaseTest, FullDemoHomePage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  server::Options options;
  options.dbPath = dir.filePath("data/orvane.db").toStdString();
  options.demo = server::Options::Demo::Full;
  server::Server server(options);
  ASSERT_TRUE(server.start());
  ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/orvn/").arg(server.port()));
  base::ScopedManualClock clock;
  const double speed = ui::Animation::speed();
  ui::Animation::setSpeed(0);
  Session::clear();

  {
    ui::Window window;
    auto* tabs = qobject_cast<ui::TabBarController*>(ui::Storyboard::named("Main")->instantiateInitial());
    ASSERT_NE(tabs, nullptr);
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    auto* nav = qobject_cast<ui::NavigationController*>(tabs->selectedViewController());
    ASSERT_NE(nav, nullptr);
    auto* home = qobject_cast<HomeVC*>(nav->rootViewController());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(waitFor([&] {
      return !home->isLoading() && home->cycleScrollView->numberOfItems() > 0 && !home->topNewsStrings.isEmpty();
    }));
    EXPECT_GE(home->cycleScrollView->numberOfItems(), 3);
    EXPECT_GE(home->topNewsStrings.size(), 5);
    EXPECT_TRUE(waitFor([&] { return !home->cycleScrollView->currentPageView()->image().isNull(); }));
    // Let the ticker's headline come to rest in view (instant animations keep it sliding).
    home->tView->stopAnimation();
    clock.advance(3.3);
    EXPECT_TRUE(waitFor([&] { return !home->cycleScrollView->currentPageView()->image().isNull(); }));
    EXPECT_EQ(home->tView->currentTitlePosition(), 2);
    QDir().mkpath(ORVANE_SCREENSHOT_DIR);
    const QImage shot = window.snapshot(2.0);
    ASSERT_TRUE(shot.save(QStringLiteral(ORVANE_SCREENSHOT_DIR "/home_full_demo.png")));
    // The advert covers a drawn picture, not the carousel's plain background.
    const QColor middle = shot.pixelColor(375, 195);
    EXPECT_NE(middle, QColor(255, 226, 204));
    EXPECT_FALSE(home->lblNowPrice->text().isEmpty());
  }
  Session::clear();
  ui::Animation::setSpeed(speed);
  ServerConfig::resetBaseUrl();
  server.stop();
}

}  // namespace
