// The My page as the root of the My tab, against the in-process server with
// its demo data: the logged-out and logged-in header, the balances, the rows'
// login gates and the screens they open, the avatar and the stretch header.

#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ScreenFixture.h"
#include "WindowInput.h"
#include "imaging/AvatarImage.h"
#include "image/ImageLoader.h"
#include "ui/views/Colors.h"
#include "account/AboutVC.h"
#include "account/LoginVC.h"
#include "account/MyInfoVC.h"
#include "address/GlobalAddressVC.h"
#include "my/MyCell.h"
#include "my/MyVC.h"
#include "my/TransparentView.h"
#include "rewards/BeanIntegralDetailVC.h"
#include "rewards/ExchangeBeanVC.h"
#include "rewards/GlobalCouponVC.h"
#include "ui/lists/TableView.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "web/GlobalWebViewVC.h"
#include "imaging/ImageHelpers.h"

namespace my_test {
namespace {

using test_support::ScreenFixture;

// Fixture over ScreenFixture that finds the My page at the root of the My tab's navigation stack
// and adds helpers to show the page again, read its rows, wait for balances and set the demo
// customer's totals.
class MyVCTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // The cast yields null if the root is some other controller; the ASSERT then stops the test
    // before my is used.
    my = qobject_cast<MyVC*>(myNav_->rootViewController());
    ASSERT_NE(my, nullptr) << "the My tab's root is the My page";
  }
  // Shows the page again, as a return from a pushed screen does (no other
  // tab's requests in between).
  void reappear() {
    // Pushing a bare controller and popping it without animation makes the page disappear and
    // appear again; settle after each step lets the appear work, such as a balance request, run.
    myNav_->pushViewController(new ui::ViewController, false);
    settle();
    myNav_->popViewController(false);
    settle();
  }
  // Returns null when there is no cell for the path or the cell is not a MyCell; callers scroll
  // the row into view first and check for null.
  MyCell* cell(int section, int row) {
    return qobject_cast<MyCell*>(my->tableView()->cellForRowAtIndexPath(ui::IndexPath{section, row}));
  }
  bool balancesArrived() {
    // Waits until either a bean balance is stored or a toast is on the page, so a failed or
    // refused reply ends the wait as well as a good one.
    return waitFor([this] { return !my->strBean.isEmpty() || !toasts(my->view()).isEmpty(); });
  }
  // Demo customer with 120 beans and 35 points: 100 at start, +55, 35 exchanged.
  void giveDemoCustomer120And35() {
    // Both calls go to the server before any login, so the page's first balance request after
    // logging in already sees the changed totals; a failed ASSERT here returns from this helper
    // only.
    ASSERT_EQ(admin_->Post("/admin/beans?user_code=U1001&amount=55", "", "text/plain")->status, 200);
    auto res = rawGet("/orvn/phonec_exchangeIntegralBean.do?user_code=U1001&golden_bean=35");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
  }
  // Compares pixel data, so two separate image objects that look the same count as the same.
  static bool sameImage(const ui::Image& a, const ui::Image& b) { return a.pixels() == b.pixels(); }

  MyVC* my = nullptr;
};

// Logged out, the page hides the name and every balance widget, keeps strBean empty and sends no
// balance request at all.
TEST_F(MyVCTest, LoggedOutShowsLoginButtonNoBalancesAndNoRequest) {
  EXPECT_TRUE(myNav_->isNavigationBarHidden());
  EXPECT_TRUE(my->btnToLogin->isVisible());
  for (QWidget* w : std::initializer_list<QWidget*>{my->lblName, my->lblGoldBean, my->btnGoldBean, my->lblIntegral,
                                                    my->btnIntegral})
    EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(my->strBean.isEmpty());
  EXPECT_TRUE(received("phonec_getBeanIntegral.do").isEmpty());

  // Ten rows in sections of 5, 4 and 1, each with its icon and title.
  ui::TableView* table = my->tableView();
  // Ten titles in table order; i runs across sections, so section 1 row 0 is index 5.
  ASSERT_EQ(table->numberOfSections(), 3);
  EXPECT_EQ(table->numberOfRowsInSection(0), 5);
  EXPECT_EQ(table->numberOfRowsInSection(1), 4);
  EXPECT_EQ(table->numberOfRowsInSection(2), 1);
  const QStringList titles = {"个人中心", "我的邀请码", "我的储值卡", "我的优惠券", "常用加油地址",
                              "金豆换积分", "金豆记录",   "积分记录",   "商城兑换记录", "关于Orvane"};
  int i = 0;
  for (int s = 0; s < 3; ++s)
    for (int r = 0; r < table->numberOfRowsInSection(s); ++r, ++i) {
      // Scrolls without animation so the row is in view when its cell is read below.
      table->scrollToRow(ui::IndexPath{s, r}, ui::TableView::ScrollPosition::None, false);
      MyCell* c = cell(s, r);
      ASSERT_NE(c, nullptr) << s << "," << r;
      EXPECT_EQ(c->lblTitle->text(), titles[i]);
      EXPECT_FALSE(c->imgIcon->image().isNull()) << "artwork for " << titles[i].toStdString();
    }
  // Back to the top so the saved screenshot shows the header.
  table->setContentOffset(QPointF(0, 0));
  const QImage image = saveWindowImage("my_logged_out");
  // The header's picture is the warm blurred background, not an empty box.
  const QColor header = image.pixelColor(700, 200);
  // The sample point lies in the header area of the saved window image; red above 90 and at least
  // 40 more red than blue mark a warm colour rather than grey or white.
  EXPECT_GT(header.red(), 90);
  EXPECT_GT(header.red(), header.blue() + 40);
}

// WCAG relative luminance of an sRGB colour, and the contrast of white text on it.
double luminance(const QColor& c) {
  // Linearises one 8-bit sRGB channel: small values follow the straight segment, the rest follow
  // the 2.4 power curve.
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
// White has luminance 1, so this is (1 + 0.05) / (L + 0.05): black gives 21, the ratio falls to
// 4.5 near L = 0.183, and to 3.0 at L = 0.3.
double contrastWithWhite(const QColor& c) { return 1.05 / (luminance(c) + 0.05); }

TEST_F(MyVCTest, WhiteHeaderTextReadsOnThePicture) {
  // The picture under the header's texts (name, balances, status bar), as drawn.
  my->tableView()->setContentOffset(QPointF(0, 0));
  settle();
  // Grabs the header's picture view on its own, so only the background the texts sit on is
  // sampled.
  const QImage picture = my->topView()->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  std::vector<double> contrasts;
  // Samples every fourth pixel in each direction, about one pixel in sixteen.
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4) contrasts.push_back(contrastWithWhite(picture.pixelColor(x, y)));
  // Ascending order puts the worst contrasts first. The element at size / 10 is the tenth
  // percentile, so nine tenths of the samples are at least that good, and front() is the single
  // worst sample.
  std::sort(contrasts.begin(), contrasts.end());
  // Normal text needs 4.5:1 over most of the picture; large text 3:1 even on its lightest part.
  EXPECT_GE(contrasts[contrasts.size() / 10], 4.5) << "nine tenths of the picture";
  EXPECT_GE(contrasts.front(), 3.0) << "the lightest spot";
}

// A row that needs a login opens the login sheet and is not left grey,
// neither under the sheet nor once the sheet is closed.
TEST_F(MyVCTest, LoggedOutRowsOpenLoginAndAreDeselectedAboutOpensWithoutLogin) {
  ui::TableView* table = my->tableView();
  // Three rows that need a login: the stored-value card, the invitation code and the bean ledger.
  for (ui::IndexPath path : {ui::IndexPath{0, 2}, ui::IndexPath{0, 1}, ui::IndexPath{1, 1}}) {
    table->scrollToRow(path, ui::TableView::ScrollPosition::None, false);
    settle();
    MyCell* row = cell(path.section, path.row);
    ASSERT_NE(row, nullptr);
    // Clicks through the window's input path rather than calling the table, so press, highlight
    // and release all happen as they do for a user.
    ui::test::clickInWindow(row);
    settle();
    ui::ViewController* presented = tabs_->presentedViewController();
    ASSERT_NE(presented, nullptr) << "login first";
    auto* nav = qobject_cast<ui::NavigationController*>(presented);
    ASSERT_NE(nav, nullptr);
    auto* login = qobject_cast<LoginVC*>(nav->topViewController());
    ASSERT_NE(login, nullptr);
    // The sheet is presented over the tabs; nothing is pushed onto the My stack behind it.
    EXPECT_EQ(myNav_->viewControllers().size(), 1);
    login->btnBack_Click();  // the sheet's close button
    settle();
    ASSERT_EQ(tabs_->presentedViewController(), nullptr);
    // Table selection, the cell's selected flag and its highlight are separate states, and each
    // one is checked for every row.
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value()) << path.section << "," << path.row;
    EXPECT_FALSE(row->isSelected()) << path.section << "," << path.row;
    EXPECT_FALSE(row->isHighlighted()) << path.section << "," << path.row;
  }
  saveWindowImage("my_logged_out_after_login_closed");
  // The About row in the last section needs no login: it is pushed onto the My stack, not
  // presented.
  table->scrollToRow(ui::IndexPath{2, 0}, ui::TableView::ScrollPosition::None, false);
  table->tapRow(ui::IndexPath{2, 0});
  settle();
  EXPECT_NE(qobject_cast<AboutVC*>(myNav_->topViewController()), nullptr);
  EXPECT_FALSE(myNav_->isNavigationBarHidden()) << "the bar shows again before the push";
  EXPECT_EQ(tabs_->presentedViewController(), nullptr);
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
  myNav_->popViewController(false);
  settle();
  // Back at the root, the navigation bar is hidden again, as it was at the start.
  EXPECT_TRUE(myNav_->isNavigationBarHidden());
}

// Moves the demo customer's balances, logs in, then expects the name, both balances on the header
// buttons and on the two ledger rows, and the downloaded avatar.
TEST_F(MyVCTest, LoggedInShowsNameAndBalancesOnButtonsAndLedgerRows) {
  giveDemoCustomer120And35();
  loginThroughServer();
  // Login happens outside the page, so only a new appearance makes the page read the session and
  // ask for balances.
  reappear();
  // Balances arrive asynchronously; the exact value 120 shows that the reply came after the
  // helper's changes.
  ASSERT_TRUE(waitFor([this] { return my->strBean == "120"; }));
  EXPECT_EQ(my->strIntegral, "35");
  EXPECT_EQ(my->btnGoldBean->title(), "120");
  EXPECT_EQ(my->btnIntegral->title(), "35");
  EXPECT_EQ(my->lblName->text(), "演示用户");
  EXPECT_TRUE(my->lblName->isVisible());
  EXPECT_FALSE(my->btnToLogin->isVisible());
  my->tableView()->scrollToRow(ui::IndexPath{1, 2}, ui::TableView::ScrollPosition::None, false);
  // Rows 1 and 2 of section 1 show the bean and point balances; the exchange row above them shows
  // none.
  EXPECT_EQ(cell(1, 1)->lblDetail->text(), "120");
  EXPECT_EQ(cell(1, 2)->lblDetail->text(), "35");
  EXPECT_EQ(cell(1, 0)->lblDetail->text(), "");
  // The last recorded query on the balance path must carry the logged-in user's code.
  const QStringList asked = received("phonec_getBeanIntegral.do");
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_EQ(QUrlQuery(asked.last()).queryItemValue("user_code"), "U1001");

  // The avatar arrives: shown round, and blurred behind the header.
  ASSERT_TRUE(waitFor([this] { return !sameImage(my->imgHead->image(), AvatarImage::disc(ui::Image::named("headpic"))); }));
  EXPECT_TRUE(waitFor([this] { return !sameImage(my->topView()->image(), ImageHelpers::getBlurredImageByName("morebg")); }))
      << "the avatar, blurred, behind the header";
  my->tableView()->setContentOffset(QPointF(0, 0));
  const QImage shot(saveWindowImage("my_logged_in"));
  EXPECT_FALSE(shot.isNull());

  // After a logout elsewhere: login button, no balances on the rows.
  Session::clear();
  reappear();
  EXPECT_TRUE(my->btnToLogin->isVisible());
  EXPECT_FALSE(my->btnGoldBean->isVisible());
  my->tableView()->scrollToRow(ui::IndexPath{1, 2}, ui::TableView::ScrollPosition::None, false);
  EXPECT_EQ(cell(1, 1)->lblDetail->text(), "");
  EXPECT_EQ(cell(1, 2)->lblDetail->text(), "");
}

// Cells are reused across login states, so the disclosure arrow is checked on every row in each
// state.
TEST_F(MyVCTest, EveryRowShowsItsArrowLoggedOutLoggedInAndAfterALogout) {
  ui::TableView* table = my->tableView();
  // Rows the page made for one state are reused for the next.
  auto rowsWithoutArrow = [&] {
    QStringList missing;
    for (int s = 0; s < table->numberOfSections(); ++s)
      for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
        table->scrollToRow(ui::IndexPath{s, r}, ui::TableView::ScrollPosition::None, false);
        MyCell* c = cell(s, r);
        if (!c || c->accessoryType() != ui::TableViewCell::AccessoryType::DisclosureIndicator)
          missing << QStringLiteral("%1,%2").arg(s).arg(r);
      }
    // Back to the top so the next check starts from the same offset.
    table->setContentOffset(QPointF(0, 0));
    return missing.join(QLatin1Char(' ')).toStdString();
  };
  EXPECT_EQ(rowsWithoutArrow(), "") << "logged out, first look";
  loginThroughServer();
  reappear();
  // Waits for the balance reply so the logged-in redraw of the rows has happened before the check.
  ASSERT_TRUE(balancesArrived());
  settle();
  EXPECT_EQ(rowsWithoutArrow(), "") << "logged in";
  Session::clear();
  reappear();
  EXPECT_EQ(rowsWithoutArrow(), "") << "after a logout";
}

// Points the cover at a path the in-process server does not serve and expects both images to stay
// at their defaults.
TEST_F(MyVCTest, AvatarThatCannotLoadFallsBackToHeadpicAndBlurredBackground) {
  loginThroughServer();
  Session::setCover(QStringLiteral("http://127.0.0.1:%1/no/such/picture.jpg").arg(server_->port()));
  reappear();
  // Waits for the loader to finish with the header picture rather than for a change, since the
  // expected outcome is no change.
  ASSERT_TRUE(waitFor([this] { return !image::ImageLoader::shared().isLoading(my->topView()); }));
  settle();
  EXPECT_TRUE(sameImage(my->imgHead->image(), AvatarImage::disc(ui::Image::named("headpic"))));
  EXPECT_TRUE(sameImage(my->topView()->image(), ImageHelpers::getBlurredImageByName("morebg")));
}

// The first reappearance loads the demo customer's starting 100 beans; the armed 500 fault then
// makes the next balance request fail.
TEST_F(MyVCTest, BalanceFailureAndRefusalToastAndKeepShownValues) {
  loginThroughServer();
  reappear();
  ASSERT_TRUE(waitFor([this] { return my->strBean == "100"; }));
  ASSERT_TRUE(armFault("http500"));
  reappear();
  // The failure shows as a toast, while the button title and the stored string keep the last good
  // value.
  ASSERT_TRUE(waitFor([this] { return toasts(my->view()).contains("网络异常"); }));
  EXPECT_EQ(my->btnGoldBean->title(), "100");
  EXPECT_EQ(my->strBean, "100");
}

// splitBalances takes the text before the first comma as beans and the text after it, up to any
// second comma, as points; missing parts come back empty.
TEST(MyVCBalances, ReturnInfoSplitsIntoTwoFieldsNeverReadingPastTheEnd) {
  struct Case {
    const char* info;
    const char* bean;
    const char* integral;
  };
  for (const Case& c : {Case{"120,35", "120", "35"}, Case{"120", "120", ""}, Case{"", "", ""}, Case{"7,", "7", ""},
                        Case{",9", "", "9"}, Case{"1,2,3", "1", "2"}}) {
    const auto [bean, integral] = MyVC::splitBalances(QString::fromLatin1(c.info));
    EXPECT_EQ(bean, QString::fromLatin1(c.bean)) << c.info;
    EXPECT_EQ(integral, QString::fromLatin1(c.integral)) << c.info;
  }
}

// Taps each row while logged in and checks which controller is pushed and the values it was given.
TEST_F(MyVCTest, RowsOpenTheirScreensWithTheirValues) {
  loginThroughServer();
  reappear();
  ASSERT_TRUE(waitFor([this] { return my->strBean == "100"; }));
  ui::TableView* table = my->tableView();
  // Scrolls, taps and returns the top controller; after each push the bar must show and the row
  // must be deselected.
  auto open = [&](int s, int r) {
    table->scrollToRow(ui::IndexPath{s, r}, ui::TableView::ScrollPosition::None, false);
    table->tapRow(ui::IndexPath{s, r});
    settle();
    EXPECT_FALSE(myNav_->isNavigationBarHidden());
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value()) << "deselected after the push";
    return myNav_->topViewController();
  };
  // Returns to the My page by popping everything above it.
  auto back = [&] {
    myNav_->popToRootViewController(false);
    settle();
  };
  EXPECT_NE(qobject_cast<MyInfoVC*>(open(0, 0)), nullptr);
  back();
  struct Page {
    int s, r;
    const char* title;
    const char* page;
  };
  // Three rows open the shared web page with their own title and their server page, with the user
  // code as the only query item.
  for (const Page& p : {Page{0, 1, "我的邀请码", "phone_toIosInvite.do"}, Page{0, 2, "我的储值卡", "phone_toRechargePayCode.do"},
                        Page{1, 3, "商城兑换记录", "phone_toIosMyOrder.do"}}) {
    auto* web = qobject_cast<GlobalWebViewVC*>(open(p.s, p.r));
    ASSERT_NE(web, nullptr) << p.title;
    EXPECT_EQ(web->strTitle, QString::fromUtf8(p.title));
    EXPECT_EQ(web->url, ServerConfig::urlFor(p.page) + "?user_code=U1001");
    back();
  }
  auto* coupons = qobject_cast<GlobalCouponVC*>(open(0, 3));
  ASSERT_NE(coupons, nullptr);
  EXPECT_EQ(coupons->strTitle, "我的优惠券");
  // The coupon list opens with showDetail off, while the address list below opens with it on.
  EXPECT_FALSE(coupons->showDetail);
  back();
  auto* addresses = qobject_cast<GlobalAddressVC*>(open(0, 4));
  ASSERT_NE(addresses, nullptr);
  EXPECT_EQ(addresses->strTitle, "常用加油地址");
  EXPECT_TRUE(addresses->showDetail);
  back();
  EXPECT_NE(qobject_cast<ExchangeBeanVC*>(open(1, 0)), nullptr);
  back();
  auto* beans = qobject_cast<BeanIntegralDetailVC*>(open(1, 1));
  ASSERT_NE(beans, nullptr);
  // One ledger screen serves both rows: tag 1 with the bean title, tag 2 with the points title.
  EXPECT_EQ(beans->tag, 1);
  EXPECT_EQ(beans->strTitle, "金豆明细");
  back();
  auto* points = qobject_cast<BeanIntegralDetailVC*>(open(1, 2));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->tag, 2);
  EXPECT_EQ(points->strTitle, "积分明细");
  back();
  // The header's balance buttons lead to the same ledgers.
  tapButton(my->btnIntegral);
  settle();
  auto* fromButton = qobject_cast<BeanIntegralDetailVC*>(myNav_->topViewController());
  ASSERT_NE(fromButton, nullptr);
  EXPECT_EQ(fromButton->tag, 2);
  back();
}

// Stores a user code holding &, =, a space and # in the saved user info, then expects each one
// escaped in the web URL: & as %26, = as %3D, the space as %20, # as %23.
TEST_F(MyVCTest, UserCodeInWebPageUrlsIsEscaped) {
  loginThroughServer();
  base::UserDefaults::Dictionary info = Session::userInfo();
  info.insert("user_code", QStringLiteral("U1&x=1 #"));
  base::UserDefaults::standard().setDictionary(Session::kUserInfo, info);
  reappear();
  my->tableView()->tapRow(ui::IndexPath{0, 1});
  settle();
  auto* web = qobject_cast<GlobalWebViewVC*>(myNav_->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->url, ServerConfig::urlFor("phone_toIosInvite.do") + "?user_code=U1%26x%3D1%20%23");
}

// The picture is 150 high at rest. Pulling down by d makes it 150 + d high with its top at -d;
// scrolling up by d makes it 150 - d high, but never below 0.
TEST_F(MyVCTest, StretchHeaderGrowsWithPullKeepsTopEdgeAndIsClampedWhenScrolledFarUp) {
  TransparentView* header = my->headerView();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->observedScrollView(), my->tableView());
  ui::ImageView* picture = my->topView();
  ui::TableView* table = my->tableView();
  EXPECT_EQ(picture->frame(), QRectF(0, 0, 375, 150));

  // The pull is made during a drag, as a user's would be.
  table->beginDragging();
  table->setContentOffset(QPointF(0, -60));
  // At offset -60 the height is 150 + 60 = 210 and the top edge is at -60.
  EXPECT_EQ(picture->frame().height(), 210);
  EXPECT_EQ(picture->frame().top(), -60);
  // The top edge stays at the top of the screen.
  EXPECT_EQ(picture->mapTo(table, QPoint(0, 0)).y(), 0);
  const QImage pulled(saveWindowImage("my_pulled_down"));
  // Above the list's content the picture shows too, not the table's grey.
  const QColor top = pulled.pixelColor(700, 70);
  EXPECT_GT(top.red(), top.blue() + 40) << "the warm picture";
  // The top must also differ from the table's grouped background colour.
  EXPECT_NE(top, QColor(ui::Colors::groupBackground()));
  table->endDragging();
  table->setContentOffset(QPointF(0, 0));
  EXPECT_EQ(picture->frame(), QRectF(0, 0, 375, 150));

  table->setContentOffset(QPointF(0, 400));
  // Offset 400 would give 150 - 400 = -250, which is clamped to 0.
  EXPECT_EQ(picture->frame().height(), 0) << "never negative";
  table->setContentOffset(QPointF(0, 100));
  // At offset 100 the height is 150 - 100 = 50.
  EXPECT_EQ(picture->frame().height(), 50);
}

// Builds a table and a header outside any window to check that the observer link is cut from
// either end.
TEST_F(MyVCTest, HeaderStopsObservingWhenEitherSideGoes) {
  auto* table = new ui::TableView(ui::TableView::Style::Plain, nullptr);
  table->resize(375, 400);
  auto* picture = new ui::ImageView(QRectF(0, 0, 375, 150), nullptr);
  // The QPointer turns null when the header is destroyed.
  QPointer<TransparentView> header = TransparentView::dropHeaderViewWithFrame(picture->frame(), picture, picture);
  table->setTableHeaderView(header);
  EXPECT_TRUE(table->hasContentOffsetObserver(header));
  // Removing the header from the table must destroy it by the time settle returns.
  table->setTableHeaderView(nullptr);
  settle();
  EXPECT_TRUE(header.isNull());
  table->setContentOffset(QPointF(0, -30));  // nothing dangles

  auto* other = new TransparentView;
  auto* holder = new ui::ScrollView;
  // A TransparentView placed in a scroll view's content view picks that scroll view as the one it
  // observes, with no explicit call.
  other->setParent(holder->contentView());
  EXPECT_EQ(other->observedScrollView(), holder);
  delete holder;  // the header goes with its scroll view
  delete table;
}

}  // namespace
}  // namespace my_test
