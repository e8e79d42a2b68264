// The stand-in server's own pages of the full demo, shown in the app's web-page
// screen as the customer sees them: each is drawn with its content and saved
// as a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <httplib.h>

#include <memory>

#include "Poll.h"
#include "Server.h"
#include "ui/media/WebView.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/ViewController.h"
#include "ui/navigation/Window.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/views/Colors.h"
#include "web/GlobalWebViewVC.h"

namespace {

// Distinct colours (to 4 bits a channel) in a band of the picture.
int colours(const QImage& image, int top, int bottom) {
  // Samples every third pixel across and down. The mask keeps the top 4 bits of each colour
  // channel and drops alpha, so near shades count once; channel values 0x12 and 0x1F both become
  // 0x10. Rows past the picture's height are skipped, so a band starting below the picture gives
  // 0.
  QSet<QRgb> seen;
  for (int y = top; y < bottom && y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) seen.insert(image.pixel(x, y) & 0xF0F0F0);
  return seen.size();
}

class ServerPagesTest : public ::testing::Test {
 protected:
  // Each test gets its own server on a database in a fresh temporary folder, loaded with the full
  // demo, and an HTTP client aimed at whatever port that server reports.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    server::Options options;
    options.dbPath = dir.filePath("data/orvane.db").toStdString();
    options.demo = server::Options::Demo::Full;
    server = std::make_unique<server::Server>(options);
    ASSERT_TRUE(server->start());
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());

    // The bar's look is set before the window and its navigation controller are made, so every
    // screenshot shows a white title on the accent colour.
    ui::NavigationBarAppearance look = ui::NavigationBar::appearance();
    look.barTintColor = ui::Colors::accent();
    look.titleColor = Qt::white;
    look.tintColor = Qt::white;
    ui::NavigationBar::setAppearance(look);
    window = std::make_unique<ui::Window>();
    nav = new ui::NavigationController(new ui::ViewController);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
  }
  // The window and its web views go first, then the client, and the server is stopped last.
  void TearDown() override {
    window.reset();
    client.reset();
    server->stop();
  }

  QString base() const { return QStringLiteral("http://127.0.0.1:%1/orvn/").arg(server->port()); }

  // Opens the page as the app does, waits until it is drawn, saves and returns the screenshot.
  // `drawn` tells when the picture is complete (the engine paints a little after the load).
  QImage show(const QString& title, const QString& url, const QString& name,
              const std::function<bool(const QImage&)>& drawn) {
    // If the storyboard identifier gives no GlobalWebViewVC, qobject_cast yields null; the
    // expectation fails and an empty image is returned, which every test asserts against.
    auto* vc = qobject_cast<GlobalWebViewVC*>(
        ui::Storyboard::named(QStringLiteral("Other"))->instantiate(QStringLiteral("globalWebViewVC")));
    EXPECT_NE(vc, nullptr);
    if (!vc) return {};
    vc->strTitle = title;
    vc->url = url;
    nav->pushViewController(vc, false);
    // Loaded: the page's own title is there and the screen's overlay is gone.
    EXPECT_TRUE(waitFor([&] {
      return vc->webView() && vc->webView()->title() == title && !vc->webView()->isLoading() &&
             ui::ProgressHud::allHUDsForView(vc->view()).isEmpty();
    }, kLongWait)) << name.toStdString();
    // One question at a time; an answer arriving after the wait only writes to the shared state.
    struct Probe {
      bool asking = false;
      bool done = false;
    };
    // Held by shared_ptr so that a JavaScript answer arriving after this wait has given up still
    // writes to a live Probe. `asking` stops a new query from being sent on every poll, and any
    // answer but "true" clears it so the next poll asks again.
    auto probe = std::make_shared<Probe>();
    EXPECT_TRUE(waitFor([&] {
      if (!probe->asking) {
        probe->asking = true;
        vc->webView()->evaluateJavaScript(QStringLiteral("Array.from(document.images).every(i => i.complete)"),
                                          [probe](const QString& result) {
                                            probe->done = result == "true";
                                            probe->asking = false;
                                          });
      }
      return probe->done;
    }, kLongWait)) << "pictures of " << name.toStdString();
    QImage shot;
    // The result of this wait is not checked: after 10s the last snapshot is saved and returned
    // anyway, so each test's own expectations report a page that never finished drawing.
    waitFor([&] {
      // Scale 2.0 doubles every coordinate, which is why the tests write 2 * points; the 64-point
      // bar, for example, ends at pixel row 128.
      shot = window->snapshot(2.0);
      return drawn(shot);
    }, 10s);
    QDir().mkpath(ORVANE_SCREENSHOT_DIR);
    shot.save(QString(ORVANE_SCREENSHOT_DIR) + "/serverpage_" + name + ".png");
    return shot;
  }

  // The query always asks for state -1 (all orders, first page) and filters here. It returns the
  // code of the first order whose state equals `state`, or an empty string if the request fails or
  // nothing matches.
  std::string orderOfState(int state) {
    auto res = client->Get("/orvn/phonec_queryUserOrder.do?state=-1&page=1&user_code=U1001");
    if (!res) return {};
    const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object().value("return_data").toArray();
    for (const QJsonValue& v : list)
      if (v.toObject().value("state").toInt() == state) return v.toObject().value("code").toString().toStdString();
    return {};
  }

  QTemporaryDir dir;
  std::unique_ptr<server::Server> server;
  std::unique_ptr<httplib::Client> client;
  std::unique_ptr<ui::Window> window;
  ui::NavigationController* nav = nullptr;
};

TEST_F(ServerPagesTest, ShopShowsTheCustomersPointsAndDrawnGoods) {
  // Pixel (20, 144) lies 8 points below the bar, inside the page's head, and must read strongly
  // red with little blue. The band from row 520 down must also show more than 60 colours.
  auto heroAndGoods = [](const QImage& shot) {
    const QColor hero = shot.pixelColor(20, 2 * (64 + 8));
    return hero.red() > 220 && hero.blue() < 120 && colours(shot, 2 * 260, shot.height()) > 60;
  };
  const QImage shot = show(QStringLiteral("积分商城"), base() + "phone_toIosShop.do?user_code=U1001", "shop", heroAndGoods);
  ASSERT_FALSE(shot.isNull());
  // The checks of the predicate are repeated here so that a failure carries its message.
  const QColor hero = shot.pixelColor(20, 2 * (64 + 8));
  EXPECT_GT(hero.red(), 220);
  EXPECT_LT(hero.blue(), 120) << "the orange head with the customer's points";
  EXPECT_GT(colours(shot, 2 * 260, shot.height()), 60) << "the goods' pictures are drawn";
}

TEST_F(ServerPagesTest, TankerPageShowsTheMapWithTheTanker) {
  const std::string order = orderOfState(2);
  ASSERT_FALSE(order.empty());
  // Counts every second pixel in rows 128 to 687 (points 64 to 344) with red above 230, green 81
  // to 119 and blue below 60.
  auto orange = [](const QImage& shot) {
    int n = 0;
    for (int y = 2 * 64; y < 2 * (64 + 280) && y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2) {
        const QColor c = shot.pixelColor(x, y);
        if (c.red() > 230 && c.green() > 80 && c.green() < 120 && c.blue() < 60) ++n;
      }
    return n;
  };
  const QImage shot = show(QStringLiteral("油罐车位置"),
                           base() + "phone_toIosMapNav.do?user_code=U1001&order_code=" + QString::fromStdString(order),
                           "tanker", [&](const QImage& s) { return orange(s) > 50; });
  ASSERT_FALSE(shot.isNull());
  // The band covers rows 128 to 647. More than 12 distinct colours there rules out a blank area.
  EXPECT_GT(colours(shot, 2 * 64, 2 * (64 + 260)), 12) << "a drawn map, not an empty box";
  EXPECT_GT(orange(shot), 50) << "the tanker and its way are drawn in the accent colour";
}

TEST_F(ServerPagesTest, OtherPagesOfTheDemoCustomer) {
  const struct {
    const char* title;
    const char* page;
    const char* name;
  } pages[] = {{"我的邀请码", "phone_toIosInvite.do?user_code=U1001", "invite"},
               {"我的储值卡", "phone_toRechargePayCode.do?user_code=U1001", "card"},
               {"商城兑换记录", "phone_toIosMyOrder.do?user_code=U1001", "exchanges"},
               {"幸运转盘", "phone_toIosTurntable.do?user_code=U1001", "turntable"},
               {"冬季车辆保养与加油小贴士", "phone_toIosNewsInfo.do?user_code=U1001&code=N006", "news"}};
  // Each page is pushed onto the stack and popped again without animation, so every page starts
  // from the root controller.
  for (const auto& p : pages) {
    const QImage shot = show(QString::fromUtf8(p.title), base() + p.page, p.name,
                             [](const QImage& s) { return colours(s, 2 * 64, s.height()) > 25; });
    ASSERT_FALSE(shot.isNull()) << p.name;
    EXPECT_GT(colours(shot, 2 * 64, shot.height()), 25) << p.name;
    nav->popViewController(false);
  }
}

}  // namespace
