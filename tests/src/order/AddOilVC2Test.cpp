// The order form: its four checks in order, the price and the sale window,
// the discount choices and their lock during a sale, the automatic coupon
// picker, the place from the map picker or the common addresses, the exact
// order the server receives, refusals and failures, and the success alert
// over the screen beneath.

#include <QPointer>

#include "OrderFixture.h"
#include "ui/views/Colors.h"
#include "ui/views/DatePicker.h"
#include "ui/views/TextField.h"

namespace order_test {
namespace {

// The place has nonzero coordinates because the place check treats a zero latitude or longitude as
// no place. The LatitudeZero and LongitudeZero cases show this.
const QString kPlace = QStringLiteral("杭州市西湖区文三路90号");
constexpr float kLat = 30.281f;
constexpr float kLng = 120.135f;

// The "%f" format gives six decimals of the float widened to double, the same text the tests
// expect in the request. For example, 30.2f prints as "30.200001".
QString fmt(float value) { return QString::asprintf("%f", static_cast<double>(value)); }
// Comparing pixel data identifies a button's image by its content, so selected and plain states
// can be told apart.
bool sameImage(const ui::Image& a, const QString& name) { return a.pixels() == ui::Image::named(name).pixels(); }

class AddOilVC2Test : public OrderFixture {
 protected:
  static QDateTime at(const QDate& day, int h, int m, int s) { return QDateTime(day, QTime(h, m, s)); }
  // Books `when` through the sheet's delegate operation (the wheels hold
  // whole minutes only), and waits for the price it loads again and, after a
  // price outside a sale, for the coupon check that follows it: a test that
  // moves the server's clock next must not do so under a check in flight.
  void confirmTime(AddOilVC2* form, const QDateTime& when) {
    // Counts are taken before determine so the waits target the replies this call causes, not
    // earlier ones.
    const int before = replies("GetOilPrice");
    const int coupons = replies("QueryMyCoupon");
    form->determine(when);
    ASSERT_TRUE(waitForReplies("GetOilPrice", before + 1));
    settle();
    // btn2 is enabled only when the new price lies outside a sale, which is the case where another
    // coupon check follows.
    if (form->btn2->isEnabled()) {
      ASSERT_TRUE(waitForReplies("QueryMyCoupon", coupons + 1));
      settle();
    }
  }
  // A tap on the order button once the toasts shown so far are gone (they
  // take the touches while they stand).
  void placeOrder(AddOilVC2* form, bool expectReply = true) {
    advance(MyUtil::kToastSeconds);
    settle();
    const int before = replies("PreOrder");
    tapButton(form->btnOK);
    // Pass false when a local check refuses the tap. No PreOrder reply would come, and the wait
    // would fail.
    if (expectReply) {
      ASSERT_TRUE(waitForReplies("PreOrder", before + 1));
    }
    settle();
  }
  QString priceText(AddOilVC2* form) { return form->lblNowPrice->text(); }
  // A height of 0 is how the table hides the coupon row.
  bool couponRowHeightIsZero(AddOilVC2* form) {
    return form->heightForRowAtIndexPath(form->tableView(), ui::IndexPath{AddOilVC2::kCouponSection,
                                                                          AddOilVC2::kCouponRow}) == 0.0;
  }
};

// --- the four checks ---------------------------------------------------------------

struct CheckCase {
  const char* name;
  OrderType type;
  // A negative value books a time in the past, e.g. -1 is one second ago.
  int bookedSecondsFromNow;  // 0: no time booked
  QString address;
  // A zero in either coordinate counts as no place.
  float lat, lng;
  // When set, the coupon discount button is tapped without picking a coupon, so cardCode stays
  // empty.
  bool couponWithoutCode;
  const char* toast;
};

class AddOilCheckTest : public AddOilVC2Test, public ::testing::WithParamInterface<CheckCase> {};

// The cases fix the check order: time first (booked orders only), then place, then coupon, then a
// time not in the past. Each case leaves several checks unmet and expects the first one's toast.
// In NothingChosenTimeFirst, time, place and coupon are all unmet, yet only the time toast shows.
// In CouponBeforePastTime the coupon toast wins over a past time.
TEST_P(AddOilCheckTest, FirstFailingCheckShowsItsToastAndSendsNothing) {
  const CheckCase& c = GetParam();
  withoutUsableCoupons();
  AddOilVC2* form = openForm(c.type);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 1));
  if (c.bookedSecondsFromNow != 0) confirmTime(form, QDateTime::currentDateTime().addSecs(c.bookedSecondsFromNow));
  // A null QString means no place is chosen. " \t " is a non-null blank and tests the whitespace
  // case.
  if (!c.address.isNull()) form->selectAddress(c.address, c.lat, c.lng);
  if (c.couponWithoutCode) tapButton(form->btn2);
  placeOrder(form, false);
  EXPECT_EQ(toasts(form->view()), QStringList{QString::fromUtf8(c.toast)});
  // Nothing reaches the order endpoint, and the form stays on top.
  EXPECT_TRUE(received("phonec_toPreOrder.do").isEmpty());
  EXPECT_EQ(homeNav_->topViewController(), form);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddOilCheckTest,
    ::testing::Values(
        CheckCase{"BookedWithoutTime", OrderType::Booked, 0, kPlace, kLat, kLng, false, "请选择加油时间"},
        CheckCase{"NothingChosenTimeFirst", OrderType::Booked, 0, QString(), 0, 0, true, "请选择加油时间"},
        CheckCase{"NowWithoutPlace", OrderType::Now, 0, QString(), 0, 0, false, "请选择加油地址"},
        CheckCase{"BlankPlaceText", OrderType::Now, 0, " \t ", kLat, kLng, false, "请选择加油地址"},
        CheckCase{"LatitudeZero", OrderType::Now, 0, kPlace, 0, kLng, false, "请选择加油地址"},
        CheckCase{"LongitudeZero", OrderType::Now, 0, kPlace, kLat, 0, false, "请选择加油地址"},
        CheckCase{"PlaceBeforeCoupon", OrderType::Now, 0, QString(), 0, 0, true, "请选择加油地址"},
        CheckCase{"CouponWithoutCode", OrderType::Now, 0, kPlace, kLat, kLng, true, "请选择优惠券"},
        CheckCase{"CouponBeforePastTime", OrderType::Booked, -1, kPlace, kLat, kLng, true, "请选择优惠券"},
        CheckCase{"BookedOneSecondAgo", OrderType::Booked, -1, kPlace, kLat, kLng, false, "下单时间不能小于当前时间"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- price and sale window ------------------------------------------------------------

struct SaleCase {
  const char* name;
  double salePrice;
  // When false, an empty end date is sent. The EndDateDoesNotParse case expects the normal price
  // then.
  bool endParses;
  // Range checked: -1 is the day before the sale, 3 the day after its last day.
  int dayFromStart;  // day of the chosen time, counted from the sale's first day
  QTime time;
  bool special;
};

class AddOilSaleTest : public AddOilVC2Test, public ::testing::WithParamInterface<SaleCase> {};

// The sale runs over three days, from 10 days ahead; the form loads outside it.
TEST_P(AddOilSaleTest, SpecialPriceOnlyInsideTheWindowWithBothEndsIncluded) {
  const SaleCase& c = GetParam();
  const QDate start = QDate::currentDate().addDays(10);
  const QDate end = start.addDays(2);
  setPrice(6.5, c.salePrice, start.toString("yyyy-MM-dd"), c.endParses ? end.toString("yyyy-MM-dd") : QString(""));
  withoutUsableCoupons();
  AddOilVC2* form = openForm(OrderType::Booked);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 1));
  EXPECT_EQ(priceText(form), "6.50 元/升") << "the moment of loading lies before the sale";
  EXPECT_FALSE(form->imgTejia->isVisible());

  confirmTime(form, QDateTime(start.addDays(c.dayFromStart), c.time));
  // Inside the sale the price shows the sale value with two decimals and the badge is visible.
  // btn1 and btn2 are locked, and btn3 stays enabled with the discount set to None. One toast
  // appears and no new coupon check runs.
  if (c.special) {
    EXPECT_EQ(priceText(form), QString::asprintf("%.2f 元/升", c.salePrice));
    EXPECT_TRUE(form->imgTejia->isVisible());
    EXPECT_FALSE(form->btn1->isEnabled());
    EXPECT_FALSE(form->btn2->isEnabled());
    EXPECT_TRUE(form->btn3->isEnabled());
    EXPECT_EQ(form->discountType(), DiscountType::None);
    EXPECT_TRUE(toasts(form->view()).contains("特价进行中，其他优惠方式不可使用"));
    EXPECT_EQ(replies("QueryMyCoupon"), 1) << "no coupon check during the sale";
  } else {
    EXPECT_EQ(priceText(form), "6.50 元/升");
    EXPECT_FALSE(form->imgTejia->isVisible());
    EXPECT_TRUE(form->btn1->isEnabled());
    EXPECT_TRUE(form->btn2->isEnabled());
    EXPECT_TRUE(toasts(form->view()).isEmpty());
    // The confirmed time brings the second coupon check, after the one made on loading.
    ASSERT_TRUE(waitForReplies("QueryMyCoupon", 2)) << "outside the sale the coupons are checked again";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddOilSaleTest,
    ::testing::Values(SaleCase{"FirstSecondOfFirstDay", 5.8, true, 0, QTime(0, 0, 0), true},
                      SaleCase{"LastSecondOfLastDay", 5.8, true, 2, QTime(23, 59, 59), true},
                      SaleCase{"MiddleOfTheSale", 5.75, true, 1, QTime(12, 30, 0), true},
                      SaleCase{"OneSecondBefore", 5.8, true, -1, QTime(23, 59, 59), false},
                      SaleCase{"OneSecondAfter", 5.8, true, 3, QTime(0, 0, 0), false},
                      SaleCase{"SalePriceZero", 0, true, 1, QTime(12, 0, 0), false},
                      SaleCase{"EndDateDoesNotParse", 5.8, false, 1, QTime(12, 0, 0), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The sale runs from yesterday to tomorrow, so the immediate form's load-time price is already the
// sale price. The coupon picker and coupon request are both skipped.
TEST_F(AddOilVC2Test, ImmediateFormShowsNowInAccentAndTheSaleOfTheMomentItLoaded) {
  setPrice(6.5, 5.9, QDate::currentDate().addDays(-1).toString("yyyy-MM-dd"),
           QDate::currentDate().addDays(1).toString("yyyy-MM-dd"));
  AddOilVC2* form = openForm(OrderType::Now);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->txtTime->text(), "立即加油");
  EXPECT_EQ(form->txtTime->textColor(), ui::Colors::accent());
  EXPECT_FALSE(form->txtTime->isEnabled());
  EXPECT_EQ(priceText(form), "5.90 元/升");
  EXPECT_TRUE(form->imgTejia->isVisible());
  EXPECT_TRUE(sameImage(form->btn3->image(), "bsy_sel"));
  EXPECT_EQ(homeNav_->topViewController(), form) << "no coupon picker during the sale, coupons or not";
  EXPECT_TRUE(received("phonec_queryOwncardsUseful.do").isEmpty());
  const QImage image = saveWindowImage("order_form_special");
  // The sale badge stands left of the price in the first row.
  const QRect badge(form->imgTejia->mapTo(window_.get(), QPoint()), form->imgTejia->size());
  // The saved image has twice the layout scale, so points are doubled before sampling. A red above
  // 200 and a blue below 120 mean the badge's centre is reddish.
  const QColor mid = image.pixelColor(badge.center() * 2);
  EXPECT_GT(mid.red(), 200);
  EXPECT_LT(mid.blue(), 120);
}

TEST_F(AddOilVC2Test, FailedOrRefusedPriceLeavesDiscountsLockedButTheOrderPossible) {
  // An HTTP 500 for the price shows a network toast and locks btn1 and btn2, with no coupon check.
  // An order can still be placed, and it goes out with discount_type "0".
  ASSERT_TRUE(armFault("http500"));
  AddOilVC2* form = openForm(OrderType::Now);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(toasts(form->view()), QStringList{"网络异常"});
  EXPECT_FALSE(form->btn1->isEnabled());
  EXPECT_FALSE(form->btn2->isEnabled());
  EXPECT_TRUE(received("phonec_queryOwncardsUseful.do").isEmpty());
  form->selectAddress(kPlace, kLat, kLng);
  placeOrder(form);
  const auto orders = sent("phonec_toPreOrder.do", 1);
  ASSERT_EQ(orders.size(), 1);
  EXPECT_EQ(orders[0].value("discount_type"), "0");
}

// --- discounts ----------------------------------------------------------------------------

TEST_F(AddOilVC2Test, PriceWithUsableCouponsSelectsCouponAndOpensThePickerOnce) {
  // When usable coupons exist, the price answer selects the coupon discount. It pushes exactly one
  // picker, which shows details and has the form as its delegate. Only btn2 shows its selected
  // image.
  AddOilVC2* form = openFormWithPicker(OrderType::Now);
  ASSERT_NE(form, nullptr);
  MyCouponVC* picker = topPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->title(), "我的优惠券");
  EXPECT_TRUE(picker->showDetail);
  EXPECT_EQ(picker->delegate(), static_cast<MyCouponDelegate*>(form));
  EXPECT_EQ(pickers().size(), 1);
  EXPECT_EQ(form->discountType(), DiscountType::Coupon);
  EXPECT_TRUE(form->couponRowShown());
  EXPECT_TRUE(sameImage(form->btn2->image(), "yhq_sel"));
  EXPECT_TRUE(sameImage(form->btn1->image(), "jd"));
  EXPECT_TRUE(sameImage(form->btn3->image(), "bsy"));

  // Back without a choice: the coupon discount stays, without a code.
  back();
  // Going back without a choice keeps the coupon discount with an empty cardCode, so the coupon
  // check refuses the order.
  EXPECT_EQ(homeNav_->topViewController(), form);
  EXPECT_EQ(form->cardCode(), "");
  form->selectAddress(kPlace, kLat, kLng);
  placeOrder(form, false);
  EXPECT_EQ(toasts(form->view()), QStringList{"请选择优惠券"});
}

// When no coupon is usable, nothing is pushed, no discount is chosen and the coupon row is hidden.
// Both discount buttons stay enabled.
TEST_F(AddOilVC2Test, NoUsableCouponsLeavesNoDiscountAndOpensNothing) {
  withoutUsableCoupons();
  AddOilVC2* form = openForm(OrderType::Now);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 1));
  settle();
  EXPECT_EQ(homeNav_->topViewController(), form);
  EXPECT_EQ(form->discountType(), DiscountType::None);
  EXPECT_FALSE(form->couponRowShown());
  EXPECT_TRUE(couponRowHeightIsZero(form));
  EXPECT_TRUE(form->btn1->isEnabled());
  EXPECT_TRUE(form->btn2->isEnabled());
  EXPECT_TRUE(toasts(form->view()).isEmpty());
}

// The steps cycle the three buttons. The coupon row shows only while the discount is Coupon.
// Exactly the tapped button shows its selected image. Rows are 50 high; the section header and
// footer are 15.
TEST_F(AddOilVC2Test, TheCouponRowShowsOnlyWithTheCouponDiscount) {
  withoutUsableCoupons();
  AddOilVC2* form = openForm(OrderType::Now);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 1));
  const struct {
    ui::Button* button;
    DiscountType type;
    bool row;
    const char* selected;
  } steps[] = {{form->btn2, DiscountType::Coupon, true, "yhq_sel"}, {form->btn3, DiscountType::None, false, "bsy_sel"},
               {form->btn2, DiscountType::Coupon, true, "yhq_sel"}, {form->btn1, DiscountType::GoldBeans, false, "jd_sel"}};
  for (const auto& step : steps) {
    tapButton(step.button);
    EXPECT_EQ(form->discountType(), step.type);
    EXPECT_EQ(form->couponRowShown(), step.row);
    EXPECT_EQ(couponRowHeightIsZero(form), !step.row);
    // The row counts as shown only if its field is visible and the table gives the row a nonzero
    // height.
    EXPECT_EQ(form->txtAllCoupon->isVisible() && form->tableView()->rectForRow({0, AddOilVC2::kCouponRow}).height() > 0,
              step.row);
    EXPECT_TRUE(sameImage(step.button->image(), step.selected));
    for (ui::Button* other : {form->btn1.data(), form->btn2.data(), form->btn3.data()}) {
      if (other == step.button) continue;
      EXPECT_FALSE(sameImage(other->image(), step.selected));
    }
  }
  const auto& rowHeight = [form](int section, int row) {
    return form->heightForRowAtIndexPath(form->tableView(), ui::IndexPath{section, row});
  };
  EXPECT_EQ(rowHeight(0, 0), 50.0);
  EXPECT_EQ(rowHeight(0, 5), 50.0);
  EXPECT_EQ(form->heightForHeaderInSection(form->tableView(), 0), 15.0);
  EXPECT_EQ(form->heightForFooterInSection(form->tableView(), 0), 15.0);
}

// Switching to gold beans after a picked coupon shows a toast with the bean amount and hides the
// row. It keeps the coupon title on screen. The order sends discount_type "2" with card_code
// present but empty.
TEST_F(AddOilVC2Test, CouponPickedThenBeansSendsBeansWithoutTheCouponCode) {
  AddOilVC2* form = openFormWithPicker(OrderType::Now);
  ASSERT_NE(form, nullptr);
  ASSERT_FALSE(topPicker()->list().isEmpty());
  const QString title = topPicker()->list().at(0)->title;
  pickRow(0);
  EXPECT_EQ(homeNav_->topViewController(), form) << "the picker closes after answering";
  EXPECT_EQ(form->txtAllCoupon->text(), title);
  EXPECT_FALSE(form->cardCode().isEmpty());

  const int before = replies("GetBeanIntegral");
  tapButton(form->btn1);
  ASSERT_TRUE(waitForReplies("GetBeanIntegral", before + 1));
  // The same bean request is made directly so the expected toast can be built from the server's
  // return_info. The toast uses only the part before the first comma.
  auto res = rawGet("/orvn/phonec_getBeanIntegral.do?user_code=U1001");
  ASSERT_TRUE(res);
  const QString info = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object().value("return_info").toString();
  EXPECT_EQ(toasts(form->view()), QStringList{"可用金豆：" + info.split(',').value(0)});
  EXPECT_EQ(form->discountType(), DiscountType::GoldBeans);
  EXPECT_FALSE(form->couponRowShown());
  EXPECT_EQ(form->txtAllCoupon->text(), title) << "the buttons never clear the coupon";

  form->selectAddress(kPlace, kLat, kLng);
  placeOrder(form);
  const auto orders = sent("phonec_toPreOrder.do", 1);
  ASSERT_EQ(orders.size(), 1);
  EXPECT_EQ(orders[0].value("discount_type"), "2");
  EXPECT_EQ(orders[0].value("card_code"), "");
  EXPECT_TRUE(orders[0].contains("card_code"));
}

// A sale time confirmed after picking a coupon resets the discount to None, hides the row and
// locks the buttons. The order sends discount 0 with no coupon code. The server stores it as
// discount_type 3 at the sale price 5.8, judging the sale from the booked time.
TEST_F(AddOilVC2Test, DuringTheSaleAPickedCouponIsNeitherShownNorSent) {
  const QDate start = QDate::currentDate().addDays(5);
  setPrice(6.5, 5.8, start.toString("yyyy-MM-dd"), start.addDays(1).toString("yyyy-MM-dd"));
  AddOilVC2* form = openFormWithPicker(OrderType::Booked);
  ASSERT_NE(form, nullptr);
  pickRow(0);
  ASSERT_FALSE(form->cardCode().isEmpty());
  EXPECT_TRUE(form->couponRowShown());

  confirmTime(form, QDateTime(start, QTime(9, 30)));
  EXPECT_EQ(form->discountType(), DiscountType::None);
  EXPECT_FALSE(form->couponRowShown());
  EXPECT_TRUE(couponRowHeightIsZero(form));
  EXPECT_TRUE(sameImage(form->btn3->image(), "bsy_sel"));
  EXPECT_FALSE(form->btn1->isEnabled());
  EXPECT_FALSE(form->btn2->isEnabled());

  form->selectAddress(kPlace, kLat, kLng);
  placeOrder(form);
  const auto orders = sent("phonec_toPreOrder.do", 1);
  ASSERT_EQ(orders.size(), 1);
  EXPECT_EQ(orders[0].value("discount_type"), "0");
  EXPECT_EQ(orders[0].value("card_code"), "");
  const QJsonArray stored = serverOrders();
  ASSERT_FALSE(stored.isEmpty());
  EXPECT_EQ(stored[0].toObject().value("discount_type").toInt(), 3) << "the server books it as the sale";
  EXPECT_DOUBLE_EQ(stored[0].toObject().value("oil_price").toDouble(), 5.8);
}

// --- requests sharing a name, and the latest answer only ---------------------------------

TEST_F(AddOilVC2Test, AutomaticCheckNeverPushesASecondPickerOverOneOpenedByHand) {
  // The price answer and the coupon check each wait two seconds on the server.
  ASSERT_TRUE(adminPost("/admin/fault?kind=delay&count=2&seconds=2").value("count").toInt() == 2);
  // Both delayed replies keep the form's own coupon check in flight while a picker is opened by
  // hand. When the check lands, no second picker may be pushed. The open picker fills from its own
  // query, the second QueryMyCoupon reply.
  AddOilVC2* form = openForm(OrderType::Now, false);
  ASSERT_NE(form, nullptr);
  // Zero replies proves the automatic check has not answered before the hand-opened picker
  // appears.
  ASSERT_EQ(replies("QueryMyCoupon"), 0) << "the form's coupon check is still on its way";
  tapButton(form->btn2);
  tapView(form->txtAllCoupon);
  MyCouponVC* byHand = topPicker();
  ASSERT_NE(byHand, nullptr);
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 2));
  settle();
  EXPECT_EQ(pickers().size(), 1);
  EXPECT_EQ(topPicker(), byHand);
  EXPECT_FALSE(byHand->list().isEmpty()) << "the picker shows its own answer";
  EXPECT_EQ(form->discountType(), DiscountType::Coupon);
}

// The form is pushed by hand, so determine runs while the load's price request is pending. Both
// requests are answered, but only the later one, for the sale time, takes effect. That gives 5.80,
// one sale toast and no coupon check.
TEST_F(AddOilVC2Test, OnlyTheLatestPriceRequestIsAnswered) {
  withoutUsableCoupons();
  const QDate start = QDate::currentDate().addDays(3);
  setPrice(6.5, 5.8, start.toString("yyyy-MM-dd"), start.toString("yyyy-MM-dd"));
  // This is the baseline, since the home page has already made its own price request.
  const int answeredBefore = replies("GetOilPrice");  // the home page's own
  auto* form = storyboards::instantiate(storyboards::kAddOilVC2);
  ASSERT_NE(form, nullptr);
  form->type = OrderType::Booked;
  homeNav_->setNavigationBarHidden(false, false);  // as the home page does before each push
  homeNav_->pushViewController(form, true);
  // A time inside the sale is confirmed while the load's price request is pending.
  form->determine(QDateTime(start, QTime(10, 0)));
  ASSERT_TRUE(waitForReplies("GetOilPrice", answeredBefore + 2)) << "both requests are answered";
  settle();
  EXPECT_EQ(priceText(form), "5.80 元/升");
  // Handled twice, the sale would toast twice.
  EXPECT_EQ(toasts(form->view()), QStringList{"特价进行中，其他优惠方式不可使用"}) << "one answer taken";
  EXPECT_EQ(replies("QueryMyCoupon"), 0) << "no coupon check during the sale";
}

// --- the place ----------------------------------------------------------------------------

TEST_F(AddOilVC2Test, MapPlaceAsksToSaveItCommonAddressDoesNot) {
  // A place from the map triggers a two-button alert asking to save it. The first button saves
  // nothing. The second posts user_code, lat and lng as "%f" text, addr and an empty remark, and
  // the server then lists one usual address. A common address sets the same fields without asking.
  withoutUsableCoupons();
  AddOilVC2* form = openForm(OrderType::Now);
  ASSERT_NE(form, nullptr);

  form->getLocation(kPlace, kLat, kLng);
  ui::AlertView* ask = topAlert();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->title(), "收藏该地址吗");
  EXPECT_EQ(ask->message(), kPlace);
  ASSERT_EQ(ask->numberOfButtons(), 2);
  EXPECT_EQ(ask->buttonTitleAtIndex(0), "取消");
  EXPECT_EQ(ask->buttonTitleAtIndex(1), "收藏");
  EXPECT_EQ(form->txtAddress->text(), kPlace);
  EXPECT_EQ(form->lat(), kLat);
  EXPECT_EQ(form->lng(), kLng);
  ask->tapButtonAtIndex(0);
  settle();
  EXPECT_TRUE(received("phonec_addUserAddr.do").isEmpty()) << "取消 saves nothing";

  const QString second = QStringLiteral("杭州市滨江区江南大道100号");
  form->getLocation(second, 30.2f, 120.2f);
  ask = topAlert();
  ASSERT_NE(ask, nullptr);
  const int before = replies("AddNewAddress");
  ask->tapButtonAtIndex(1);
  ASSERT_TRUE(waitForReplies("AddNewAddress", before + 1));
  settle();
  EXPECT_EQ(toasts(form->view()), QStringList{"新增常用地址成功"});
  const auto saved = sent("phonec_addUserAddr.do", 1);
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0].value("user_code"), kDemoUser);
  EXPECT_EQ(saved[0].value("lat"), fmt(30.2f));
  EXPECT_EQ(saved[0].value("lng"), fmt(120.2f));
  EXPECT_EQ(saved[0].value("addr"), second);
  EXPECT_EQ(saved[0].value("remark"), "");
  EXPECT_EQ(serverList("phonec_queryUsualAddrs.do?user_code=U1001").size(), 1);
  EXPECT_EQ(form->txtAddress->text(), second) << "the form keeps the place";

  // Alerts are counted first, so a new one would show up as a change in the count.
  const int alerts = static_cast<int>(ui::AlertView::visibleAlerts().size());
  form->selectAddress(kPlace, kLat, kLng);
  settle();
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), alerts) << "a common address never asks";
  EXPECT_EQ(form->txtAddress->text(), kPlace);
  EXPECT_EQ(form->lat(), kLat);
}

// --- the order ----------------------------------------------------------------------------

TEST_F(AddOilVC2Test, ImmediateOrderSendsEveryArgumentAndClosesWithTheAlertAboveTheOpener) {
  // A full immediate order is checked end to end. The request carries exactly these keys, sorted.
  // order_code starts with '6' and has at least 14 characters. type is "0". discount_type is "1",
  // with the picked coupon's code.
  AddOilVC2* form = openFormWithPicker(OrderType::Now);
  ASSERT_NE(form, nullptr);
  ui::ViewController* opener = homeNav_->viewControllers().first();
  const auto coupon = topPicker()->list().value(0);
  ASSERT_TRUE(coupon);
  pickRow(0);
  form->selectAddress(kPlace, kLat, kLng);
  enter(form->txtRemark, "放在车库门口");
  saveWindow("order_form_now");

  const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm");
  QPointer<AddOilVC2> guard(form);
  placeOrder(form);
  // Formatting the minute before and after the request avoids a failure when a minute boundary
  // passes during it.
  const QString after = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm");
  const auto orders = sent("phonec_toPreOrder.do", 1);
  ASSERT_EQ(orders.size(), 1);
  const auto& o = orders[0];
  EXPECT_EQ(QStringList(o.keys()),
            QStringList({"addr", "card_code", "discount_type", "lat", "lng", "order_code", "remark", "time", "type",
                         "user_code"}));
  EXPECT_TRUE(o.value("order_code").startsWith('6'));
  EXPECT_GE(o.value("order_code").size(), 14);
  EXPECT_EQ(o.value("type"), "0");
  EXPECT_TRUE(o.value("time") == before || o.value("time") == after) << o.value("time").toStdString();
  EXPECT_EQ(o.value("addr"), kPlace);
  EXPECT_EQ(o.value("lat"), fmt(kLat));
  EXPECT_EQ(o.value("lng"), fmt(kLng));
  EXPECT_EQ(o.value("user_code"), kDemoUser);
  EXPECT_EQ(o.value("remark"), "放在车库门口");
  EXPECT_EQ(o.value("discount_type"), "1");
  EXPECT_EQ(o.value("card_code"), coupon->code);

  // Popped at once; the alert follows 0.4 s later over the opener.
  settle();
  // The QPointer becomes null if the form is deleted. Either way, the form must no longer be on
  // top.
  EXPECT_TRUE(guard.isNull() || homeNav_->topViewController() != guard.data());
  EXPECT_EQ(homeNav_->topViewController(), opener);
  // No alert exists yet; it appears only after the 0.4 s delay.
  EXPECT_EQ(topAlert(), nullptr);
  advance(0.4);
  ui::AlertView* done = topAlert();
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->title(), "提示");
  EXPECT_EQ(done->message(), "下单成功");
  EXPECT_EQ(done->numberOfButtons(), 1);
  EXPECT_EQ(done->buttonTitleAtIndex(0), "确定");
  EXPECT_EQ(done->cancelButtonIndex(), -1);
  EXPECT_TRUE(done->isShowing());
  advance(0.5);  // its fade-in
  EXPECT_EQ(done->alpha(), 1.0);
  const QImage shot(saveWindowImage("order_success_alert"));
  // Just inside the box's top left corner, clear of the texts.
  const QPoint inBox = done->mapTo(window_.get(), done->boxRect().toRect().topLeft() + QPoint(12, 6));
  const QColor boxColor = shot.pixelColor(inBox * 2);
  EXPECT_GT(boxColor.lightness(), 230) << "the alert box stands on top";
  const QColor dimmed = shot.pixelColor(QPoint(10, 300) * 2);
  EXPECT_LT(dimmed.lightness(), 200) << "over the dimmed opener";

  // The server holds exactly one order under the sent code. The coupon appears among the state=1
  // cards.
  const QJsonArray stored = serverOrders();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].toObject().value("code").toString(), o.value("order_code"));
  bool used = false;
  for (const QJsonValue& c : serverList("phonec_queryOwncards.do?state=1&user_code=U1001"))
    used = used || c.toObject().value("code").toString() == coupon->code;
  EXPECT_TRUE(used) << "the coupon is marked used";
}

// The wheels must fill the window's bottom third: their bottom at the window height and their top
// at two thirds, within 1 pixel.
TEST_F(AddOilVC2Test, TimeSheetWheelsEndAtTheWindowsBottom) {
  withoutUsableCoupons();
  AddOilVC2* form = openForm(OrderType::Booked);
  ASSERT_NE(form, nullptr);
  tapView(form->txtTime);
  ASSERT_NE(form->timeV(), nullptr);
  ui::DatePicker* wheels = form->timeV()->dateP();
  const QRectF inWindow(wheels->mapTo(window_.get(), QPointF(0, 0)), wheels->frame().size());
  EXPECT_NEAR(inWindow.bottom(), window_->height(), 1) << "no row of the wheels below the window";
  EXPECT_NEAR(inWindow.top(), window_->height() * 2.0 / 3, 1);
  saveWindow("order_time_sheet");
}

// A long address is cut at its end with an ellipsis (U+2026), so its start stays readable.
TEST_F(AddOilVC2Test, ALongAddressShowsItsStart) {
  withoutUsableCoupons();
  AddOilVC2* form = openForm(OrderType::Now);
  ASSERT_NE(form, nullptr);
  const QString address = QStringLiteral("浙江省杭州市西湖区文三路100号东部软件园创新大厦A座1201室");
  form->selectAddress(address, kLat, kLng);
  settle();
  ASSERT_EQ(form->txtAddress->text(), address);
  const QString shown = form->txtAddress->displayedText();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("浙江省杭州市"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  saveWindow("order_long_address");
}

// A booked order sends type "1" and the booked time as yyyy-MM-dd HH:mm. It sends no discount, and
// the server stores order_type 1.
TEST_F(AddOilVC2Test, BookedOrderSendsTheBookedTimeAndNoDiscount) {
  withoutUsableCoupons();
  AddOilVC2* form = openForm(OrderType::Booked);
  ASSERT_NE(form, nullptr);
  const QDateTime when = QDateTime(QDate::currentDate().addDays(1), QTime(9, 30));
  bookTime(form, when);
  EXPECT_EQ(form->txtTime->text(), when.toString("yyyy-MM-dd HH:mm"));
  EXPECT_EQ(form->chooseDate(), when);
  ASSERT_TRUE(waitForReplies("GetOilPrice", 2)) << "a confirmed time loads the price again";
  form->selectAddress(kPlace, kLat, kLng);
  placeOrder(form);
  const auto orders = sent("phonec_toPreOrder.do", 1);
  ASSERT_EQ(orders.size(), 1);
  EXPECT_EQ(orders[0].value("type"), "1");
  EXPECT_EQ(orders[0].value("time"), when.toString("yyyy-MM-dd HH:mm"));
  EXPECT_EQ(orders[0].value("discount_type"), "0");
  EXPECT_EQ(orders[0].value("card_code"), "");
  EXPECT_EQ(orders[0].value("remark"), "");
  EXPECT_EQ(orders[0].value("user_code"), kDemoUser);
  const QJsonArray stored = serverOrders();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].toObject().value("order_type").toInt(), 1);
}

// A server clock three days ahead refuses tomorrow's time. Every entry stays, and the form remains
// on top. After the clock is reset, the resend carries a new order_code, and the server keeps one
// order.
TEST_F(AddOilVC2Test, RefusedOrderKeepsEveryEntryAndSendsAgainWithANewCode) {
  withoutUsableCoupons();
  AddOilVC2* form = openForm(OrderType::Booked);
  ASSERT_NE(form, nullptr);
  // A day ahead: ahead for the server too, whatever time zone it keeps.
  const QDateTime when = QDateTime::currentDateTime().addDays(1);
  confirmTime(form, when);
  form->selectAddress(kPlace, kLat, kLng);
  enter(form->txtRemark, "请提前电话联系");
  // The server's clock runs three days ahead: the booked time is past for it.
  moveServerClock(3 * 24 * 3600);
  placeOrder(form);
  EXPECT_EQ(toasts(form->view()), QStringList{"预约时间不能早于当前时间"});
  EXPECT_EQ(homeNav_->topViewController(), form);
  EXPECT_EQ(form->txtTime->text(), when.toString("yyyy-MM-dd HH:mm"));
  EXPECT_EQ(form->txtAddress->text(), kPlace);
  EXPECT_EQ(form->txtRemark->text(), "请提前电话联系");
  EXPECT_EQ(form->lat(), kLat);

  moveServerClock(0);
  placeOrder(form);
  const auto orders = sent("phonec_toPreOrder.do", 2);
  ASSERT_EQ(orders.size(), 2);
  EXPECT_NE(orders[0].value("order_code"), orders[1].value("order_code"));
  EXPECT_EQ(orders[0].value("remark"), orders[1].value("remark"));
  EXPECT_EQ(serverOrders().size(), 1);
}

// With the "noenvelope" fault, the server stores the order but its answer is lost, so the form
// shows a network toast. Resending unchanged entries reuses the same order_code, the server
// answers as placed, and it still stores one order.
TEST_F(AddOilVC2Test, OrderWhoseAnswerWasLostIsSentAgainWithTheSameCodeAndStoredOnce) {
  withoutUsableCoupons();
  AddOilVC2* form = openForm(OrderType::Now);
  ASSERT_NE(form, nullptr);
  form->selectAddress(kPlace, kLat, kLng);
  // The server stores the order, then its answer is lost.
  ASSERT_TRUE(armFault("noenvelope"));
  placeOrder(form);
  EXPECT_EQ(toasts(form->view()), QStringList{"网络异常"});
  EXPECT_EQ(homeNav_->topViewController(), form);
  ASSERT_EQ(serverOrders().size(), 1) << "the server did store it";

  placeOrder(form);
  const auto orders = sent("phonec_toPreOrder.do", 2);
  ASSERT_EQ(orders.size(), 2);
  EXPECT_EQ(orders[0].value("order_code"), orders[1].value("order_code"));
  EXPECT_NE(homeNav_->topViewController(), form) << "the repeat is answered as placed";
  const QJsonArray stored = serverOrders();
  ASSERT_EQ(stored.size(), 1) << "one order, not two";
  EXPECT_EQ(stored[0].toObject().value("code").toString(), orders[0].value("order_code"));
}

// After a failed send, a changed address gets a new order_code. The first code is the one
// lastOrderCode reported.
TEST_F(AddOilVC2Test, ChangedEntriesAfterALostAnswerMakeANewOrder) {
  withoutUsableCoupons();
  AddOilVC2* form = openForm(OrderType::Now);
  ASSERT_NE(form, nullptr);
  form->selectAddress(kPlace, kLat, kLng);
  ASSERT_TRUE(armFault("http500"));
  placeOrder(form);
  EXPECT_EQ(toasts(form->view()), QStringList{"网络异常"});
  const QString firstCode = form->lastOrderCode();
  form->selectAddress(QStringLiteral("杭州市上城区解放路1号"), 30.25f, 120.17f);
  placeOrder(form);
  const auto orders = sent("phonec_toPreOrder.do", 2);
  ASSERT_EQ(orders.size(), 2);
  EXPECT_EQ(orders[0].value("order_code"), firstCode);
  EXPECT_NE(orders[1].value("order_code"), firstCode) << "other entries, another order";
  EXPECT_EQ(orders[1].value("addr"), "杭州市上城区解放路1号");
  EXPECT_EQ(serverOrders().size(), 1);
}

TEST_F(AddOilVC2Test, BookedFormWithCouponRowScreenshot) {
  AddOilVC2* form = openFormWithPicker(OrderType::Booked);
  ASSERT_NE(form, nullptr);
  pickRow(0);
  bookTime(form, QDateTime(QDate::currentDate().addDays(1), QTime(8, 0)));
  // A newly confirmed time outside the sale opens the picker again, which loads its list.
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 4));
  settle();
  ASSERT_NE(topPicker(), nullptr);
  ASSERT_GE(topPicker()->list().size(), 2);
  // Row 1 is picked, which needs at least two coupons in the reopened picker.
  pickRow(1);
  form->selectAddress(kPlace, kLat, kLng);
  EXPECT_TRUE(form->couponRowShown());
  const QImage shot(saveWindowImage("order_form_booked"));
  const QRect field = QRect(form->txtAllCoupon->mapTo(window_.get(), QPoint()), form->txtAllCoupon->size());
  EXPECT_TRUE(form->txtAllCoupon->isVisible());
  EXPECT_GT(field.height(), 20);
  // The order button is the accent colour.
  const QPoint ok = form->btnOK->mapTo(window_.get(), QPoint(8, 8));
  // Exact equality with the accent colour requires the sampled point to lie on the button's plain
  // fill.
  EXPECT_EQ(shot.pixelColor(ok * 2), ui::Colors::accent());
}

}  // namespace
}  // namespace order_test
