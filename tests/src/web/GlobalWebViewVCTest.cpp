#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "Poll.h"
#include "base/Log.h"
#include "web/GlobalWebViewVC.h"
#include "web/WebPageLink.h"
#include "ui/views/Colors.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/NavigationController.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/ViewController.h"
#include "ui/media/WebView.h"
#include "ui/navigation/Window.h"

namespace {

int freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const int port = probe.serverPort();
  probe.close();
  return port;
}

const char kRulesPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>签到规则</title>
<style>
body{margin:0;padding:16px;font-family:"Noto Sans CJK SC",sans-serif;color:#333;background:#f4f4f7}
.card{background:#fff;border-radius:8px;padding:16px;margin-bottom:12px}
h2{margin:0 0 10px;font-size:17px;color:#f46521}
li{font-size:14px;line-height:1.8;color:#555}
.tel{font-size:14px;color:#666;text-align:center;margin-top:20px}
</style></head><body>
<div class="card"><h2>每日签到</h2><ol>
<li>每天签到一次可获得金豆奖励</li>
<li>连续签到7天额外赠送50金豆</li>
<li>金豆可在商城兑换优惠券和礼品</li></ol></div>
<div class="card"><h2>幸运转盘</h2><ol>
<li>每次签到赠送一次抽奖机会</li>
<li>奖品以实际到账为准</li></ol></div>
<p class="tel" id="tel">客服电话 400-812-3456</p>
</body></html>)";

class GlobalWebViewVCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::NavigationBarAppearance look = ui::NavigationBar::appearance();
    look.barTintColor = ui::Colors::accent();
    look.titleColor = Qt::white;
    look.tintColor = Qt::white;
    ui::NavigationBar::setAppearance(look);

    window = std::make_unique<ui::Window>();
    home = new ui::ViewController;
    home->setTitle(QStringLiteral("首页"));
    nav = new ui::NavigationController(home);
    window->setRootViewController(nav);
    window->setStatusBarStyle(ui::StatusBarStyle::LightContent);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    release = true;
    stopServer();
  }

  void startServer(int port = 0) {
    server = std::make_unique<httplib::Server>();
    server->Get("/orvn/phone_toIosSignRule.do", [this](const httplib::Request& req, httplib::Response& res) {
      // Written before the count: a reader that sees the count sees the value.
      lastUserCode = req.get_param_value("user_code");
      ++requests;
      while (holdReplies && !release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content(kRulesPage, "text/html; charset=utf-8");
    });
    server->set_keep_alive_max_count(1);
    if (port == 0) {
      this->port = server->bind_to_any_port("127.0.0.1");
    } else {
      ASSERT_TRUE(server->bind_to_port("127.0.0.1", port));
      this->port = port;
    }
    thread = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void stopServer() {
    if (!server) return;
    server->stop();
    thread.join();
    server.reset();
  }
  QString pageUrl(int atPort) const {
    return WebPageLink::make(QStringLiteral("http://127.0.0.1:%1/orvn/phone_toIosSignRule.do").arg(atPort),
                             {{QStringLiteral("user_code"), QStringLiteral("U 20&1")}});
  }

  // Opens the screen as the openers do: from its scene, both strings set,
  // pushed on the navigation controller.
  GlobalWebViewVC* open(const QString& title, const QString& url) {
    ui::Storyboard* other = ui::Storyboard::named(QStringLiteral("Other"));
    EXPECT_NE(other, nullptr);
    auto* vc = qobject_cast<GlobalWebViewVC*>(other->instantiate(QStringLiteral("globalWebViewVC")));
    EXPECT_NE(vc, nullptr);
    vc->strTitle = title;
    vc->url = url;
    nav->pushViewController(vc, false);
    return vc;
  }

  // Progress overlays of the screen that are up (not fading away).
  static int overlaysUp(GlobalWebViewVC* vc) {
    int n = 0;
    for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(vc->view())) {
      if (hud->mode() == ui::ProgressHud::Mode::Indeterminate && !hud->isHiding()) ++n;
    }
    return n;
  }
  static int overlaysPresent(GlobalWebViewVC* vc) { return ui::ProgressHud::allHUDsForView(vc->view()).size(); }

  std::unique_ptr<ui::Window> window;
  ui::ViewController* home = nullptr;
  ui::NavigationController* nav = nullptr;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
  std::atomic<int> requests{0};
  std::atomic<bool> holdReplies{false};
  std::atomic<bool> release{false};
  std::string lastUserCode;
};

TEST_F(GlobalWebViewVCTest, TitleShowsBeforeTheLoadAndTheOverlayShowsWhileThePageLoads) {
  startServer();
  holdReplies = true;
  GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), pageUrl(port));
  EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("签到规则")) << "before anything has loaded";
  ASSERT_NE(vc->webView(), nullptr);
  EXPECT_EQ(vc->webView()->frame(), vc->view()->bounds()) << "the page fills the content area";
  EXPECT_NE(vc->navigationItem()->rightBarButtonItem(), nullptr) << "the refresh button";

  ASSERT_TRUE(waitFor([&] { return overlaysUp(vc) == 1 && requests > 0; }, kLongWait));
  ui::ProgressHud* hud = ui::ProgressHud::allHUDsForView(vc->view()).last();
  EXPECT_EQ(hud->labelText(), QStringLiteral("加载中，请稍候"));
  EXPECT_EQ(hud->parentWidget(), vc->view()) << "over the screen's own view, not the navigation bar";
  EXPECT_TRUE(vc->webView()->isLoading());
  EXPECT_EQ(lastUserCode, "U 20&1") << "the escaped value arrives intact";

  release = true;
  ASSERT_TRUE(waitFor([&] { return !vc->webView()->isLoading(); }, kLongWait));
  EXPECT_EQ(overlaysUp(vc), 0);
  EXPECT_TRUE(waitFor([&] { return overlaysPresent(vc) == 0; }, 5s)) << "the overlay fades and goes";
  EXPECT_EQ(vc->webView()->title(), QStringLiteral("签到规则"));
}

TEST_F(GlobalWebViewVCTest, TelephoneNumbersStayPlainText) {
  startServer();
  GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), pageUrl(port));
  ASSERT_TRUE(waitFor([&] { return requests > 0 && !vc->webView()->isLoading(); }, kLongWait));
  QString answer;
  vc->webView()->evaluateJavaScript(
      QStringLiteral("document.links.length + '|' + document.getElementById('tel').innerHTML"),
      [&](const QString& r) { answer = r; });
  ASSERT_TRUE(waitFor([&] { return !answer.isEmpty(); }, kLongWait));
  EXPECT_EQ(answer, QStringLiteral("0|客服电话 400-812-3456"));
}

TEST_F(GlobalWebViewVCTest, AFailedLoadHidesItsOverlayAndRefreshLoadsThePageAfterwards) {
  const int laterPort = freePort();  // nothing listens there yet
  GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), pageUrl(laterPort));
  int started = 0, failed = 0, overlaysAtStart = 0;
  vc->webView()->onStartLoad = [&] {
    ++started;
    overlaysAtStart = overlaysUp(vc);
  };
  vc->webView()->onFailLoad = [&](const QString&) { ++failed; };
  ASSERT_TRUE(waitFor([&] { return failed == 1; }, kLongWait));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(overlaysAtStart, 1);
  EXPECT_EQ(overlaysUp(vc), 0) << "a failed load must not leave the page blocked";
  EXPECT_TRUE(waitFor([&] { return overlaysPresent(vc) == 0; }, 5s));

  startServer(laterPort);
  vc->navigationItem()->rightBarButtonItem()->trigger();
  ASSERT_TRUE(waitFor([&] { return requests > 0 && !vc->webView()->isLoading(); }, kLongWait));
  EXPECT_EQ(vc->webView()->title(), QStringLiteral("签到规则"));
  EXPECT_TRUE(waitFor([&] { return overlaysPresent(vc) == 0; }, 5s));
}

TEST_F(GlobalWebViewVCTest, ARefreshDuringALoadEndsWithNoOverlayLeft) {
  startServer();
  holdReplies = true;
  GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), pageUrl(port));
  ASSERT_TRUE(waitFor([&] { return requests == 1 && overlaysUp(vc) == 1; }, kLongWait));
  // In one turn of the event loop, as a quick customer and the page's own
  // scripts can: a reload, a stop, a reload. The engine reports the first
  // load's end, and only later the start of the reload it goes on with.
  vc->btnRefresh_Click();
  vc->webView()->stopLoading();
  vc->btnRefresh_Click();
  // The reload asks the server only after it has started: from then on its
  // overlay is up, and only its own (the first load's is gone or going).
  ASSERT_TRUE(waitFor([&] { return requests == 2; }, kLongWait));
  EXPECT_TRUE(vc->webView()->isLoading());
  EXPECT_EQ(overlaysUp(vc), 1);
  // Its answer ends it, and its overlay with it.
  release = true;
  ASSERT_TRUE(waitFor([&] { return !vc->webView()->isLoading() && overlaysUp(vc) == 0; }, kLongWait));
  EXPECT_TRUE(waitFor([&] { return overlaysPresent(vc) == 0; }, 5s));
  EXPECT_EQ(requests, 2) << "no load of the page but the first and the reload";
  EXPECT_EQ(vc->webView()->title(), QStringLiteral("签到规则"));
}

TEST_F(GlobalWebViewVCTest, ThePagesAddressIsLoggedWithTheCustomerCodeMasked) {
  startServer();
  QStringList lines;
  const int sink = base::addLogSink([&](const QString& line) { lines << line; });
  const QString url = WebPageLink::make(QStringLiteral("http://127.0.0.1:%1/orvn/phone_toIosSignRule.do").arg(port),
                                        {{QStringLiteral("user_code"), QStringLiteral("U1001")},
                                         {QStringLiteral("order_code"), QStringLiteral("6146")}});
  GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), url);
  const bool done = waitFor([&] { return requests > 0 && !vc->webView()->isLoading(); }, kLongWait);
  base::removeLogSink(sink);
  ASSERT_TRUE(done);
  EXPECT_EQ(lastUserCode, "U1001") << "the page itself gets the code";
  EXPECT_TRUE(lines.contains(QStringLiteral("http://127.0.0.1:%1/orvn/phone_toIosSignRule.do?user_code=***&order_code=6146").arg(port)))
      << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines.filter(QStringLiteral("U1001")).isEmpty()) << lines.filter(QStringLiteral("U1001")).join(QLatin1Char('\n')).toStdString();
}

TEST_F(GlobalWebViewVCTest, OnlyWebAddressesAreLoaded) {
  for (const QString& url : {QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/hostname")}) {
    GlobalWebViewVC* vc = open(QStringLiteral("广告"), url);
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("广告"));
    waitFor([] { return false; }, 500ms);
    EXPECT_FALSE(vc->webView()->isLoading()) << url.toStdString();
    EXPECT_EQ(overlaysPresent(vc), 0) << url.toStdString();
    EXPECT_TRUE(vc->webView()->url().isEmpty() || vc->webView()->url().scheme() == QLatin1String("about"))
        << vc->webView()->url().toString().toStdString();
    nav->popViewController(false);
  }
}

TEST_F(GlobalWebViewVCTest, ScreenshotOfAServerPage) {
  startServer();
  GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), pageUrl(port));
  ASSERT_TRUE(waitFor([&] { return requests > 0 && !vc->webView()->isLoading() && overlaysPresent(vc) == 0; }, kLongWait));
  waitFor([] { return false; }, 1s);  // let the engine paint
  QDir().mkpath(ORVANE_SCREENSHOT_DIR);
  const QImage shot = window->snapshot(2.0);
  shot.save(QString(ORVANE_SCREENSHOT_DIR) + "/webpage.png");
  // The page is drawn: its light grey background shows below the bar.
  EXPECT_EQ(shot.pixelColor(20, 600), QColor(0xf4, 0xf4, 0xf7));
}

}  // namespace
