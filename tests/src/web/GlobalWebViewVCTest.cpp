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
    if (vc && vc->webView()) {
      vc->webView()->onStartLoad = [this, vc] {
        ++started;
        overlaysAtLastStart = overlaysUp(vc);
      };
      vc->webView()->onFinishLoad = [this] { ++ended; };
      vc->webView()->onFailLoad = [this](const QString&) {
        ++ended;
        ++failed;
      };
    }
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
  // What a wait that ran out saw last.
  std::string state(GlobalWebViewVC* vc) const {
    return "requests " + std::to_string(requests) + ", loads started " + std::to_string(started) + ", ended " +
           std::to_string(ended) + ", loading " + (vc->webView()->isLoading() ? "yes" : "no") + ", overlays up " +
           std::to_string(overlaysUp(vc)) + ", present " + std::to_string(overlaysPresent(vc));
  }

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
  // The web view's load reports, counted after the screen has heard each one:
  // a test waits for the report it checks the screen against (the start, the
  // end), rather than inferring it from the server's count and the loading
  // flag.
  int started = 0;
  int ended = 0;
  int failed = 0;
  int overlaysAtLastStart = 0;
};

TEST_F(GlobalWebViewVCTest, TitleShowsBeforeTheLoadAndTheOverlayShowsWhileThePageLoads) {
  startServer();
  holdReplies = true;
  GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), pageUrl(port));
  EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("签到规则")) << "before anything has loaded";
  ASSERT_NE(vc->webView(), nullptr);
  EXPECT_EQ(vc->webView()->frame(), vc->view()->bounds()) << "the page fills the content area";
  EXPECT_NE(vc->navigationItem()->rightBarButtonItem(), nullptr) << "the refresh button";

  ASSERT_TRUE(waitFor([&] { return started == 1 && requests == 1; }, kLongWait)) << state(vc);
  EXPECT_EQ(overlaysUp(vc), 1);
  ui::ProgressHud* hud = ui::ProgressHud::allHUDsForView(vc->view()).last();
  EXPECT_EQ(hud->labelText(), QStringLiteral("加载中，请稍候"));
  EXPECT_EQ(hud->parentWidget(), vc->view()) << "over the screen's own view, not the navigation bar";
  EXPECT_TRUE(vc->webView()->isLoading());
  EXPECT_EQ(lastUserCode, "U 20&1") << "the escaped value arrives intact";

  release = true;
  ASSERT_TRUE(waitFor([&] { return ended == 1; }, kLongWait)) << state(vc);
  EXPECT_FALSE(vc->webView()->isLoading());
  EXPECT_EQ(overlaysUp(vc), 0);
  EXPECT_TRUE(waitFor([&] { return overlaysPresent(vc) == 0; }, 5s)) << "the overlay fades and goes";
  EXPECT_EQ(vc->webView()->title(), QStringLiteral("签到规则"));
}

TEST_F(GlobalWebViewVCTest, TelephoneNumbersStayPlainText) {
  startServer();
  GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), pageUrl(port));
  ASSERT_TRUE(waitFor([&] { return ended == 1; }, kLongWait)) << state(vc);
  ASSERT_EQ(failed, 0);
  QString answer;
  vc->webView()->evaluateJavaScript(
      QStringLiteral("document.links.length + '|' + document.getElementById('tel').innerHTML"),
      [&](const QString& r) { answer = r; });
  ASSERT_TRUE(waitFor([&] { return !answer.isEmpty(); }, kLongWait)) << state(vc);
  EXPECT_EQ(answer, QStringLiteral("0|客服电话 400-812-3456"));
}

TEST_F(GlobalWebViewVCTest, AFailedLoadHidesItsOverlayAndRefreshLoadsThePageAfterwards) {
  const int laterPort = freePort();  // nothing listens there yet
  GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), pageUrl(laterPort));
  ASSERT_TRUE(waitFor([&] { return ended == 1; }, kLongWait)) << state(vc);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(overlaysAtLastStart, 1);
  EXPECT_EQ(overlaysUp(vc), 0) << "a failed load must not leave the page blocked";
  EXPECT_TRUE(waitFor([&] { return overlaysPresent(vc) == 0; }, 5s));

  startServer(laterPort);
  vc->navigationItem()->rightBarButtonItem()->trigger();
  ASSERT_TRUE(waitFor([&] { return ended == 2; }, kLongWait)) << state(vc);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(overlaysAtLastStart, 1);
  EXPECT_EQ(overlaysUp(vc), 0);
  EXPECT_EQ(vc->webView()->title(), QStringLiteral("签到规则"));
  EXPECT_TRUE(waitFor([&] { return overlaysPresent(vc) == 0; }, 5s));
}

TEST_F(GlobalWebViewVCTest, ARefreshDuringALoadEndsWithNoOverlayLeft) {
  startServer();
  holdReplies = true;
  GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), pageUrl(port));
  ASSERT_TRUE(waitFor([&] { return started == 1 && requests == 1; }, kLongWait)) << state(vc);
  EXPECT_EQ(overlaysUp(vc), 1);
  // In one turn of the event loop, as a quick customer and the page's own
  // scripts can: a reload, a stop, a reload. The engine reports the first
  // load's end, and only later the start of the reload it goes on with.
  vc->btnRefresh_Click();
  vc->webView()->stopLoading();
  vc->btnRefresh_Click();
  // Once the screen has heard of the reload and the server holds its
  // request, the reload's overlay is up, and only its own (the first load's
  // is gone or going).
  ASSERT_TRUE(waitFor([&] { return started == 2 && requests == 2; }, kLongWait)) << state(vc);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(vc->webView()->isLoading());
  EXPECT_EQ(overlaysUp(vc), 1);
  // Its answer ends it, and its overlay with it.
  release = true;
  ASSERT_TRUE(waitFor([&] { return ended == 2; }, kLongWait)) << state(vc);
  EXPECT_EQ(started, 2);
  EXPECT_FALSE(vc->webView()->isLoading());
  EXPECT_EQ(overlaysUp(vc), 0);
  EXPECT_TRUE(waitFor([&] { return overlaysPresent(vc) == 0; }, 5s));
  EXPECT_EQ(requests, 2) << "no load of the page but the first and the reload";
  EXPECT_EQ(vc->webView()->title(), QStringLiteral("签到规则"));
}

// The web view reports each load's start and its one end, but the ends of a
// load that another replaced may come before or after the new load's start,
// and a page's end may come after nothing of this screen's (a load started
// before the screen was its delegate). Driven through the screen's delegate
// calls in each order: while a load runs one overlay is up, a stray end hides
// nothing that belongs to a running load, and once every load has ended no
// overlay is left.
TEST_F(GlobalWebViewVCTest, EveryOrderOfLoadReportsEndsWithNoOverlayLeft) {
  struct Case {
    const char* name;
    const char* reports;  // S: started, F: finished, X: failed or cancelled
  };
  const Case cases[] = {
      {"one load", "SF"},
      {"a failed load", "SX"},
      {"a load stopped, then reloaded", "SXSF"},
      {"a second load after the first", "SFSF"},
      {"a replaced load ending after the new one started", "SSXF"},
      {"two loads ending in reverse order", "SSFX"},
      {"an end before any start", "XSF"},
      {"an end reported twice", "SFFSF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Not a web address: the screen loads nothing itself, so only the
    // reports below reach it.
    GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), QString());
    ui::WebView* web = vc->webView();
    ASSERT_NE(web, nullptr);
    ASSERT_EQ(web->delegate(), vc);
    int running = 0;
    for (const char* r = c.reports; *r; ++r) {
      switch (*r) {
        case 'S': vc->webViewDidStartLoad(web); ++running; break;
        case 'F': vc->webViewDidFinishLoad(web); running = std::max(0, running - 1); break;
        case 'X': vc->didFailLoadWithError(web, QStringLiteral("cancelled")); running = std::max(0, running - 1); break;
      }
      EXPECT_EQ(overlaysUp(vc), running) << "after report " << (r - c.reports + 1) << " of " << c.reports;
    }
    EXPECT_EQ(overlaysUp(vc), 0);
    nav->popViewController(false);
  }
}

TEST_F(GlobalWebViewVCTest, ThePagesAddressIsLoggedWithTheCustomerCodeMasked) {
  startServer();
  QStringList lines;
  const int sink = base::addLogSink([&](const QString& line) { lines << line; });
  const QString url = WebPageLink::make(QStringLiteral("http://127.0.0.1:%1/orvn/phone_toIosSignRule.do").arg(port),
                                        {{QStringLiteral("user_code"), QStringLiteral("U1001")},
                                         {QStringLiteral("order_code"), QStringLiteral("6146")}});
  GlobalWebViewVC* vc = open(QStringLiteral("签到规则"), url);
  const bool done = waitFor([&] { return ended == 1; }, kLongWait);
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
  ASSERT_TRUE(waitFor([&] { return ended == 1 && overlaysPresent(vc) == 0; }, kLongWait)) << state(vc);
  ASSERT_EQ(failed, 0);
  // The engine paints the loaded page on its own time: the shot is taken once
  // the page's light grey background shows below the bar.
  const QColor pageBackground(0xf4, 0xf4, 0xf7);
  QImage shot;
  const bool drawn = waitFor(
      [&] {
        shot = window->snapshot(2.0);
        return shot.pixelColor(20, 600) == pageBackground;
      },
      kLongWait);
  QDir().mkpath(ORVANE_SCREENSHOT_DIR);
  shot.save(QString(ORVANE_SCREENSHOT_DIR) + "/webpage.png");
  EXPECT_TRUE(drawn) << shot.pixelColor(20, 600).name().toStdString();
}

}  // namespace
