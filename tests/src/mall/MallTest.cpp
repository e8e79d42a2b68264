// The Mall tab against the in-process server: the web mall as the tab's root
// (logged out, logging in, another customer, reloads, failed loads), the
// native mall page with its menu and grid as the root of a navigation
// controller, and the goods page with its fading bar.

#include <functional>
#include <QUrlQuery>

#include "ScreenFixture.h"
#include "base/Log.h"
#include "account/LoginVC.h"
#include "mall/GoodsDetailVC.h"
#include "mall/GoodsPictures.h"
#include "mall/MallCell.h"
#include "mall/MallVC.h"
#include "mall/WebMallVC.h"
#include "ui/lists/CollectionView.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/views/Colors.h"
#include "ui/views/Label.h"
#include "widgets/NavigationBarColor.h"

namespace mall_test {
namespace {

using test_support::kMallTab;
using test_support::ScreenFixture;

// Base for the web and native mall tests: reaches the Mall tab's navigation controller and waits
// on a web view's text or loaded address.
class MallFixture : public ScreenFixture {
 protected:
  ui::NavigationController* mallNav() { return nav(kMallTab); }
  // Shows the Mall tab again after another tab.
  void showMall() {
    // Going through another tab first makes the Mall tab appear anew, which is when the web mall
    // checks who is logged in.
    selectTab(test_support::kMyTab);
    selectTab(kMallTab);
  }
  // The text of the page the web view shows now.
  static QString pageText(ui::WebView* web) {
    // evaluateJavaScript answers later: the callback sets `done` and waitFor spins until it has
    // run; a page with no body gives an empty text.
    QString text;
    bool done = false;
    web->evaluateJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"), [&](const QString& t) {
      text = t;
      done = true;
    });
    waitFor([&] { return done; });
    return text;
  }
  // Waits until the web view has loaded a page whose address contains `part`.
  static bool loaded(ui::WebView* web, const QString& part = QStringLiteral("phone_toIosShop.do")) {
    // True once loading has stopped and the address contains `part`, within 30 s; by default that
    // is the shop page's address.
    return waitFor([web, part] { return !web->isLoading() && web->url().toString().contains(part); }, 30s);
  }
};

class WebMallTest : public MallFixture {
 protected:
  void SetUp() override {
    MallFixture::SetUp();
    selectTab(kMallTab);
    web = qobject_cast<WebMallVC*>(mallNav()->rootViewController());
    ASSERT_NE(web, nullptr) << "the web mall is the Mall tab's root by default";
  }
  // The user_code item of the web view's current address, empty when it has none.
  QString shownUserCode() { return QUrlQuery(web->webView->url()).queryItemValue("user_code"); }
  WebMallVC* web = nullptr;
};

TEST_F(WebMallTest, LoggedOutShowsCoverWithLoginButtonNoBarButtonsBlankPage) {
  // Logged out, the web view holds the blank page while the cover with its login button lies over
  // the tab.
  ASSERT_TRUE(loaded(web->webView, "about:blank"));
  EXPECT_TRUE(web->viewCover->isVisible());
  EXPECT_EQ(web->btnToLogin->title(), "立刻登录");
  EXPECT_EQ(web->btnToLogin->frame().size(), QSizeF(150, 40));
  // The button sits where the middle of the phone screen is, counted from the
  // cover's top, whatever the cover's height (within half a point: frames
  // fall on whole points).
  EXPECT_NEAR(web->btnToLogin->frame().center().x(), 375 / 2.0, 0.5);
  EXPECT_NEAR(web->btnToLogin->frame().center().y(), 667 / 2.0, 0.5);
  EXPECT_EQ(web->navigationItem()->leftBarButtonItem(), nullptr);
  EXPECT_EQ(web->navigationItem()->rightBarButtonItem(), nullptr);
  EXPECT_EQ(web->webView->url(), QUrl("about:blank"));
  // The engine's page draws over its siblings: hidden, it cannot cover the
  // cover; and a blank page starts no web engine.
  EXPECT_FALSE(web->webView->isVisible());
  EXPECT_FALSE(web->webView->hasEngine());
  EXPECT_TRUE(web->nextTimeNeedRefresh());
  // No shop request at all while logged out.
  EXPECT_TRUE(received("phone_toIosShop.do").isEmpty());
  EXPECT_FALSE(progressShowing(web->view()));
  const QImage shot(saveWindowImage("mall_web_logged_out"));
  // The login button's title is drawn in the accent colour.
  const QRect button(web->btnToLogin->mapTo(window_.get(), QPoint(0, 0)) * 2, web->btnToLogin->size() * 2);
  bool accent = false;
  for (int x = button.left(); x < button.right() && !accent; ++x)
    for (int y = button.top(); y < button.bottom() && !accent; ++y) {
      const QColor c = shot.pixelColor(x, y);
      // Looks for any pixel in the button's rectangle with red above 220, green between 80 and 130
      // and blue below 70.
      accent = c.red() > 220 && c.green() > 80 && c.green() < 130 && c.blue() < 70;
    }
  EXPECT_TRUE(accent);
}

TEST_F(WebMallTest, LoginFromCoverShowsThatCustomersShopWithBarButtons) {
  // The cover's button presents the login page in a navigation controller of its own over the
  // tabs.
  tapButton(web->btnToLogin);
  settle();
  auto* login = qobject_cast<ui::NavigationController*>(tabs_->presentedViewController());
  ASSERT_NE(login, nullptr);
  ASSERT_NE(qobject_cast<LoginVC*>(login->topViewController()), nullptr);
  loginThroughServer();
  // Dismissed without animation once logged in, so the mall's next appearance sees the customer.
  login->dismissViewController(false);
  settle();
  EXPECT_FALSE(web->viewCover->isVisible());
  EXPECT_TRUE(web->webView->isVisible());
  EXPECT_EQ(web->navigationItem()->leftBarButtonItem(), web->btnBack.data());
  EXPECT_EQ(web->navigationItem()->rightBarButtonItem(), web->btnRefresh.data());
  ASSERT_TRUE(loaded(web->webView));
  EXPECT_EQ(shownUserCode(), "U1001");
  EXPECT_TRUE(waitFor([&] { return pageText(web->webView).contains("演示用户"); }, 30s));
  EXPECT_FALSE(progressShowing(web->view())) << "one overlay hidden per load";
  const QStringList asked = received("phone_toIosShop.do");
  // Exactly one shop request, and it names the logged-in customer.
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(QUrlQuery(asked[0]).queryItemValue("user_code"), "U1001");
  saveWindow("mall_web_logged_in");

  // The same customer: no reload on the next appearances.
  showMall();
  showMall();
  EXPECT_EQ(received("phone_toIosShop.do").size(), 1);

  // Logged out elsewhere: the cover again, the bar buttons kept for later.
  Session::clear();
  showMall();
  EXPECT_TRUE(web->viewCover->isVisible());
  EXPECT_EQ(web->navigationItem()->rightBarButtonItem(), nullptr);
  ASSERT_NE(web->btnRefresh, nullptr) << "taken off the bar, not deleted";
  // Logged in again: the same refresh button object goes back on the bar.
  loginThroughServer();
  showMall();
  EXPECT_EQ(web->navigationItem()->rightBarButtonItem(), web->btnRefresh.data());
}

TEST_F(WebMallTest, TheShopsAddressIsLoggedWithTheCustomerCodeMasked) {
  QStringList lines;
  // Every log line written while logging in and loading the shop is collected here.
  const int sink = base::addLogSink([&](const QString& line) { lines << line; });
  loginThroughServer();
  showMall();
  const bool shown = loaded(web->webView);
  // Removed before any ASSERT can return from the test, so the sink never writes into `lines`
  // after it is gone.
  base::removeLogSink(sink);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shownUserCode(), "U1001") << "the page itself gets the code";
  // The lines naming the shop page must show the code masked, and no line may carry the code
  // itself, while the web view's address keeps it.
  const QStringList named = lines.filter(QStringLiteral("phone_toIosShop.do"));
  ASSERT_FALSE(named.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
  for (const QString& line : named) EXPECT_TRUE(line.contains(QStringLiteral("user_code=***"))) << line.toStdString();
  EXPECT_TRUE(lines.filter(QStringLiteral("U1001")).isEmpty()) << lines.filter(QStringLiteral("U1001")).join(QLatin1Char('\n')).toStdString();
}

TEST_F(WebMallTest, BackAndRefreshOnTheFirstShopPageKeepTheShop) {
  // The address shown at the end of every load that ends, in any way.
  QStringList ended;
  // Both handlers record the address when a load ends, so failed loads are counted as well as
  // finished ones.
  web->webView->onFinishLoad = [&] { ended << web->webView->url().toString(); };
  web->webView->onFailLoad = [&](const QString&) { ended << web->webView->url().toString(); };
  ASSERT_TRUE(loaded(web->webView, "about:blank"));
  tapButton(web->btnToLogin);
  settle();
  auto* login = qobject_cast<ui::NavigationController*>(tabs_->presentedViewController());
  ASSERT_NE(login, nullptr);
  loginThroughServer();
  login->dismissViewController(false);
  settle();
  // First a finished load of the shop page, then its text showing the customer, before any button
  // is used.
  ASSERT_TRUE(waitFor([&] { return !ended.isEmpty() && ended.last().contains("phone_toIosShop.do"); }, 30s));
  ASSERT_TRUE(waitFor([&] { return pageText(web->webView).contains("演示用户"); }, 30s));
  EXPECT_FALSE(web->webView->canGoBack()) << "the blank page of the logged-out look is no page to go back to";

  // Back and refresh on the first page of the shop show the shop again, for
  // `customer` (a name on his shop page).
  const auto backAndRefreshKeepTheShop = [this, &ended](const char* customer) {
    struct Step {
      const char* name;
      std::function<void()> tap;
    };
    const Step steps[] = {{"back", [this] { web->btnBack_Click(); }},
                          {"refresh", [this] { web->btnRefresh_Click(); }},
                          {"back again", [this] { web->btnBack_Click(); }}};
    // The shop requests so far; each step must add exactly one.
    int asked = received("phone_toIosShop.do").size();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      // Taken before the tap, so the wait needs a load that ends after it, not an earlier one.
      const qsizetype before = ended.size();
      step.tap();
      ASSERT_TRUE(waitFor([&] { return ended.size() > before && !web->webView->isLoading(); }, 30s));
      EXPECT_TRUE(ended.last().contains("phone_toIosShop.do")) << ended.last().toStdString();
      EXPECT_TRUE(pageText(web->webView).contains(customer));
      EXPECT_EQ(received("phone_toIosShop.do").size(), ++asked) << "the shop page is asked for again";
    }
    // Switching tabs keeps the shop.
    showMall();
    EXPECT_TRUE(pageText(web->webView).contains(customer));
  };
  {
    SCOPED_TRACE("first customer");
    backAndRefreshKeepTheShop("演示用户");
  }

  // Logged out (the blank page loaded) and in as another customer: neither
  // the blank page nor the first customer's pages are in the history.
  Session::clear();
  showMall();
  EXPECT_FALSE(web->webView->isVisible());
  // Logging out loads the blank page; its end is waited for before logging in again.
  ASSERT_TRUE(waitFor([&] { return !ended.isEmpty() && ended.last() == "about:blank"; }, 30s));
  loginThroughServer("13800000001");
  showMall();
  // Waits for the second customer's shop by its code in the address, so the first customer's page
  // cannot satisfy the wait.
  ASSERT_TRUE(waitFor([&] { return !ended.isEmpty() && ended.last().contains("user_code=U1002"); }, 30s));
  EXPECT_EQ(shownUserCode(), "U1002");
  EXPECT_TRUE(web->webView->isVisible());
  // No way back also shows the first customer's pages left the history.
  EXPECT_FALSE(web->webView->canGoBack());
  {
    SCOPED_TRACE("second customer");
    backAndRefreshKeepTheShop("李先生");
  }
}

TEST_F(WebMallTest, AnotherCustomerLoggedInElsewhereGetsHisOwnShop) {
  loginThroughServer();
  showMall();
  ASSERT_TRUE(loaded(web->webView));
  ASSERT_EQ(shownUserCode(), "U1001");
  // Logout and login as another customer on another tab, the mall not shown between.
  selectTab(test_support::kMyTab);
  Session::clear();
  loginThroughServer("13800000001");
  selectTab(kMallTab);
  // The part to wait for names the new code, so the old U1001 page does not count as loaded.
  ASSERT_TRUE(loaded(web->webView, "user_code=U1002"));
  EXPECT_EQ(shownUserCode(), "U1002");
  EXPECT_TRUE(waitFor([&] { return pageText(web->webView).contains("李先生"); }, 30s));
  // The first customer's name must be gone from the page.
  EXPECT_FALSE(pageText(web->webView).contains("演示用户"));
}

TEST_F(WebMallTest, FailedLoadHidesItsOverlayAndSaysSo) {
  loginThroughServer();
  showMall();
  ASSERT_TRUE(loaded(web->webView));
  // Another customer's session while the server is gone: his shop cannot load.
  selectTab(test_support::kMyTab);
  // Writing another code straight into the stored user info makes the mall see a new customer on
  // its next appearance, and with the server stopped that load fails.
  base::UserDefaults::Dictionary info = Session::userInfo();
  info.insert("user_code", "U1002");
  base::UserDefaults::standard().setDictionary(Session::kUserInfo, info);
  server_->stop();
  selectTab(kMallTab);
  // Waits for any toast, then checks it is the failure text.
  ASSERT_TRUE(waitFor([this] { return !toasts(web->view()).isEmpty(); }, 30s));
  EXPECT_TRUE(toasts(web->view()).contains(WebMallVC::failedText()));
  // The overlay is only checked once loading has stopped and settle() has let it hide.
  ASSERT_TRUE(waitFor([this] { return !web->webView->isLoading(); }, 30s));
  settle();
  EXPECT_FALSE(progressShowing(web->view())) << "the failed load's overlay is gone";
}

// --- native mall -------------------------------------------------------------

class MallVCTest : public MallFixture {
 protected:
  void SetUp() override {
    MallFixture::SetUp();
    // The native mall comes from the storyboard, not from the tabs.
    mall = storyboards::instantiate(storyboards::kMallVC);
    ASSERT_NE(mall, nullptr);
    // The root of a navigation controller of its own, in place of the tabs.
    navigation = new ui::NavigationController(mall);
    window_->setRootViewController(navigation);
    // Cleared, as the tab controller is no longer the window's root.
    tabs_ = nullptr;
    settle();
    ASSERT_TRUE(mall->collectionView);
  }
  // Every grid item's name, section by section, with "-" where the cell there is not a MallCell;
  // used to compare the grid before and after a menu choice.
  QStringList gridNames() {
    QStringList names;
    for (int s = 0; s < mall->collectionView->numberOfSections(); ++s)
      for (int i = 0; i < mall->collectionView->numberOfItemsInSection(s); ++i) {
        auto* cell = qobject_cast<MallCell*>(mall->collectionView->cellForItemAtIndexPath(ui::IndexPath::forItem(i, s)));
        names << (cell ? cell->lblName->text() : QString("-"));
      }
    return names;
  }
  MallVC* mall = nullptr;
  ui::NavigationController* navigation = nullptr;
};

TEST_F(MallVCTest, MenuHasThreeColumnsOfTheirTitlesAndChoiceLeavesGridUnchanged) {
  widgets::DropDownMenu* menu = mall->menu();
  ASSERT_NE(menu, nullptr);
  // The menu spans the 375-point width, 41 points high, starting 64 points down, below the bar.
  EXPECT_EQ(menu->frame(), QRectF(0, 64, 375, 41));
  EXPECT_EQ(mall->view()->frame().top(), 0) << "the menu lies right under the bar";
  ASSERT_EQ(menu->numberOfColumns(), 3);
  const QList<QStringList> columns = {{"全部分类", "分类1", "分类2", "分类3"},
                                      {"积分默认", "按积分升序", "按积分降序"},
                                      {"时间默认", "按时间降序", "按时间升序"}};
  for (int c = 0; c < 3; ++c) {
    // Tapping a header opens its column; its row buttons give that column's titles.
    tapButton(menu->headerButton(c));
    QStringList titles;
    for (ui::Button* row : menu->rowButtons()) titles << row->title();
    EXPECT_EQ(titles, columns[c]);
    // The first two columns are closed again by their headers; the third stays open for the choice
    // below.
    if (c < 2) tapButton(menu->headerButton(c));
  }
  ASSERT_EQ(menu->openColumn(), 2);
  const QStringList before = gridNames();
  EXPECT_EQ(mall->collectionView->numberOfSections(), 5);
  saveWindow("mall_native_menu_open");
  // Choosing row 1 of the third column changes only that column's header title; the grid and the
  // navigation stack stay as they were.
  tapButton(menu->rowButtons()[1]);
  EXPECT_EQ(menu->headerTitle(2), "按时间降序");
  EXPECT_EQ(gridNames(), before);
  EXPECT_EQ(mall->navigationController()->viewControllers().size(), 1);
}

TEST_F(MallVCTest, CardsAreHalfTheWidthByHalfPlus68AndOpenTheGoodsPage) {
  // For a 375-point width: 375 / 2 = 187.5 wide, 187.5 + 68 = 255.5 high.
  const QSizeF size = MallVC::itemSize(375);
  EXPECT_FLOAT_EQ(size.width(), 187.5);
  EXPECT_FLOAT_EQ(size.height(), 255.5);
  EXPECT_EQ(mall->collectionView->frameForItem(ui::IndexPath::forItem(1, 0)).size(), size);
  // The second item of section 0 starts at 187.5, so two cards share a row.
  EXPECT_EQ(mall->collectionView->frameForItem(ui::IndexPath::forItem(1, 0)).left(), 187.5);
  auto* cell = qobject_cast<MallCell*>(mall->collectionView->cellForItemAtIndexPath(ui::IndexPath::forItem(0, 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_GT(cell->view->frame().width(), 0);
  EXPECT_FALSE(cell->imgGoods->image().isNull());
  // Tapping item 1 of section 2 pushes the goods page.
  mall->collectionView->tapItem(ui::IndexPath::forItem(1, 2));
  settle();
  EXPECT_NE(qobject_cast<GoodsDetailVC*>(mall->navigationController()->topViewController()), nullptr);
}

// --- goods page --------------------------------------------------------------

TEST_F(MallVCTest, GoodsPageShowsCarouselAndRowsAndFadesBarInAndPutsItBack) {
  ui::NavigationBar* bar = navigation->navigationBar();
  // The bar's own tint, to check it is put back after the goods page is popped.
  const QColor own = bar->barTintColor();
  mall->collectionView->tapItem(ui::IndexPath::forItem(0, 0));
  settle();
  auto* goods = qobject_cast<GoodsDetailVC*>(navigation->topViewController());
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(goods->imagesURLStrings, QStringList({"h1.jpg", "h2.jpg", "h3.jpg", "h4.jpg", "h5.jpg"}));
  ASSERT_EQ(goods->tableView->tableHeaderView(), goods->cycleScrollView());
  EXPECT_EQ(goods->cycleScrollView()->frame().size(), QSizeF(375, 375));
  EXPECT_EQ(goods->cycleScrollView()->autoScrollTimeInterval(), 3.0);
  EXPECT_EQ(goods->tableView->numberOfRowsInSection(0), 5);
  // At the top of the goods page the bar is see-through and its hairline hidden.
  EXPECT_TRUE(widgets::NavigationBarColor::isShadowImageHidden(bar));
  EXPECT_EQ(widgets::NavigationBarColor::backgroundAlpha(bar), 0);
  const QImage top(saveWindowImage("goods_top"));
  // Under the see-through bar the first picture shows.
  EXPECT_NE(top.pixelColor(20, 60), QColor(ui::Colors::accent()));

  struct Case {
    qreal offset;
    qreal alpha;
  };
  // Alpha stays 0 up to offset 50 and reaches 1 at 114: 82 gives (82 − 50) / 64 = 0.5 and 200 is
  // held at 1; the tint stays the accent colour throughout.
  for (const Case& c : {Case{0, 0}, Case{50, 0}, Case{82, 0.5}, Case{114, 1}, Case{200, 1}}) {
    goods->tableView->setContentOffset(QPointF(0, c.offset));
    EXPECT_NEAR(widgets::NavigationBarColor::backgroundAlpha(bar), c.alpha, 0.01) << c.offset;
    EXPECT_EQ(bar->barTintColor().rgb(), QColor(ui::Colors::accent()).rgb());
  }
  saveWindow("goods_scrolled");

  // The automatic page turn.
  const int first = goods->cycleScrollView()->currentIndex();
  // 3.1 s passes the 3-second interval and starts the turn; the further 0.5 s lets it finish,
  // moving one picture on, wrapping after the fifth.
  advance(3.1);
  settle();
  advance(0.5);
  settle();
  EXPECT_EQ(goods->cycleScrollView()->currentIndex(), (first + 1) % 5);

  // Popping the goods page puts back the bar's own tint and its hairline.
  navigation->popViewController(false);
  settle();
  EXPECT_EQ(bar->barTintColor(), own);
  EXPECT_FALSE(widgets::NavigationBarColor::isShadowImageHidden(bar)) << "the hairline comes back";
}

TEST(GoodsBarAlpha, GrowsLinearlyFrom50To114) {
  EXPECT_EQ(GoodsDetailVC::barAlpha(-30), 0);
  // Offsets up to 50, negative ones included, give 0; 66 gives (66 − 50) / 64 = 0.25; 114 and
  // beyond give 1.
  EXPECT_EQ(GoodsDetailVC::barAlpha(50), 0);
  EXPECT_NEAR(GoodsDetailVC::barAlpha(66), 0.25, 1e-9);
  EXPECT_NEAR(GoodsDetailVC::barAlpha(82), 0.5, 1e-9);
  EXPECT_EQ(GoodsDetailVC::barAlpha(114), 1);
  EXPECT_EQ(GoodsDetailVC::barAlpha(500), 1);
}

// The web mall as root of a plain navigation controller, outside the tabs: it loads the customer's
// shop and both bar buttons reach the bar.
TEST_F(MallFixture, WebMallWorksAsRootOfAnyNavigationController) {
  auto* web = storyboards::instantiate(storyboards::kWebMallVC);
  ASSERT_NE(web, nullptr);
  loginThroughServer();
  auto* navigation = new ui::NavigationController(web);
  window_->setRootViewController(navigation);
  settle();
  ASSERT_TRUE(loaded(web->webView));
  EXPECT_EQ(QUrlQuery(web->webView->url()).queryItemValue("user_code"), "U1001");
  EXPECT_NE(navigation->navigationBar()->rightButton(), nullptr);
  EXPECT_NE(navigation->navigationBar()->leftButton(), nullptr);
  // Shop requests so far: back with no history must reload (before + 1), refresh must reload again
  // (before + 2), each waited on until loading stops.
  const int before = static_cast<int>(received("phone_toIosShop.do").size());

  // Back on the first page reloads it; refresh reloads.
  ASSERT_FALSE(web->webView->canGoBack());
  web->btnBack->trigger();
  ASSERT_TRUE(waitFor([&] { return received("phone_toIosShop.do").size() == before + 1; }));
  ASSERT_TRUE(waitFor([&] { return !web->webView->isLoading(); }));
  web->btnRefresh->trigger();
  ASSERT_TRUE(waitFor([&] { return received("phone_toIosShop.do").size() == before + 2; }));
  ASSERT_TRUE(waitFor([&] { return !web->webView->isLoading(); }));
  settle();
  EXPECT_FALSE(progressShowing(web->view())) << "every overlay hidden";
  // Cleared, as the window's root was replaced by this navigation controller.
  tabs_ = nullptr;
}

}  // namespace
}  // namespace mall_test
