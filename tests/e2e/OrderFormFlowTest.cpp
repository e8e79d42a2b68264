// The main road of the app against the stand-in server: the demo customer
// logs in, opens the order form, finds the place by a keyword search on the
// map and keeps it as a common address, books a time, picks a coupon and
// places the order, which the server then lists with the coupon used.

#include <QLineEdit>

#include "OrderFixture.h"
#include "account/LoginVC.h"
#include "address/GlobalSearchMapVC.h"
#include "app/AppConfig.h"
#include "map/MapServices.h"
#include "map/MapView.h"
#include "map/AnnotationView.h"

namespace order_test {
namespace {

class OrderFormFlowTest : public OrderFixture {
 protected:
  bool logsInAtStart() const override { return false; }
  void SetUp() override {
    OrderFixture::SetUp();
    // The map service of the same stand-in server.
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server_->port());
    map::Services::shared().setApiKey(AppConfig::mapApiKey());
    map::Services::shared().setSearchBaseUrl(base);
    map::Services::shared().setTileUrlTemplate(base + "tiles/{z}/{x}/{y}.png");
  }

  // The login flow as the app opens it from the Home tab, driven through its outlets.
  void logInOnScreen() {
    MyUtil::showLoginVC(homeNav_->topViewController());
    settle();
    auto* flow = qobject_cast<ui::NavigationController*>(tabs_->presentedViewController());
    ASSERT_NE(flow, nullptr);
    auto* login = qobject_cast<LoginVC*>(flow->topViewController());
    ASSERT_NE(login, nullptr);
    enter(login->txtPhone, test_support::kDemoPhone);
    enter(login->txtPwd, test_support::kDemoPassword);
    tapButton(login->btnLogin);
    ASSERT_TRUE(waitFor([] { return Session::isLoggedIn(); }));
    settle();
    ASSERT_TRUE(waitFor([this] { return tabs_->presentedViewController() == nullptr; }));
    advance(1.0);  // the welcome alert, if any, and toasts
    for (ui::AlertView* alert : ui::AlertView::visibleAlerts()) alert->tapButtonAtIndex(0);
    settle();
  }
};

TEST_F(OrderFormFlowTest, LogInPickPlaceOnMapBookTimePickCouponAndOrder) {
  logInOnScreen();
  ASSERT_EQ(Session::userInfoValue("user_code"), kDemoUser);

  // The form for a booked time; with usable coupons the picker comes up by itself.
  AddOilVC2* form = openFormWithPicker(OrderType::Booked);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(topPicker(), nullptr);
  back();
  ASSERT_EQ(homeNav_->topViewController(), form);
  advance(1.0);

  // The place: a keyword search on the map, then the callout of the first pin.
  tapView(form->txtAddress);
  auto* mapPicker = qobject_cast<GlobalSearchMapVC*>(homeNav_->topViewController());
  ASSERT_NE(mapPicker, nullptr) << "the place field opens the map picker";
  EXPECT_EQ(mapPicker->title(), "选择加油地址");
  ui::test::typeText(mapPicker->txtAddress->editor(), "加油站");
  ui::test::pressKey(mapPicker->txtAddress->editor(), Qt::Key_Return);
  map::AnnotationPtr pin;
  ASSERT_TRUE(waitFor([&] {
    for (const auto& a : mapPicker->mapView->annotations())
      if (!std::dynamic_pointer_cast<map::UserLocation>(a)) pin = a;
    return pin != nullptr;
  })) << "the search put pins on the map";
  mapPicker->mapView->selectAnnotation(pin, false);
  settle();
  ASSERT_TRUE(mapPicker->mapView->isCalloutShown());
  const QString picked = mapPicker->mapView->calloutView()->title() + mapPicker->mapView->calloutView()->subtitle();
  tapView(mapPicker->mapView->calloutView());
  ASSERT_EQ(homeNav_->topViewController(), form) << "the map picker closed after answering";
  EXPECT_FALSE(form->txtAddress->text().isEmpty());
  EXPECT_NE(form->lat(), 0.0f);
  EXPECT_NE(form->lng(), 0.0f);
  EXPECT_EQ(form->txtAddress->text(), picked);

  // Kept as a common address.
  ui::AlertView* ask = topAlert();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->title(), "收藏该地址吗");
  ask->tapButtonAtIndex(1);
  ASSERT_TRUE(waitForReplies("AddNewAddress", 1));
  settle();
  EXPECT_EQ(toasts(form->view()), QStringList{"新增常用地址成功"});
  advance(1.0);

  // The time, then the coupon (the picker comes again for the new time).
  const int couponReplies = replies("QueryMyCoupon");
  const QDateTime when(QDate::currentDate().addDays(1), QTime(9, 30));
  bookTime(form, when);
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", couponReplies + 2));
  settle();
  MyCouponVC* picker = topPicker();
  ASSERT_NE(picker, nullptr);
  ASSERT_FALSE(picker->list().isEmpty());
  const QString couponCode = picker->list().at(0)->code;
  const QString couponTitle = picker->list().at(0)->title;
  pickRow(0);
  ASSERT_EQ(homeNav_->topViewController(), form);
  EXPECT_EQ(form->txtAllCoupon->text(), couponTitle);
  enter(form->txtRemark, "到了请打电话");

  tapButton(form->btnOK);
  ASSERT_TRUE(waitForReplies("PreOrder", 1));
  settle();
  EXPECT_NE(homeNav_->topViewController(), form);
  advance(0.5);
  ui::AlertView* done = topAlert();
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->message(), "下单成功");

  // The server lists the order, booked, with the coupon used.
  const auto sentOrders = sent("phonec_toPreOrder.do", 1);
  ASSERT_EQ(sentOrders.size(), 1);
  const QString code = sentOrders[0].value("order_code");
  QJsonObject order;
  for (const QJsonValue& v : serverOrders("-1"))
    if (v.toObject().value("code").toString() == code) order = v.toObject();
  ASSERT_FALSE(order.isEmpty()) << "the order is in the customer's list";
  EXPECT_EQ(order.value("order_type").toInt(), 1);
  EXPECT_EQ(order.value("discount_type").toInt(), 1);
  EXPECT_EQ(order.value("addr").toString(), picked);
  EXPECT_EQ(order.value("order_time").toString().left(16), when.toString("yyyy-MM-dd HH:mm"));
  EXPECT_EQ(order.value("remark").toString(), "到了请打电话");
  bool used = false;
  for (const QJsonValue& c : serverList("phonec_queryOwncards.do?state=1&user_code=U1001"))
    used = used || c.toObject().value("code").toString() == couponCode;
  EXPECT_TRUE(used) << "the coupon is marked used";
  bool stillUsable = false;
  for (const QJsonValue& c : serverList("phonec_queryOwncardsUseful.do?user_code=U1001"))
    stillUsable = stillUsable || c.toObject().value("code").toString() == couponCode;
  EXPECT_FALSE(stillUsable);
}

}  // namespace
}  // namespace order_test
