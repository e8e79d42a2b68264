// The order list: the cover while logged out, cards by tab and state with
// their values, paging (page counter after failures), crossed replies, calls,
// cancelling and the screens the buttons open.

#include <QUrlQuery>

#include "OrdersFixture.h"
#include "util/MyHelper.h"
#include "util/NSStringQel.h"
#include "model/ResultArrayModel.h"
#include "net/OrderDAL.h"
#include "ui/views/Colors.h"
#include "order/Cell_Finished.h"
#include "order/Cell_Sending.h"
#include "order/Cell_WaitAccept.h"
#include "order/Cell_WaitComment.h"
#include "order/Cell_WaitSend.h"
#include "order/OrderCancelVC.h"
#include "storyboards/SceneKit.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "web/GlobalWebViewVC.h"
#include "address/GloablShowMapVC.h"
#include "rating/MakeCommentVC.h"
#include "rating/OrderCommentVC.h"

namespace orders_test {
namespace {

// Every test below uses the fixture as it is; the parameterised suites further down (CardKindTest,
// FooterTest, CallTest, MapButtonTest) add only a parameter.
class OrdersVCTest : public OrdersFixture {};

// --- logged out ------------------------------------------------------------------

TEST_F(OrdersVCTest, LoggedOutCoverFillsTheScreenAndNothingIsAsked) {
  // No login has happened here, so the screen must come up covered and send no list request at
  // all.
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  EXPECT_TRUE(received(kQueryEndpoint).isEmpty());
  EXPECT_TRUE(vc->list().isEmpty());
  ASSERT_TRUE(vc->viewCover->isVisible());
  // The cover takes the view's final size (the tab's content area), not the
  // size the view had when the screen was built.
  EXPECT_EQ(vc->viewCover->frame(), vc->view()->bounds());
  // The view must be taller than 400 points, so the cover checked above spans a full content area
  // and not a small initial frame.
  EXPECT_GT(vc->view()->height(), 400);
  ui::Button* login = vc->btnToLogin;
  EXPECT_EQ(login->title(), "立刻登录");
  // The login button is centred on the view to within one point on each axis.
  EXPECT_NEAR(login->frame().center().x(), vc->view()->width() / 2, 1);
  EXPECT_NEAR(login->frame().center().y(), vc->view()->height() / 2, 1);
  // Image coordinates are twice the point coordinates (points are doubled the same way in
  // CardKindTest), so the row is read at (64 + 20) * 2.
  const QImage shot(saveWindowImage("orders_cover"));
  // The cover hides the tab strip: the strip's row shows the cover's grey.
  EXPECT_EQ(shot.pixelColor(20, (64 + 20) * 2), ui::Colors::groupBackground());

  // Tapping the cover's button is enough to present the login flow once the event loop has
  // settled.
  tapButton(login);
  settle();
  ASSERT_NE(loginFlow(), nullptr) << "the login screen is presented";
}

TEST_F(OrdersVCTest, CoverKeepsItsPictureAndHintAboveTheCentredButtonAsTheViewResizes) {
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  // The cover must be the kit's LoginCover; if another view type is used, the cast gives null and
  // the test stops.
  auto* cover = dynamic_cast<storyboards::kit::LoginCover*>(vc->viewCover.data());
  ASSERT_NE(cover, nullptr);
  ASSERT_NE(cover->picture(), nullptr);
  ASSERT_NE(cover->hint(), nullptr);
  EXPECT_EQ(cover->hint()->text(), "登录后查看您的加油订单");
  EXPECT_FALSE(cover->picture()->image().isNull());
  // The last size is the view's own, so the layout is checked after two shrinks and again after
  // going back to the normal size.
  for (const QSize size : {QSize(375, 500), QSize(320, 420), vc->view()->size()}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    vc->view()->resize(size);
    EXPECT_EQ(cover->frame(), vc->view()->bounds());
    // Frames fall on whole points: a centre is within half a point.
    const QRectF button = cover->button()->frame();
    EXPECT_EQ(button.size(), QSizeF(150, 40));
    EXPECT_NEAR(button.center().x(), size.width() / 2.0, 0.5);
    EXPECT_NEAR(button.center().y(), size.height() / 2.0, 0.5);
    // The hint's line, as wide as the cover, ends 16 points above the button;
    // the picture, centred, 48 points above it.
    EXPECT_EQ(cover->hint()->frame(), QRectF(0, button.y() - 36, size.width(), 20));
    const QRectF picture = cover->picture()->frame();
    EXPECT_EQ(picture.size(), QSizeF(96, 96));
    EXPECT_NEAR(picture.center().x(), size.width() / 2.0, 0.5);
    // With the button at y 230, the picture's bottom is 182 and, being 96 high, its top is 86.
    EXPECT_EQ(picture.bottom(), button.y() - 48);
  }
}

TEST_F(OrdersVCTest, AfterLoginTheNextAppearanceRemovesTheCoverAndLoadsPageOne) {
  // An order is placed before login, so the first page after login has exactly one row.
  placeInState(0);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  ASSERT_TRUE(vc->viewCover->isVisible());
  // Switching to tab 0 and back makes the screen appear again; that appearance, not login itself,
  // removes the cover and sends the request.
  login();
  tabs_->setSelectedIndex(0);
  settle();
  tabs_->setSelectedIndex(kOrdersTab);
  ASSERT_TRUE(waitForReply(vc->view()));
  settle();
  EXPECT_FALSE(vc->viewCover->isVisible());
  // On that appearance the screen takes the logged-in user's code and asks page 1 once, for state
  // -1, the first tab's filter.
  EXPECT_EQ(vc->userCode(), kDemoUser);
  EXPECT_EQ(pagesAsked("-1"), QList<int>{1});
  EXPECT_EQ(vc->list().size(), 1);

  // Logging out elsewhere: the next appearance covers the screen and empties the list.
  Session::clear();
  tabs_->setSelectedIndex(0);
  settle();
  tabs_->setSelectedIndex(kOrdersTab);
  settle();
  EXPECT_TRUE(vc->viewCover->isVisible());
  EXPECT_TRUE(vc->list().isEmpty());
  // The logged-out appearance sends nothing: the count stays at the single page-1 request.
  EXPECT_EQ(pagesAsked().size(), 1);
}

// --- cards by tab and state ----------------------------------------------------------

struct KindCase {
  // Used as the test's name and as part of the screenshot's name.
  const char* name;
  int state;   // the order's state on the server
  int tab;     // the tab that lists it
  // The reuse identifier the card for this case must carry.
  const char* identifier;
};

class CardKindTest : public OrdersVCTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CardKindTest, TabAndStateChooseTheCard) {
  const KindCase c = GetParam();
  login();
  const QString code = placeInState(c.state, QStringLiteral("请加满92号汽油"));
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  // Tab 0 is selected when the screen opens, so only the other tabs need a tap.
  if (c.tab != 0) tapTab(vc, c.tab);
  // The state sent for a tab comes from stateFilter; as the cases show, tab 1 lists state 3 and
  // tab 2 state 4, while states 0 to 2 all share tab 0.
  EXPECT_EQ(vc->state(), OrdersVC::stateFilter(c.tab).toInt());
  ASSERT_EQ(vc->list().size(), 1);
  ui::TableViewCell* cell = vc->tableView->cellForRowAtIndexPath({0, 0});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), c.identifier);
  auto* header = dynamic_cast<OrderCardCell*>(cell);
  ASSERT_NE(header, nullptr);
  // For example, "05-03 12:30:45" has 14 characters: month-day and the full time.
  EXPECT_EQ(header->timeLabel()->text().size(), 14) << "the order time without its year";
  // Every card is a white rounded card with round outlined buttons.
  for (ui::Button* button : header->buttons()) {
    EXPECT_EQ(button->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(button->cornerRadius(), 17.5);
    EXPECT_TRUE(button->clipsToBounds());
    EXPECT_EQ(button->borderWidth(), 1);
    EXPECT_EQ(button->borderColor(), QColor(244, 101, 33));
  }
  const QImage shot(saveWindowImage(QStringLiteral("orders_card_%1").arg(QString::fromLatin1(c.name))));
  // The card is white on the grey list background (a point of the header
  // between the time and the state).
  const QPointF inCard = cell->mapTo(window_.get(), QPointF(200, 30));
  // The image is at twice the point scale, so the cell point (200, 30) is read at double its
  // window coordinates.
  EXPECT_EQ(shot.pixelColor((inCard * 2).toPoint()), QColor(Qt::white));
  const QPointF gap = cell->mapTo(window_.get(), QPointF(4, 60));
  EXPECT_EQ(shot.pixelColor((gap * 2).toPoint()), ui::Colors::groupBackground());
  // Nothing about the code is checked, because a list of one order makes row 0 this order.
  Q_UNUSED(code);
}

// States 0, 1 and 2 get three different cards on tab 0; state 3 is read on tab 1 and state 4 on
// tab 2.
INSTANTIATE_TEST_SUITE_P(Kinds, CardKindTest,
                         ::testing::Values(KindCase{"WaitAccept", 0, 0, "cell_WaitAccept"},
                                           KindCase{"WaitSend", 1, 0, "cell_WaitSend"},
                                           KindCase{"Sending", 2, 0, "cell_Sending"},
                                           KindCase{"WaitComment", 3, 1, "cell_WaitComment"},
                                           KindCase{"Finished", 4, 2, "cell_Finished"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrdersVCTest, EachTabListsOnlyItsStatesInReplyOrder) {
  login();
  // States 0 to 4 plus one order moved to state 6; the first tab must show only the first three,
  // and each other tab must show one.
  const QString s0 = placeInState(0), s1 = placeInState(1, QStringLiteral("预约上午送到，车停在小区东门停车场"), true);
  const QString s2 = placeInState(2);
  const QString s3 = placeInState(3), s4 = placeInState(4);
  const QString closed = placeInState(0);
  // Moving an order to state 6 takes it out of all three tabs; state 6 is what the cancelled
  // screen asks for (see the last test).
  moveOrder(closed, 6);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  auto codes = [vc] {
    QStringList out;
    for (const auto& o : vc->list()) out << o->code;
    return out;
  };
  // The rows follow the reply's order, which here lists the last-placed order first; they are not
  // sorted by state.
  EXPECT_EQ(codes(), (QStringList{s2, s1, s0}));
  ASSERT_NE(card<Cell_Sending>(vc->tableView, 0), nullptr);
  ASSERT_NE(card<Cell_WaitSend>(vc->tableView, 1), nullptr);
  ASSERT_NE(card<Cell_WaitAccept>(vc->tableView, 2), nullptr);
  // The second order was placed with the third argument true, and it shows the "qd_book" icon;
  // equal cache keys mean it is that same named image.
  auto* booked = card<Cell_WaitSend>(vc->tableView, 1);
  ASSERT_NE(booked, nullptr);
  EXPECT_EQ(booked->imgIcon->image().cacheKey(), ui::Image::named("qd_book").cacheKey());
  // The offset is reset so the screenshot shows the top of the list.
  vc->tableView->setContentOffset({0, 0});
  saveWindow("orders_tab_in_progress");
  tapTab(vc, 1);
  EXPECT_EQ(codes(), QStringList{s3});
  saveWindow("orders_tab_to_rate");
  tapTab(vc, 2);
  EXPECT_EQ(codes(), QStringList{s4});
  saveWindow("orders_tab_finished");
  // Each tab was loaded once, page 1 only, with its own state filter: -1, 3 and 4.
  EXPECT_EQ(pagesAsked("-1"), QList<int>{1});
  EXPECT_EQ(pagesAsked("3"), QList<int>{1});
  EXPECT_EQ(pagesAsked("4"), QList<int>{1});
}

TEST_F(OrdersVCTest, ReselectingTheSelectedTabAsksNothing) {
  login();
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  tapTab(vc, 1);
  const int asked = pagesAsked().size();
  // The strip's own button is tapped, as the user would, instead of going through tapTab.
  tapButton(vc->segment()->buttonsArray().at(1));
  settle();
  EXPECT_EQ(pagesAsked().size(), asked);
  EXPECT_EQ(vc->nowIndex(), 1);
}

// --- values on the cards --------------------------------------------------------------

TEST_F(OrdersVCTest, WaitingCardShowsContactAndUnassignedPlaceholders) {
  login();
  const QString assigned = placeInState(0, QStringLiteral("车在地下车库B2"));
  const QString bare = placeInState(0);
  // An empty name and a phone of only spaces both count as no contact and show the placeholder.
  setOrderField(bare, "default_name", QString());
  setOrderField(bare, "default_phone", QStringLiteral("   "));
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  // The bare order was placed last and is row 0; the assigned one is row 1.
  auto* b = card<Cell_WaitAccept>(vc->tableView, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->lblOrderCode->text(), bare);
  EXPECT_EQ(b->lblToPersonName->text(), "未指派");
  EXPECT_EQ(b->lblPhone->text(), "未指派");
  auto* a = card<Cell_WaitAccept>(vc->tableView, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->lblOrderCode->text(), assigned);
  // Contact and address come from the seeded order; only the remark was given when placing it.
  EXPECT_EQ(a->lblToPersonName->text(), "客服专员");
  EXPECT_EQ(a->lblPhone->text(), "4008123456");
  EXPECT_EQ(a->lblAddress->text(), "杭州市西湖区文三路90号");
  EXPECT_EQ(a->lblRemark->text(), "车在地下车库B2");
}

TEST_F(OrdersVCTest, DeliveredCardShowsYuanLitresPaymentAndShortTimes) {
  login();
  const QString code = placeInState(3);
  // Amounts are stored in hundredths: 12345 shows as ¥123.45 and 12000 as ¥120.00, both with two
  // decimals.
  setOrderField(code, "order_total", 12345.0);
  setOrderField(code, "cash_total", 12000.0);
  // Litres are not divided: 20 shows as 20.00L.
  setOrderField(code, "oil_liter", 20.0);
  // Discount type 1 selects the expected discount text.
  setOrderField(code, "discount_type", std::int64_t(1));
  setOrderField(code, "order_time", QStringLiteral("2017-05-03 12:30:45"));
  setOrderField(code, "pay_time", QStringLiteral("2017-05-03 13:05:09"));
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  tapTab(vc, 1);
  auto* cell = card<Cell_WaitComment>(vc->tableView, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->lblAllMoney->text(), "¥123.45");
  EXPECT_EQ(cell->lblPayMoney->text(), "¥120.00");
  EXPECT_EQ(cell->lblOilLiter->text(), "20.00L");
  EXPECT_EQ(cell->lblPayWay->text(), "微支付");
  EXPECT_EQ(cell->lblReduceWay->text(), "优惠券");
  // Both times lose the year: the order time keeps its seconds, while the payment time is cut to
  // minutes.
  EXPECT_EQ(cell->lblTime->text(), "05-03 12:30:45");
  EXPECT_EQ(cell->lblPayTime->text(), "05-03 13:05");
  EXPECT_EQ(cell->lblAcceptName->text(), "张师傅");
  EXPECT_EQ(cell->lblCarName->text(), "浙A12345");
  EXPECT_EQ(cell->lblPhone->text(), "13900000001");
  EXPECT_EQ(cell->lblState->text(), "待评价");
}

// Short times stay whole; long ones are shortened; a card shown again after a
// reload (a reused cell) shows the same texts as the first time.
TEST_F(OrdersVCTest, ShortenedTimesAreTheSameAfterReuse) {
  login();
  const QString longTimes = placeInState(1);
  const QString shortTimes = placeInState(1);
  setOrderField(longTimes, "order_time", QStringLiteral("2017-05-03 12:30:45"));
  setOrderField(longTimes, "taking_time", QStringLiteral("2017-05-03 12:35:10"));
  setOrderField(shortTimes, "order_time", QStringLiteral("05-03 12:30"));
  setOrderField(shortTimes, "taking_time", QStringLiteral("05-03 12:35"));
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  // The first round checks the cells built on opening; the second checks the cells reused after a
  // pull-down reload.
  for (int round = 0; round < 2; ++round) {
    auto* s = card<Cell_WaitSend>(vc->tableView, 0);
    ASSERT_NE(s, nullptr);
    // The short-times order was placed last and is row 0; its already short texts pass through
    // unchanged.
    EXPECT_EQ(s->lblTime->text(), "05-03 12:30");
    EXPECT_EQ(s->lblAcceptTime->text(), "05-03 12:35");
    auto* l = card<Cell_WaitSend>(vc->tableView, 1);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->lblTime->text(), "05-03 12:30:45");
    // The long acceptance time loses both its year and its seconds, while the long order time
    // above loses only the year.
    EXPECT_EQ(l->lblAcceptTime->text(), "05-03 12:35");
    // Each pull-down asks page 1 again; with the opening load that makes three requests.
    pullDown(vc->tableView);
    ASSERT_TRUE(waitForReply(vc->view()));
    settle();
  }
  EXPECT_EQ(pagesAsked("-1"), (QList<int>{1, 1, 1}));
}

// --- paging ----------------------------------------------------------------------------

struct PageCase {
  // How many waiting orders are placed before the screen opens.
  int records;
  // Whether the footer should stay ready for another page.
  bool moreToLoad;
};

class FooterTest : public OrdersVCTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(FooterTest, AFullPageLeavesLoadMoreReady) {
  login();
  // A page holds ten records here (15 orders give 10 rows in a later test): ten fill it, so more
  // may follow, while nine or zero end the list.
  for (int i = 0; i < GetParam().records; ++i) placeInState(0);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  EXPECT_EQ(vc->list().size(), GetParam().records);
  // The footer shows NoMoreData exactly when the case expects nothing more to load.
  EXPECT_EQ(vc->tableView->refreshFooter()->state() == ui::RefreshControl::State::NoMoreData, !GetParam().moreToLoad);
}

INSTANTIATE_TEST_SUITE_P(Pages, FooterTest, ::testing::Values(PageCase{10, true}, PageCase{9, false}, PageCase{0, false}),
                         [](const auto& info) { return "Records" + std::to_string(info.param.records); });

TEST_F(OrdersVCTest, APagesCardsOnScreenComeWithTheAnswerAndTheOthersInLaterPasses) {
  login();
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  // A full page of waiting orders, taken as the answer is.
  ResultArrayModel page;
  // A return code of 1 makes the answer accepted; the records are built by hand, so no server is
  // involved.
  page.return_code = 1;
  QList<std::shared_ptr<DataModel>> records;
  for (int i = 0; i < OrdersVC::kFullPage; ++i) {
    auto order = std::make_shared<OrderModel>();
    // Codes count up from a fixed base, so each order on the page is distinct and the last one can
    // be recognised.
    order->code = QString::number(8100000000000000LL + i);
    order->state = 0;
    order->addr = QStringLiteral("杭州市西湖区文三路90号");
    order->order_time = QStringLiteral("2026-12-14 10:00:00");
    records.append(order);
  }
  page.return_data = records;
  // The finish handler is called directly, without a request, so only the reply's handling is
  // checked.
  vc->queryOrderFinished(page, 1, 0);

  ui::TableView* table = vc->tableView;
  EXPECT_EQ(vc->list().size(), OrdersVC::kFullPage) << "the records are all kept at once";
  // Right after the call the table holds only some of the rows, but enough that the last one
  // reaches the bottom of the visible area.
  const int atOnce = table->numberOfRowsInSection(0);
  EXPECT_GT(atOnce, 0);
  EXPECT_LT(atOnce, OrdersVC::kFullPage) << "cards below the screen are built in later passes";
  EXPECT_GE(table->rectForRow({0, atOnce - 1}).bottom(), table->contentOffset().y() + table->height())
      << "the screen is filled with cards";
  EXPECT_NE(dynamic_cast<Cell_WaitAccept*>(table->cellForRowAtIndexPath({0, 0})), nullptr);
  EXPECT_EQ(table->refreshFooter()->state(), ui::RefreshControl::State::Idle) << "a full page can be followed";

  // Letting the event loop run builds the remaining rows; after that all of them are present and
  // the last card shows the last record's code.
  settle();
  ASSERT_EQ(table->numberOfRowsInSection(0), OrdersVC::kFullPage);
  auto* last = card<Cell_WaitAccept>(table, OrdersVC::kFullPage - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->lblOrderCode->text(), std::static_pointer_cast<OrderModel>(records.last())->code);
}

TEST_F(OrdersVCTest, AFailedPageIsAskedForAgainByTheNextPullUp) {
  login();
  // Fifteen orders: page 1 brings ten and page 2 the remaining five.
  for (int i = 0; i < 15; ++i) placeInState(0);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  ASSERT_EQ(vc->list().size(), 10);

  // The fault answers the next request, the page-2 pull-up, with HTTP 500.
  ASSERT_TRUE(armFault("http500"));
  pullUp(vc->tableView);
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_EQ(toasts(vc->view()), QStringList{"网络异常"});
  EXPECT_EQ(vc->list().size(), 10) << "the rows stay";
  // The failed page is not counted: the page stays at 1 and the footer stays Idle, so the user can
  // pull up again.
  EXPECT_EQ(vc->currentPage(), 1);
  EXPECT_EQ(vc->tableView->refreshFooter()->state(), ui::RefreshControl::State::Idle);

  pullUp(vc->tableView);
  ASSERT_TRUE(waitForReply(vc->view()));
  // Page 2 is asked twice, once failing and once succeeding; five more rows make 15, and a page of
  // fewer than ten sets NoMoreData.
  EXPECT_EQ(pagesAsked("-1"), (QList<int>{1, 2, 2}));
  EXPECT_EQ(vc->list().size(), 15);
  EXPECT_EQ(vc->currentPage(), 2);
  EXPECT_EQ(vc->tableView->refreshFooter()->state(), ui::RefreshControl::State::NoMoreData);
}

TEST_F(OrdersVCTest, ARefusedLaterPageKeepsTheRowsAndIsAskedForAgain) {
  login();
  for (int i = 0; i < 12; ++i) placeInState(0);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  ASSERT_EQ(vc->list().size(), 10);
  // The customer's record is gone on the server for a moment: page 2 is refused.
  ASSERT_EQ(db_.exec("UPDATE users SET code = 'GONE' WHERE code = ?", {QString(kDemoUser)}), 1);
  pullUp(vc->tableView);
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_EQ(toasts(vc->view()), QStringList{"用户不存在"});
  EXPECT_EQ(vc->list().size(), 10) << "a later page's refusal keeps the rows";
  EXPECT_EQ(vc->currentPage(), 1) << "the refused page is not counted as shown";
  // Unlike the HTTP failure, a refusal leaves the footer at NoMoreData, so a pull-up gesture would
  // not load; for that reason pullUp() is called directly below.
  EXPECT_EQ(vc->tableView->refreshFooter()->state(), ui::RefreshControl::State::NoMoreData);
  // The user's code is restored, so the retried page 2 is answered with the two remaining orders:
  // 10 + 2 = 12.
  ASSERT_EQ(db_.exec("UPDATE users SET code = ? WHERE code = 'GONE'", {QString(kDemoUser)}), 1);
  vc->pullUp();
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_EQ(pagesAsked("-1"), (QList<int>{1, 2, 2}));
  EXPECT_EQ(vc->list().size(), 12);
}

TEST_F(OrdersVCTest, ComingBackAfterPagingAsksForPageOneOfTheSelectedTab) {
  login();
  // 25 orders take three pages: 10, 10 and 5.
  for (int i = 0; i < 25; ++i) placeInState(0);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  pullUp(vc->tableView);
  ASSERT_TRUE(waitForReply(vc->view()));
  pullUp(vc->tableView);
  ASSERT_TRUE(waitForReply(vc->view()));
  ASSERT_EQ(vc->list().size(), 25);
  EXPECT_EQ(vc->currentPage(), 3);
  // Leaving the tab and coming back starts over at page 1, replacing all 25 rows with the first
  // ten.
  tabs_->setSelectedIndex(0);
  settle();
  tabs_->setSelectedIndex(kOrdersTab);
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_EQ(pagesAsked("-1"), (QList<int>{1, 2, 3, 1}));
  EXPECT_EQ(vc->list().size(), 10);
  EXPECT_EQ(vc->currentPage(), 1);
}

// With the list failing, the strip does not stay on a tab whose rows never
// came: it goes back to the tab whose rows are shown, and those rows stay.
TEST_F(OrdersVCTest, AFailedTabChangeTakesTheStripBackToTheTabOfTheRowsShown) {
  login();
  const QString inProgress = placeInState(0);
  // The state-3 order gives the to-rate tab a row of its own, so a successful change would show
  // different rows.
  placeInState(3);
  const QString finished = placeInState(4);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  tapTab(vc, 2);
  ASSERT_EQ(vc->list().size(), 1);
  ASSERT_EQ(vc->list().first()->code, finished);

  // Two failing answers, one for each tab tapped in the loop below.
  ASSERT_TRUE(armFault("http500&count=2"));
  for (int tapped : {1, 0}) {
    // Tab 1 is tapped, then tab 0, and both fail; after each, the strip's selection, its line, the
    // index and the state filter all go back to the finished tab.
    tapTab(vc, tapped);
    EXPECT_EQ(toasts(vc->view()), QStringList{"网络异常"}) << tapped;
    EXPECT_EQ(vc->segment()->selectedItemIndex(), 2) << tapped;
    const QRectF finishedTab = vc->segment()->buttonsArray().at(2)->frame();
    EXPECT_NEAR(vc->segment()->lineImageView()->frame().center().x(), finishedTab.center().x(), 1) << tapped;
    EXPECT_EQ(vc->nowIndex(), 2) << tapped;
    EXPECT_EQ(vc->state(), 4) << tapped;
    ASSERT_EQ(vc->list().size(), 1) << tapped;
    EXPECT_EQ(vc->list().first()->code, finished) << tapped;
    EXPECT_NE(card<Cell_Finished>(vc->tableView, 0), nullptr) << tapped << ": the finished order's card";
    if (tapped == 0) saveWindow("orders_tab_change_failed");
    advance(1.0);  // the toast goes
    settle();
  }

  // A pull-down refreshes the rows shown: the finished tab's first page.
  pullDown(vc->tableView);
  ASSERT_TRUE(waitForReply(vc->view()));
  // The finished tab's page 1 has been asked twice: once on the first tap to it and once by this
  // pull-down.
  EXPECT_EQ(pagesAsked("4"), (QList<int>{1, 1}));
  EXPECT_EQ(vc->list().size(), 1);

  // Tapped again with the server answering, the tab shows its own rows.
  tapTab(vc, 0);
  EXPECT_EQ(vc->segment()->selectedItemIndex(), 0);
  EXPECT_EQ(vc->state(), -1);
  ASSERT_EQ(vc->list().size(), 1);
  EXPECT_EQ(vc->list().first()->code, inProgress);
  EXPECT_NE(card<Cell_WaitAccept>(vc->tableView, 0), nullptr);
}

// --- crossed replies ----------------------------------------------------------------------

// Counts the list answers that reach the app, whoever asked.
class ReplyCounter {
 public:
  // The observer is tied to owner_, so the subscription belongs to this counter; the lambda
  // captures this in order to bump count.
  ReplyCounter() {
    base::NotificationCenter::defaultCenter().addObserver(&owner_, OrderDAL::kQueryOrder.finished(),
                                                          [this](const base::Notification&) { ++count; });
  }
  // Raised once for each finished list query notification, whichever screen sent the request.
  int count = 0;

 private:
  QObject owner_;
};

TEST_F(OrdersVCTest, AReplyAskedBeforeATabChangeIsDropped) {
  login();
  placeInState(0);
  const QString toRate = placeInState(3);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  // Created after the opening load, so only later answers are counted.
  ReplyCounter replies;
  // The first tab's page comes late; the strip reports the second tab
  // meanwhile (the loading overlay keeps fingers off it, code does not).
  ASSERT_TRUE(armFault("delay&seconds=1"));
  // The pull-down's request is delayed one second, and the tab change is made in code at once,
  // before that answer comes.
  vc->pullDown();
  vc->selectedIndex(1);
  // Two answers are awaited, the delayed tab-0 page and the tab-1 page; with the opening load, the
  // server has seen three requests.
  ASSERT_TRUE(waitFor([&] { return replies.count == 2; }));
  EXPECT_EQ(received(kQueryEndpoint).size(), 3);
  settle();
  // Whatever order the answers arrive in, the rows are the tab-1 ones; the earlier request's
  // answer is not shown.
  ASSERT_EQ(vc->list().size(), 1);
  EXPECT_EQ(vc->list().first()->code, toRate);
  EXPECT_NE(dynamic_cast<Cell_WaitComment*>(vc->tableView->cellForRowAtIndexPath({0, 0})), nullptr);
  // No progress overlay is left over after the dropped answer.
  EXPECT_FALSE(progressShowing(vc->view()));
}

TEST_F(OrdersVCTest, BackFromCancelledOrdersWhileTheirLoadIsPendingShowsNoCancelledOrder) {
  login();
  const QString waiting = placeInState(0);
  const QString closed = placeInState(0);
  // The closed order must never appear in the first tab's list, even though the cancelled screen's
  // answer carries it.
  moveOrder(closed, 6);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  ReplyCounter replies;
  ASSERT_TRUE(armFault("delay&seconds=1"));
  // The cancelled screen is opened while the next request is delayed.
  vc->btnCanceled_Click();
  settle();
  ASSERT_NE(qobject_cast<OrderCancelVC*>(ordersNav_->topViewController()), nullptr);
  // The screen is left without animation, before the delayed answer arrives.
  ordersNav_->popViewController(false);
  settle();
  // Two list answers, the delayed one included, must arrive before the rows are checked.
  ASSERT_TRUE(waitFor([&] { return replies.count == 2; }));
  settle();
  ASSERT_EQ(vc->list().size(), 1);
  // Only the waiting order is shown; the state-6 answer meant for the cancelled screen is not
  // taken by this list.
  EXPECT_EQ(vc->list().first()->code, waiting);
}

// --- calling ------------------------------------------------------------------------------

struct CallCase {
  const char* name;
  int state;
  // This is passed to setOrderField as the order's field to fill.
  const char* column;  // the number the card calls
  const char* number;
  const char* expectedUrl;  // empty: nothing is dialled
  bool confirmation;        // a call confirmation (else an alert or a toast)
};

class CallTest : public OrdersVCTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallTest, CallConfirmationAndDialledUrl) {
  const CallCase c = GetParam();
  login();
  const QString code = placeInState(c.state);
  setOrderField(code, c.column, QString::fromUtf8(c.number));
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  // The call button sits on a different card type for each state; whichever cast fits supplies it.
  ui::TableViewCell* cell = vc->tableView->cellForRowAtIndexPath({0, 0});
  ui::Button* call = nullptr;
  if (auto* wa = dynamic_cast<Cell_WaitAccept*>(cell)) call = wa->btnCall;
  if (auto* ws = dynamic_cast<Cell_WaitSend*>(cell)) call = ws->btnCall;
  if (auto* se = dynamic_cast<Cell_Sending*>(cell)) call = se->btnCall;
  ASSERT_NE(call, nullptr);
  tapButton(call);
  settle();
  ui::AlertView* alert = topAlert();
  // Button 0 of the call alert dials nothing; tapping the button again and choosing button 1 opens
  // exactly one tel: URL.
  if (c.confirmation) {
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert, vc->alertCall());
    EXPECT_EQ(alert->message(), QStringLiteral("确定拨打电话：%1？").arg(QString::fromUtf8(c.number)));
    // Only the first state takes a screenshot of the alert.
    if (c.state == 0) {
      advance(0.5);  // the alert's fade-in
      const QImage shot(saveWindowImage("orders_call_alert"));
      // The window is dimmed behind the alert: the white card is grey now.
      EXPECT_LT(shot.pixelColor(60, 300 * 2).lightness(), 200);
    }
    alert->tapButtonAtIndex(0);
    EXPECT_TRUE(opened.isEmpty()) << "取消 dials nothing";
    tapButton(call);
    ASSERT_NE(topAlert(), nullptr);
    topAlert()->tapButtonAtIndex(1);
    ASSERT_EQ(opened.size(), 1);
    // The URL is compared in its encoded form, so escaping shows: "+86 139-0000" becomes
    // "tel:%2B86%20139-0000".
    EXPECT_EQ(QString::fromLatin1(opened[0].toEncoded()), QString::fromLatin1(c.expectedUrl));
    return;
  }
  EXPECT_TRUE(opened.isEmpty());
  // The expected failure follows the helper: a number it treats as null or empty gets a one-button
  // alert that is not the call alert, and any other refused number gets a toast.
  if (NSStringQel::isNullOrEmpty(QString::fromUtf8(c.number))) {
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert, vc->alertCall());
    EXPECT_EQ(alert->message(), "暂无指派人");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    alert->tapButtonAtIndex(0);
    EXPECT_TRUE(opened.isEmpty());
  } else {
    EXPECT_EQ(alert, nullptr);
    EXPECT_EQ(toasts(vc->view()), QStringList{"号码有误，无法拨打"});
  }
}

// The refusing cases cover an empty contact, an empty driver phone, a blank one, and one holding
// ';', '?' and '='.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CallTest,
    ::testing::Values(CallCase{"ContactOfWaitingOrder", 0, "default_phone", "4008123456", "tel:4008123456", true},
                      CallCase{"DriverOfAcceptedOrder", 1, "driver_phone", "13900000001", "tel:13900000001", true},
                      CallCase{"DriverOnTheWay", 2, "driver_phone", "13900000001", "tel:13900000001", true},
                      CallCase{"InternationalFormEscaped", 1, "driver_phone", "+86 139-0000", "tel:%2B86%20139-0000",
                               true},
                      CallCase{"NoContact", 0, "default_phone", "", "", false},
                      CallCase{"NoDriverPhoneAccepted", 1, "driver_phone", "", "", false},
                      CallCase{"BlankDriverPhoneOnTheWay", 2, "driver_phone", "  ", "", false},
                      CallCase{"NotANumber", 1, "driver_phone", "139;rm?x=1", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrdersVCTest, ConfirmedCallOnAMachineThatCannotCallSaysSo) {
  // Turning off the fixture's flag makes the machine unable to call; the URL is still opened, and
  // a toast tells the user.
  machineCanCall = false;
  login();
  const QString code = placeInState(1);
  setOrderField(code, "driver_phone", QStringLiteral("13900000001"));
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  auto* cell = dynamic_cast<Cell_WaitSend*>(vc->tableView->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  tapButton(cell->btnCall);
  ASSERT_NE(topAlert(), nullptr);
  ASSERT_EQ(topAlert(), vc->alertCall());
  topAlert()->tapButtonAtIndex(1);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toString(), "tel:13900000001");
  EXPECT_EQ(toasts(vc->view()), QStringList{"此设备无法拨打电话"});
}

// --- cancelling -------------------------------------------------------------------------------

TEST_F(OrdersVCTest, CancelAbortedWithCancelSendsNothing) {
  login();
  placeInState(0);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  auto* cell = card<Cell_WaitAccept>(vc->tableView, 0);
  ASSERT_NE(cell, nullptr);
  tapButton(cell->btnCancle);
  ASSERT_NE(topAlert(), nullptr);
  // The cancel question is the screen's own close alert; button 0 aborts it.
  EXPECT_EQ(topAlert(), vc->alertClose());
  EXPECT_EQ(topAlert()->message(), "确定取消该笔订单吗");
  advance(0.5);  // the alert's fade-in
  const QImage shot(saveWindowImage("orders_cancel_alert"));
  EXPECT_LT(shot.pixelColor(60, 300 * 2).lightness(), 200) << "dimmed behind the alert";
  topAlert()->tapButtonAtIndex(0);
  settle();
  // No close request reaches the server.
  EXPECT_TRUE(received(kCloseEndpoint).isEmpty());
}

TEST_F(OrdersVCTest, ConfirmedCancelShowsSuccessAfterADelayAndReloads) {
  login();
  const QString keep = placeInState(0);
  const QString cancel = placeInState(1);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  // The state-1 order was placed last and is row 0; cancelling it leaves the waiting order.
  auto* cell = card<Cell_WaitSend>(vc->tableView, 0);
  ASSERT_NE(cell, nullptr);
  tapButton(cell->btnCancel);
  ASSERT_NE(topAlert(), nullptr);
  topAlert()->tapButtonAtIndex(1);
  // Confirming records the card's order code as the selected one.
  EXPECT_EQ(vc->selectOrderCode(), cancel);
  // Waits until the reload after the close has been asked and its progress overlay has gone.
  ASSERT_TRUE(waitFor([&] { return pagesAsked().size() == 2 && !progressShowing(vc->view()); }));
  settle();
  const QStringList closes = received(kCloseEndpoint);
  ASSERT_EQ(closes.size(), 1);
  // The close request carries both the order's code and the user's code as query values.
  EXPECT_EQ(QUrlQuery(closes[0]).queryItemValue("order_code"), cancel);
  EXPECT_EQ(QUrlQuery(closes[0]).queryItemValue("user_code"), kDemoUser);
  EXPECT_EQ(pagesAsked("-1"), (QList<int>{1, 1})) << "the list reloads page 1";
  ASSERT_EQ(vc->list().size(), 1);
  EXPECT_EQ(vc->list().first()->code, keep);

  EXPECT_EQ(topAlert(), nullptr);
  // Adding 0.39 s and then 0.02 s puts the clock on each side of 0.4 s.
  advance(0.39);
  settle();
  EXPECT_EQ(topAlert(), nullptr) << "the success alert comes 0.4 s later";
  advance(0.02);
  settle();
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->message(), "订单撤销成功");
  topAlert()->tapButtonAtIndex(0);
  // Closing the success alert opens nothing.
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(OrdersVCTest, RefusedCancelToastsAndDoesNotReload) {
  login();
  const QString code = placeInState(1);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  moveOrder(code, 2);  // the tanker left meanwhile
  auto* cell = card<Cell_WaitSend>(vc->tableView, 0);
  // The card still shows the old state, because the list was loaded before the move.
  ASSERT_NE(cell, nullptr);
  tapButton(cell->btnCancel);
  topAlert()->tapButtonAtIndex(1);
  ASSERT_TRUE(waitForReply(vc->view()));
  // The server's refusal is shown as a toast; no success alert follows and the list is not
  // reloaded.
  EXPECT_EQ(toasts(vc->view()), QStringList{"订单配送中，无法取消"});
  advance(1);
  settle();
  EXPECT_EQ(topAlert(), nullptr);
  EXPECT_EQ(pagesAsked().size(), 1);
}

TEST_F(OrdersVCTest, FailedCancelToastsNetworkError) {
  login();
  placeInState(0);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  auto* cell = card<Cell_WaitAccept>(vc->tableView, 0);
  tapButton(cell->btnCancle);
  // The fault is armed after the first tap and before confirming, so only the close request fails.
  ASSERT_TRUE(armFault("http500"));
  topAlert()->tapButtonAtIndex(1);
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_EQ(toasts(vc->view()), QStringList{"网络异常"});
  // Only the opening page was asked, so a failed close causes no reload.
  EXPECT_EQ(pagesAsked().size(), 1);
}

// --- screens opened from the cards ------------------------------------------------------------

TEST_F(OrdersVCTest, TankerButtonOpensTheTankerPageWithEscapedValues) {
  login();
  const QString code = placeInState(2);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  auto* cell = card<Cell_Sending>(vc->tableView, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->btnMap->title(), "油罐车位置");
  tapButton(cell->btnMap);
  settle();
  auto* web = qobject_cast<GlobalWebViewVC*>(ordersNav_->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->strTitle, "油罐车位置");
  // The page's URL is the server path with the user's and order's codes as query values.
  EXPECT_EQ(web->url, ServerConfig::urlFor("phone_toIosMapNav.do") + "?user_code=U1001&order_code=" + code);
  EXPECT_TRUE(web->hidesBottomBarWhenPushed());

  // Values that are not plain codes are escaped by the query rule.
  vc->showDriverLocation(QStringLiteral("a&b=c #1"));
  settle();
  web = qobject_cast<GlobalWebViewVC*>(ordersNav_->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(web->url.endsWith("order_code=a%26b%3Dc%20%231")) << web->url.toStdString();
}

// Every card's map button but the on-the-way card's opens the map viewer at
// the order's place.
struct MapCase {
  const char* name;
  int state;
  int tab;
};

class MapButtonTest : public OrdersVCTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MapButtonTest, OpensTheMapViewerAtTheOrdersPlace) {
  login();
  const QString code = placeInState(GetParam().state);
  // Coordinates are stored as text; the viewer receives them as floats, which are compared with
  // float tolerance.
  setOrderField(code, "latitude", QStringLiteral("30.209"));
  setOrderField(code, "longitude", QStringLiteral("120.21"));
  setOrderField(code, "addr", QStringLiteral("杭州市滨江区江南大道3850号"));
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  if (GetParam().tab != 0) tapTab(vc, GetParam().tab);
  ui::TableViewCell* cell = vc->tableView->cellForRowAtIndexPath({0, 0});
  ui::Button* map = nullptr;
  // Each card type keeps its map button in its own field; the cast that fits supplies it.
  if (auto* c = dynamic_cast<Cell_WaitAccept*>(cell)) map = c->btnMap;
  if (auto* c = dynamic_cast<Cell_WaitSend*>(cell)) map = c->btnMap;
  if (auto* c = dynamic_cast<Cell_WaitComment*>(cell)) map = c->btnMap;
  if (auto* c = dynamic_cast<Cell_Finished*>(cell)) map = c->btnMap;
  ASSERT_NE(map, nullptr);
  tapButton(map);
  settle();
  auto* viewer = qobject_cast<GloablShowMapVC*>(ordersNav_->topViewController());
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->strTitle, "地图查看");
  EXPECT_FLOAT_EQ(viewer->lat, 30.209f);
  EXPECT_FLOAT_EQ(viewer->lng, 120.21f);
  EXPECT_EQ(viewer->address, "杭州市滨江区江南大道3850号");
}

INSTANTIATE_TEST_SUITE_P(Cards, MapButtonTest,
                         ::testing::Values(MapCase{"WaitAccept", 0, 0}, MapCase{"WaitSend", 1, 0},
                                           MapCase{"WaitComment", 3, 1}, MapCase{"Finished", 4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrdersVCTest, RateButtonOpensTheRatingFormForTheOrder) {
  login();
  const QString code = placeInState(3);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  tapTab(vc, 1);
  auto* rate = card<Cell_WaitComment>(vc->tableView, 0);
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(rate->btnComment->title(), "去评价");
  tapButton(rate->btnComment);
  settle();
  auto* form = qobject_cast<MakeCommentVC*>(ordersNav_->topViewController());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->order_code, code);
  // The driver code comes from the seeded order, not from anything set here.
  EXPECT_EQ(form->driver_code, "D001");
  EXPECT_EQ(form->user_code, kDemoUser);
}

TEST_F(OrdersVCTest, OwnRatingButtonOpensTheOwnRatingWithTheFlagSet) {
  login();
  const QString code = placeInState(4);
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  tapTab(vc, 2);
  auto* own = card<Cell_Finished>(vc->tableView, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->btnComment->title(), "我的评价");
  // The flag is set to "1" first, so its change to "0" can be seen to come from the tap.
  MyHelper::setCommentFlag(QStringLiteral("1"));
  tapButton(own->btnComment);
  settle();
  EXPECT_EQ(MyHelper::getCommentFlag(), "0");
  auto* screen = qobject_cast<OrderCommentVC*>(ordersNav_->topViewController());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->strTitle, "我的评价");
  EXPECT_EQ(screen->order_code, code);
  EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
}

TEST_F(OrdersVCTest, CancelledControlOpensCancelledOrdersOrLoginWhenLoggedOut) {
  OrdersVC* vc = openOrders();
  ASSERT_NE(vc, nullptr);
  // The action is triggered in code, so the same action is used logged out and, later, logged in.
  vc->navigationItem()->rightBarButtonItem()->trigger();
  settle();
  EXPECT_NE(loginFlow(), nullptr) << "logged out: login first";
  EXPECT_TRUE(received(kQueryEndpoint).isEmpty());
  // The login flow is closed without logging in, before the real login below.
  loginFlow()->dismissViewController(false);
  settle();

  login();
  // Leaving and coming back to the tab makes the screen appear logged in and load its list.
  tabs_->setSelectedIndex(0);
  settle();
  tabs_->setSelectedIndex(kOrdersTab);
  ASSERT_TRUE(waitForReply(vc->view()));
  EXPECT_EQ(vc->navigationItem()->rightBarButtonItem()->title(), "已取消");
  vc->navigationItem()->rightBarButtonItem()->trigger();
  settle();
  auto* cancelled = qobject_cast<OrderCancelVC*>(ordersNav_->topViewController());
  ASSERT_NE(cancelled, nullptr);
  ASSERT_TRUE(waitForReply(cancelled->view()));
  // The cancelled screen asks page 1 of state 6, exactly once.
  EXPECT_EQ(pagesAsked("6"), QList<int>{1});
}

}  // namespace
}  // namespace orders_test
