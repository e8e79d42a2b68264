// The home page as the customer sees it: price, adverts, grid, badge and
// ticker from the server; where every tap leads, logged in and out; the
// navigation bar; what is asked for again and what only once; failures.

#include <QPointer>

#include "HomeFixture.h"
#include "util/MyHelper.h"
#include "feed/GlobalCommentVC.h"
#include "home/IconCell.h"
#include "home/SignVC.h"
#include "model/SliderImgModel.h"
#include "model/TopNewsModel.h"
#include "order/AddOilVC2.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/ImageView.h"
#include "ui/views/PageControl.h"

namespace home_test {
namespace {

// Fixture over the home page on the home tab. Each test first sets the login state with loggedIn()
// or loggedOut(); both make the page appear again so that it reloads with the current session.
class HomeVCTest : public HomeFixture {
 protected:
  void loggedIn() {
    // Logs in against the test server; the reappearance that follows makes the page ask for price
    // and adverts as that user.
    loginThroughServer();
    reappear();
    ASSERT_TRUE(waitForHome());
  }
  void loggedOut() {
    reappear();
    ASSERT_TRUE(waitForHome());
  }
  // A grid entry in the shape iconList holds: a caption under "name" and an icon name, with every
  // test entry sharing the same icon.
  static QVariantMap entry(const QString& name) {
    return {{QStringLiteral("name"), name}, {QStringLiteral("icon"), QStringLiteral("home_icon_book")}};
  }
  void tapTicker() {
    ui::test::tap(home->tView);
    settle();
  }
  void tapRefuel() {
    ui::test::tap(home->btnToAddOil);
    settle();
  }
  // The top screen of the home navigation stack if it is a web page, otherwise null.
  GlobalWebViewVC* webPage() const { return topAs<GlobalWebViewVC>(); }
};

TEST_F(HomeVCTest, ShowsPriceAdvertsGridBadgeAndTickerFromTheServer) {
  loggedIn();
  // These are the demo server's prices for the logged-in customer.
  EXPECT_EQ(home->lblNowPrice->text(), "6.50");
  EXPECT_EQ(home->lblMarketPrice->text(), "7.20");
  ASSERT_GE(home->sliderImgs.size(), 1);
  EXPECT_EQ(home->cycleScrollView->numberOfItems(), home->sliderImgs.size());
  EXPECT_EQ(home->imagesURLStrings.first(), home->sliderImgs.first()->cover);
  // Cover URLs point at the local test server, so the carousel loads real images over HTTP.
  EXPECT_TRUE(home->imagesURLStrings.first().startsWith("http://127.0.0.1:"));
  EXPECT_TRUE(home->cycleScrollView->titlesGroup().isEmpty()) << "adverts show without a caption";
  EXPECT_EQ(home->tView->contentsAry(), home->topNewsStrings);
  EXPECT_GE(home->topNewsStrings.size(), 5);
  EXPECT_EQ(home->tView->textLabel()->text(), home->topNewsStrings.first());
  // With instant animations the ticker's text is always sliding; let it come
  // to rest on the next headline for the picture.
  home->tView->stopAnimation();
  // stopAnimation keeps the ticker from sliding on, so one rest period plus one slide leaves it
  // resting on the next headline.
  advance(GYChangeTextView::kRestSeconds + GYChangeTextView::kSlideSeconds);
  EXPECT_EQ(home->tView->currentTitlePosition(), 2) << "the headline stands in the middle";
  EXPECT_EQ(home->tView->textLabel()->text(), home->topNewsStrings.value(1));
  ASSERT_EQ(home->iconCollectionView->numberOfSections(), 1);
  const QStringList captions = {"预约加油", "每日签到", "评价晒单", "幸运转盘"};
  for (int row = 0; row < 4; ++row) {
    IconCell* cell = iconCell(0, row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lblIcon->text(), captions[row]);
    EXPECT_FALSE(cell->imgIcon->image().isNull());
  }
  // The badge on the fourth item (幸运转盘) shows the customer's free turns.
  EXPECT_EQ(home->freeTurntables(), 1) << "the demo customer has one free turn";
  EXPECT_TRUE(iconCell(0, 3)->lblBadge->isVisible());
  EXPECT_EQ(iconCell(0, 3)->lblBadge->text(), "1");
  EXPECT_EQ(iconCell(0, 3)->lblBadge->cornerRadius(), 12);
  EXPECT_TRUE(iconCell(0, 3)->lblBadge->clipsToBounds());
  EXPECT_TRUE(homeNav->isNavigationBarHidden());
  // Logged in, the price comes from phonec_getOilPrice2.do with the user code; logged out, it
  // comes from phonec_getOilPrice.do.
  EXPECT_EQ(received("phonec_getOilPrice2.do").last(), "user_code=U1001");

  // The carousel's first advert arrives over HTTP.
  EXPECT_TRUE(waitFor([&] { return !home->cycleScrollView->currentPageView()->image().isNull(); }));
  const QImage shot(saveWindowImage("home"));
  // The refuel-now picture is drawn in its orange, the price in the accent colour.
  const QPointF picture = home->btnToAddOil->mapTo(window_.get(), QPointF(300, 20));
  // The window image is taken at twice the window scale, so window coordinates are doubled to find
  // the pixel.
  const QColor c = shot.pixelColor((picture * 2).toPoint());
  EXPECT_GT(c.red(), 200);
  EXPECT_LT(c.blue(), 120);
}

// One grid size: how many entries go into iconList, and how many sections of four the grid should
// show.
struct GridCase {
  const char* name;
  int entries;
  int sections;
};

class HomeGridTest : public HomeVCTest, public ::testing::WithParamInterface<GridCase> {};

// Only complete rows of four are shown and leftover entries are dropped: 6 entries give one row, 3
// give none and 8 give two.
TEST_P(HomeGridTest, ShowsWholeRowsOfFourOnly) {
  const GridCase& c = GetParam();
  home->iconList.clear();
  for (int i = 0; i < c.entries; ++i) home->iconList.append(entry(QStringLiteral("项%1").arg(i)));
  home->iconCollectionView->reloadData();
  settle();
  ASSERT_EQ(home->iconCollectionView->numberOfSections(), c.sections);
  for (int s = 0; s < c.sections; ++s) {
    EXPECT_EQ(home->iconCollectionView->numberOfItemsInSection(s), 4);
    // Item 1 of each section is measured: each row splits the 375-wide screen into four columns
    // about 93.75 wide and 113 high.
    const QRectF frame = home->iconCollectionView->frameForItem({s, 1});
    EXPECT_NEAR(frame.width(), 375.0 / 4, 1.0);
    EXPECT_EQ(frame.height(), 113);
  }
  // With no sections there are no cells, so the caption check is skipped.
  if (c.sections > 0) {
    EXPECT_EQ(iconCell(0, 2)->lblIcon->text(), "项2");
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, HomeGridTest,
                         ::testing::Values(GridCase{"Six", 6, 1}, GridCase{"Three", 3, 0}, GridCase{"Eight", 8, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// turns is the server's free-turn count; shown is the badge text, or null when the badge is
// hidden.
struct BadgeCase {
  const char* name;
  int turns;
  const char* shown;  // null: hidden
};

class HomeBadgeTest : public HomeVCTest, public ::testing::WithParamInterface<BadgeCase> {};

// The badge shows the count up to 99 and caps larger counts at 99, so 100 and 250 both show 99;
// zero hides it, and the other three items never carry a badge.
TEST_P(HomeBadgeTest, FourthItemShowsTheFreeTurnsUpToTwoDigits) {
  const BadgeCase& c = GetParam();
  loggedIn();
  // setPrice changes what the server's price answer will hold; reloadPrice makes the page ask
  // again and waits for the answer.
  ASSERT_TRUE(setPrice("free_turntables=" + std::to_string(c.turns)));
  ASSERT_TRUE(reloadPrice());
  EXPECT_EQ(home->freeTurntables(), c.turns);
  IconCell* fourth = iconCell(0, 3);
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(fourth->lblBadge->isVisible(), c.shown != nullptr);
  if (c.shown) {
    EXPECT_EQ(fourth->lblBadge->text(), c.shown);
  }
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(iconCell(0, row)->lblBadge->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Turns, HomeBadgeTest,
                         ::testing::Values(BadgeCase{"None", 0, nullptr}, BadgeCase{"Seven", 7, "7"},
                                           BadgeCase{"Hundred", 100, "99"}, BadgeCase{"TwoFifty", 250, "99"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeVCTest, LoggedOutTheBadgeIsGoneAndThePriceIsAskedWithoutAUser) {
  loggedIn();
  ASSERT_TRUE(setPrice("free_turntables=3"));
  ASSERT_TRUE(reloadPrice());
  ASSERT_EQ(home->freeTurntables(), 3);
  // Clearing the session and then calling initData is the logged-out reload; the badge count is
  // zeroed before the anonymous request goes out.
  Session::clear();
  const qsizetype anonymous = received("phonec_getOilPrice.do").size();
  home->initData();
  EXPECT_EQ(home->freeTurntables(), 0) << "reset at once, before the reply";
  ASSERT_TRUE(waitFor([this] { return !home->isLoading(); }));
  // Exactly one more anonymous price request, made by this initData.
  EXPECT_EQ(received("phonec_getOilPrice.do").size(), anonymous + 1);
}

// A sale price, its window in days around today, and the price the label should show.
struct PriceCase {
  const char* name;
  const char* sale;
  int startDays;  // sale window relative to today
  int endDays;
  const char* shown;
};

class HomePriceTest : public HomeVCTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(HomePriceTest, ShowsTheSalePriceOnlyInsideItsDates) {
  const PriceCase& c = GetParam();
  loggedOut();
  const QDate today = QDate::currentDate();
  // The dates are built from the test machine's today in yyyy-MM-dd form.
  const std::string start = today.addDays(c.startDays).toString("yyyy-MM-dd").toStdString();
  const std::string end = today.addDays(c.endDays).toString("yyyy-MM-dd").toStdString();
  ASSERT_TRUE(setPrice(std::string("now_price=6.8&market_price=7.35&sale_price=") + c.sale +
                       "&sale_start_date=" + start + "&sale_end_date=" + end));
  ASSERT_TRUE(reloadPrice());
  EXPECT_EQ(home->lblNowPrice->text(), c.shown);
  EXPECT_EQ(home->lblMarketPrice->text(), "7.35");
}

INSTANTIATE_TEST_SUITE_P(
    Sales, HomePriceTest,
    ::testing::Values(PriceCase{"NoSale", "0", -1, 1, "6.80"}, PriceCase{"InsideWindow", "5.5", -1, 1, "5.50"},
                      PriceCase{"StartsToday", "5.5", 0, 3, "5.50"}, PriceCase{"EndsToday", "5.5", -3, 0, "5.50"},
                      PriceCase{"Ended", "5.5", -5, -1, "6.80"}, PriceCase{"NotYetStarted", "5.5", 1, 5, "6.80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeVCTest, AdvertsOpenTheirPageOnlyForJumpWayOne) {
  loggedOut();
  // A tap on the advert on screen, as it comes from the server.
  int webAdvert = -1;
  for (int i = 0; i < home->sliderImgs.size(); ++i)
    if (home->sliderImgs[i]->jump_way == 1) webAdvert = i;
  ASSERT_GE(webAdvert, 0) << "the demo adverts hold one that opens a page";
  for (int i = 0; i < webAdvert; ++i) {
    ui::ScrollView* scroll = home->cycleScrollView->scrollView();
    scroll->beginDragging();
    // Each drag past the page width, followed by 0.3 s of animation, moves the carousel on by one
    // advert.
    scroll->dragTo(QPointF(375 * 1.8, 0));
    scroll->endDragging();
    advance(0.3);
  }
  ASSERT_EQ(home->cycleScrollView->currentIndex(), webAdvert);
  ui::test::tap(home->cycleScrollView);
  settle();
  GlobalWebViewVC* web = webPage();
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->strTitle, home->sliderImgs[webAdvert]->title);
  EXPECT_EQ(web->url, home->sliderImgs[webAdvert]->url);
  // The page shows the navigation bar before pushing and hides it again once the home page is back
  // on top.
  EXPECT_FALSE(homeNav->isNavigationBarHidden()) << "the bar shows again before the push";
  EXPECT_FALSE(loginShown()) << "adverts need no login";
  homeNav->popViewController(false);
  settle();
  EXPECT_TRUE(homeNav->isNavigationBarHidden()) << "hidden again when the page comes back";

  struct Advert {
    int jumpWay;
    const char* url;
    bool opens;
  };
  // Only jump_way 1 with an http or https address that has a host opens a page. Other jump ways,
  // script and file addresses, a bare scheme and an empty address open nothing.
  const Advert adverts[] = {{0, "http://example.com/a", false},       {2, "http://example.com/b", false},
                            {1, "https://example.com/c?x=1", true},   {1, "javascript:alert(1)", false},
                            {1, "file:///etc/passwd", false},        {1, "http://", false},
                            {1, "", false}};
  // Every return to the page asks for the adverts again, and their answer
  // replaces the list: the test's adverts go in once that answer is in.
  const auto installAdverts = [&] {
    ASSERT_TRUE(waitFor([this] { return !home->isLoading(); }));
    home->sliderImgs.clear();
    for (const Advert& a : adverts) {
      auto advert = std::make_shared<SliderImgModel>();
      advert->jump_way = a.jumpWay;
      advert->title = QStringLiteral("活动");
      advert->url = a.url;
      home->sliderImgs.append(advert);
    }
  };
  for (int i = 0; i < int(std::size(adverts)); ++i) {
    installAdverts();
    // An ASSERT inside the lambda only leaves the lambda, so the test stops here on a fatal
    // failure.
    if (HasFatalFailure()) return;
    // Calling the carousel delegate directly selects advert i without scrolling to it.
    home->didSelectItemAtIndex(home->cycleScrollView, i);
    settle();
    // Two screens on the stack means the home page pushed a web page.
    const bool opened = homeNav->viewControllers().size() == 2;
    EXPECT_EQ(opened, adverts[i].opens) << "advert " << i << " " << adverts[i].url;
    if (opened) {
      EXPECT_EQ(webPage()->url, adverts[i].url);
      homeNav->popViewController(false);
      settle();
    }
  }
  // An index past the end of the list opens nothing.
  home->didSelectItemAtIndex(home->cycleScrollView, 99);
  settle();
  EXPECT_EQ(homeNav->viewControllers().size(), 1);
}

struct GateCase {
  const char* name;
  // -1 picks the ticker and -2 the refuel-now picture instead of a grid item.
  int row;  // grid item; -1 the ticker, -2 the refuel-now picture
};

class HomeLoginGateTest : public HomeVCTest, public ::testing::WithParamInterface<GateCase> {};

// Each gated target, tapped while logged out, shows the login screen instead of pushing. The stack
// keeps only the home page and the bar stays hidden; the third grid item, the public feed, is not
// in this list.
TEST_P(HomeLoginGateTest, LoggedOutOpensTheLoginScreenAndKeepsTheBarHidden) {
  loggedOut();
  const GateCase& c = GetParam();
  if (c.row >= 0)
    tapIcon(0, c.row);
  else if (c.row == -1)
    tapTicker();
  else
    tapRefuel();
  EXPECT_TRUE(loginShown());
  EXPECT_EQ(homeNav->viewControllers().size(), 1);
  EXPECT_TRUE(homeNav->isNavigationBarHidden());
}

INSTANTIATE_TEST_SUITE_P(Items, HomeLoginGateTest,
                         ::testing::Values(GateCase{"BookedOrder", 0}, GateCase{"SignIn", 1}, GateCase{"LuckyWheel", 3},
                                           GateCase{"Headline", -1}, GateCase{"RefuelNow", -2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeVCTest, PublicFeedNeedsNoLoginAndSetsTheCommentFlag) {
  loggedOut();
  // The flag is reset first, so the check below shows that the tap itself sets it to "1".
  MyHelper::setCommentFlag("0");
  tapIcon(0, 2);
  EXPECT_FALSE(loginShown());
  EXPECT_EQ(MyHelper::getCommentFlag(), "1");
  auto* feed = topAs<GlobalCommentVC>();
  ASSERT_NE(feed, nullptr);
  EXPECT_EQ(feed->strTitle, "评价晒单");
  EXPECT_TRUE(feed->hidesBottomBarWhenPushed());
  EXPECT_FALSE(homeNav->isNavigationBarHidden());
}

TEST_F(HomeVCTest, LoggedInSignInAndLuckyWheelOpenWithTheBarShown) {
  loggedIn();
  tapIcon(0, 1);
  ASSERT_NE(topAs<SignVC>(), nullptr);
  EXPECT_FALSE(homeNav->isNavigationBarHidden());
  EXPECT_TRUE(topAs<SignVC>()->hidesBottomBarWhenPushed());
  homeNav->popViewController(false);
  settle();
  EXPECT_TRUE(homeNav->isNavigationBarHidden());

  // The user code is read at the tap and escaped in the page's query.
  auto info = Session::userInfo();
  // In the query, "U1001&x=1 #" is percent-encoded: & becomes %26, = becomes %3D, a space becomes
  // %20 and # becomes %23.
  info.insert("user_code", "U1001&x=1 #");
  // Changing the stored user info after login shows the code is read at the tap, not kept from the
  // login.
  base::UserDefaults::standard().setDictionary("user_info", info);
  tapIcon(0, 3);
  GlobalWebViewVC* web = webPage();
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->strTitle, "幸运转盘");
  EXPECT_EQ(web->url, ServerConfig::urlFor("phone_toIosTurntable.do") + "?user_code=U1001%26x%3D1%20%23");
}

TEST_F(HomeVCTest, OrderFormOpensBookedFromTheGridAndNowFromThePicture) {
  // The form pushed right over the home page; once the demo customer's
  // coupons arrive it opens the coupon picker over itself, so the form is the
  // second screen, not necessarily the top one.
  const auto openedForm = [this]() -> AddOilVC2* {
    const auto screens = homeNav->viewControllers();
    return screens.size() >= 2 ? qobject_cast<AddOilVC2*>(screens[1]) : nullptr;
  };
  loggedIn();
  tapIcon(0, 0);
  AddOilVC2* form = openedForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->type, OrderType::Booked) << "the first item books a time";
  EXPECT_FALSE(homeNav->isNavigationBarHidden());
  homeNav->popToRootViewController(false);
  settle();
  tapRefuel();
  form = openedForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->type, OrderType::Now) << "the picture orders now";
}

TEST_F(HomeVCTest, HeadlineOpensItsNewsPageWithEscapedCodes) {
  loggedIn();
  ASSERT_FALSE(home->topNews.isEmpty());
  // Only the code needs escaping: N001&a=b becomes N001%26a%3Db, while U1001 stays as it is.
  home->topNews.first()->code = "N001&a=b";
  tapTicker();
  GlobalWebViewVC* web = webPage();
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->strTitle, home->topNews.first()->title);
  EXPECT_EQ(web->url, ServerConfig::urlFor("phone_toIosNewsInfo.do") + "?user_code=U1001&code=N001%26a%3Db");
  EXPECT_FALSE(homeNav->isNavigationBarHidden());
}

TEST_F(HomeVCTest, TickerTapWithoutAHeadlineOpensNothing) {
  loggedOut();
  home->topNews.clear();
  // With no headlines the tap does nothing at all, so even logged out no login screen appears.
  tapTicker();
  EXPECT_FALSE(loginShown());
  EXPECT_EQ(homeNav->viewControllers().size(), 1);
  loginThroughServer();
  // Logged in, an index past the headlines opens nothing.
  home->didTapedAtIndex(home->tView, 7);
  settle();
  EXPECT_EQ(homeNav->viewControllers().size(), 1);
}

TEST_F(HomeVCTest, NewsIsAskedForOnceAndPriceAndAdvertsOnEveryAppearanceAndPull) {
  loggedOut();
  const qsizetype news = received("phonec_queryTopContentList.do").size();
  // News is requested once when the page is built; later appearances and pulls do not ask for it
  // again.
  EXPECT_EQ(news, 1) << "asked for once, when the page was built";
  const qsizetype adverts = received("phonec_queryAdvList.do").size();
  reappear();
  ASSERT_TRUE(waitForHome());
  ASSERT_TRUE(reloadPrice());
  EXPECT_EQ(received("phonec_queryTopContentList.do").size(), news);
  // Two more advert requests: one from reappear and one from reloadPrice.
  EXPECT_EQ(received("phonec_queryAdvList.do").size(), adverts + 2);
  // A pull-down asks again and stops refreshing when the answers are in.
  ui::RefreshHeader* header = home->tableView()->refreshHeader();
  ASSERT_NE(header, nullptr);
  // A pull-down asks for the adverts once more, and the header stops refreshing once loading ends.
  header->beginRefreshing();
  ASSERT_TRUE(waitFor([&] { return !home->isLoading(); }));
  settle();
  EXPECT_FALSE(header->isRefreshing());
  EXPECT_EQ(received("phonec_queryAdvList.do").size(), adverts + 3);
  EXPECT_EQ(received("phonec_queryTopContentList.do").size(), news);
}

TEST_F(HomeVCTest, FailedPriceToastsAndKeepsLabelsAndBadge) {
  loggedIn();
  ASSERT_TRUE(setPrice("free_turntables=7"));
  ASSERT_TRUE(reloadPrice());
  ASSERT_TRUE(setPrice("now_price=9.9&free_turntables=0"));
  // The next two requests fail with HTTP 500, so the new price (9.9) and the zero turns never
  // arrive.
  ASSERT_TRUE(postAdmin("/admin/fault?kind=http500&count=2"));
  ASSERT_TRUE(reloadPrice());
  EXPECT_TRUE(toasts(home->view()).contains("网络异常"));
  // 6.50 is the earlier answer's price; a failed reply leaves the labels and the badge as they
  // were.
  EXPECT_EQ(home->lblNowPrice->text(), "6.50");
  EXPECT_EQ(iconCell(0, 3)->lblBadge->text(), "7");
  EXPECT_TRUE(iconCell(0, 3)->lblBadge->isVisible());
}

TEST_F(HomeVCTest, RefusedPriceToastsItsReason) {
  loggedIn();
  auto info = Session::userInfo();
  // U9999 is a code the server does not know; its refusal reason, 用户不存在, is shown as the toast.
  info.insert("user_code", "U9999");
  base::UserDefaults::standard().setDictionary("user_info", info);
  ASSERT_TRUE(reloadPrice());
  EXPECT_TRUE(toasts(home->view()).contains("用户不存在"));
  EXPECT_EQ(home->lblNowPrice->text(), "6.50");
}

TEST_F(HomeVCTest, FailedAdvertsLeaveTheCarouselAsItWas) {
  loggedOut();
  const qsizetype shown = home->cycleScrollView->numberOfItems();
  // The next two replies come back as bodies that are not JSON, and the carousel keeps the adverts
  // it already had.
  ASSERT_TRUE(postAdmin("/admin/fault?kind=notjson&count=2"));
  home->initData();
  ASSERT_TRUE(waitFor([this] { return !home->isLoading(); }));
  settle();
  EXPECT_EQ(home->cycleScrollView->numberOfItems(), shown);
}

}  // namespace
}  // namespace home_test
