// A walk over the four tabs as the demo customer, against the stand-in server with
// its demo data: the customer logs in from the My page, sees his name and
// balances there and his own points shop on the Mall tab; no tab root is a
// placeholder or shows an empty box.

#include <QUrlQuery>

#include "ScreenFixture.h"
#include "account/LoginVC.h"
#include "home/HomeVC.h"
#include "mall/WebMallVC.h"
#include "my/MyVC.h"
#include "order/OrdersVC.h"
#include "ui/lists/TableView.h"
#include "ui/views/Label.h"

namespace e2e_test {
namespace {

using namespace test_support;

class TabsWalkTest : public ScreenFixture {
 protected:
  // Every text a screen shows in its labels and buttons.
  static QStringList textsOf(QWidget* root) {
    QStringList out;
    for (ui::Label* label : root->findChildren<ui::Label*>())
      if (label->isVisible()) out << label->text();
    for (ui::Button* button : root->findChildren<ui::Button*>())
      if (button->isVisible()) out << button->title();
    return out;
  }
  static void expectNoPlaceholder(QWidget* root, const char* tab) {
    for (const QString& text : textsOf(root)) {
      EXPECT_FALSE(text.contains("placeholder", Qt::CaseInsensitive)) << tab << ": " << text.toStdString();
      EXPECT_FALSE(text.contains("占位")) << tab << ": " << text.toStdString();
    }
  }
};

TEST_F(TabsWalkTest, DemoCustomerWalksAllFourTabs) {
  // My: logged out, the login button opens the login flow.
  selectTab(kMyTab);
  auto* my = qobject_cast<MyVC*>(nav(kMyTab)->rootViewController());
  ASSERT_NE(my, nullptr);
  tapButton(my->btnToLogin);
  settle();
  auto* flow = qobject_cast<ui::NavigationController*>(tabs_->presentedViewController());
  ASSERT_NE(flow, nullptr);
  auto* login = qobject_cast<LoginVC*>(flow->topViewController());
  ASSERT_NE(login, nullptr);
  enter(login->txtPhone, kDemoPhone);
  enter(login->txtPwd, kDemoPassword);
  tapButton(login->btnLogin);
  ASSERT_TRUE(waitFor([this] { return tabs_->presentedViewController() == nullptr; }));
  settle();

  // My: his name and the balances the server holds.
  ASSERT_TRUE(waitFor([my] { return !my->strBean.isEmpty(); }));
  EXPECT_EQ(my->lblName->text(), "演示用户");
  EXPECT_EQ(my->btnGoldBean->title(), "100");
  EXPECT_EQ(my->btnIntegral->title(), "0");
  expectNoPlaceholder(my->view(), "My");
  saveWindow("walk_my");

  // Mall: his own points shop.
  selectTab(kMallTab);
  auto* mall = qobject_cast<WebMallVC*>(nav(kMallTab)->rootViewController());
  ASSERT_NE(mall, nullptr);
  ASSERT_TRUE(waitFor([mall] { return !mall->webView->isLoading() && mall->webView->url().path().endsWith("phone_toIosShop.do"); }, 30s));
  EXPECT_EQ(QUrlQuery(mall->webView->url()).queryItemValue("user_code"), "U1001");
  EXPECT_FALSE(mall->viewCover->isVisible());
  QString text;
  bool done = false;
  mall->webView->evaluateJavaScript("document.body.innerText", [&](const QString& t) {
    text = t;
    done = true;
  });
  ASSERT_TRUE(waitFor([&] { return done; }));
  EXPECT_TRUE(text.contains("演示用户"));
  EXPECT_TRUE(text.contains("积分"));
  expectNoPlaceholder(mall->view(), "Mall");
  saveWindow("walk_mall");

  // Orders: his orders from the server.
  selectTab(kOrdersTab);
  auto* orders = qobject_cast<OrdersVC*>(nav(kOrdersTab)->rootViewController());
  ASSERT_NE(orders, nullptr);
  ASSERT_TRUE(orders->tableView);
  // The list is asked of the server for this customer.
  EXPECT_TRUE(waitFor([this] {
    const QStringList asked = received("phonec_queryUserOrder.do");
    return !asked.isEmpty() && QUrlQuery(asked.last()).queryItemValue("user_code") == "U1001";
  }));
  EXPECT_TRUE(waitForReply(orders->view()));
  expectNoPlaceholder(orders->view(), "Orders");
  saveWindow("walk_orders");

  // Home: the home page with today's price from the server.
  selectTab(kHomeTab);
  auto* home = qobject_cast<HomeVC*>(nav(kHomeTab)->rootViewController());
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(waitFor([this] {
    return !received("phonec_getOilPrice.do").isEmpty() || !received("phonec_getOilPrice2.do").isEmpty();
  }));
  expectNoPlaceholder(home->view(), "Home");
  saveWindow("walk_home");

  // Back on My: the page is the same customer's still.
  selectTab(kMyTab);
  EXPECT_TRUE(my->lblName->isVisible());
  EXPECT_FALSE(my->btnToLogin->isVisible());
}

}  // namespace
}  // namespace e2e_test
