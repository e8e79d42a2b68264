#pragma once
// Fixture of the order screens' tests: the account fixture (in-process
// server, real window, manual clock, instant animations), plus the demo
// customer's orders made the way the app and the service make them: placed
// through the order request of the server, moved through their states with
// the admin surface, and — for values the service never sends on its own
// (an empty phone, a short time) — rewritten in the server's database.

#include <httplib.h>

#include <QUrl>
#include <QUrlQuery>

#include "AccountFixture.h"
#include "Database.h"
#include "storyboards/SceneIds.h"
#include "model/OrderModel.h"
#include "order/OrdersVC.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/navigation/Application.h"

namespace orders_test {

using account_test::AccountFixture;

inline constexpr int kOrdersTab = 2;
inline constexpr const char* kDemoUser = "U1001";
inline const QString kQueryEndpoint = QStringLiteral("phonec_queryUserOrder.do");
inline const QString kCloseEndpoint = QStringLiteral("phonec_closeOrder.do");

class OrdersFixture : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    ui::Application::shared().setUrlOpenerForTesting([this](const QUrl& url) {
      opened << url;
      return machineCanCall;
    });
    ASSERT_TRUE(db_.open(dir_.filePath("data/orvane.db")));
  }
  void TearDown() override {
    db_.close();
    ui::Application::shared().setUrlOpenerForTesting({});
    AccountFixture::TearDown();
  }

  // --- orders on the server ---------------------------------------------------

  // Places an order of the demo customer as the order form does; returns its code.
  QString placeOrder(const QString& addr = QStringLiteral("杭州市西湖区文三路90号"), const QString& remark = {},
                     bool booked = false) {
    const QString code = QStringLiteral("7%1").arg(++orderSeq_ + 1000000000000000LL);
    httplib::Params params{{"order_code", code.toStdString()},
                           {"type", booked ? "1" : "0"},
                           {"time", booked ? "2099-01-01 10:00" : ""},
                           {"addr", addr.toStdString()},
                           {"lat", "30.281000"},
                           {"lng", "120.135000"},
                           {"user_code", kDemoUser},
                           {"remark", remark.toStdString()},
                           {"discount_type", "0"},
                           {"card_code", ""}};
    auto res = admin_->Get("/orvn/phonec_toPreOrder.do", params, httplib::Headers{});
    EXPECT_TRUE(res && res->status == 200);
    EXPECT_NE(QString::fromStdString(res ? res->body : "").indexOf("下单成功"), -1)
        << (res ? res->body : std::string("no answer"));
    return code;
  }
  // Moves an order forward as the service does (1 accepted, 2 on the way,
  // 3 delivered and paid, 4 rated, 6 closed by the service).
  bool moveOrder(const QString& code, int state, const char* liters = "20", const char* tradeType = "MICROPAY") {
    const std::string path = "/admin/order?code=" + code.toStdString() + "&state=" + std::to_string(state) +
                             "&liters=" + liters + "&trade_type=" + tradeType;
    auto res = admin_->Post(path, "", "text/plain");
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : std::string("no answer"));
    return res && res->status == 200;
  }
  QString placeInState(int state, const QString& remark = {}, bool booked = false) {
    const QString code = placeOrder(QStringLiteral("杭州市西湖区文三路90号"), remark, booked);
    if (state > 0 && state <= 4) moveOrder(code, state);
    return code;
  }
  // Rewrites one column of an order in the server's database.
  void setOrderField(const QString& code, const char* column, const server::Database::Value& value) {
    const QByteArray sql = QByteArray("UPDATE orders SET ") + column + " = ? WHERE code = ?";
    ASSERT_EQ(db_.exec(sql.constData(), {value, code}), 1) << db_.lastError().toStdString();
  }

  // --- the Orders tab -------------------------------------------------------------

  void login() { loginThroughServer(); }
  // Selects the Orders tab (its root appears and loads) and waits for the list.
  OrdersVC* openOrders() {
    tabs_->setSelectedIndex(kOrdersTab);
    settle();
    ordersNav_ = qobject_cast<ui::NavigationController*>(tabs_->selectedViewController());
    if (!ordersNav_) return nullptr;
    auto* vc = qobject_cast<OrdersVC*>(ordersNav_->rootViewController());
    if (vc) {
      EXPECT_TRUE(waitForReply(vc->view()));
      waitForCards(vc);
    }
    settle();
    return vc;
  }
  // The cards below the screen follow an answer a few per pass: waits until
  // the table has a row for every order the screen holds.
  static void waitForCards(OrdersVC* vc) {
    EXPECT_TRUE(waitFor([vc] { return vc->tableView->numberOfRowsInSection(0) == vc->list().size(); }));
  }
  // Taps a tab of the strip and waits for its list.
  void tapTab(OrdersVC* vc, int index) {
    tapButton(vc->segment()->buttonsArray().at(index));
    EXPECT_TRUE(waitForReply(vc->view()));
    waitForCards(vc);
    settle();
  }

  // Pages the list screen asked for, in order (the "page" of each request).
  QList<int> pagesAsked(const QString& state = {}) {
    QList<int> pages;
    for (const QString& query : received(kQueryEndpoint)) {
      const QUrlQuery q(query);
      if (!state.isEmpty() && q.queryItemValue("state") != state) continue;
      pages << q.queryItemValue("page").toInt();
    }
    return pages;
  }

  template <class Cell>
  static Cell* card(ui::TableView* table, int row) {
    table->scrollToRow({0, row}, ui::TableView::ScrollPosition::Top, false);
    settle();
    return dynamic_cast<Cell*>(table->cellForRowAtIndexPath({0, row}));
  }

  static void pullUp(ui::TableView* table) {
    ASSERT_NE(table->refreshFooter(), nullptr);
    table->refreshFooter()->beginRefreshing();
  }
  static void pullDown(ui::TableView* table) {
    ASSERT_NE(table->refreshHeader(), nullptr);
    table->refreshHeader()->beginRefreshing();
  }

  server::Database db_;
  ui::NavigationController* ordersNav_ = nullptr;
  QList<QUrl> opened;
  // Whether the links opened find something that places calls.
  bool machineCanCall = true;
  qint64 orderSeq_ = 0;
};

}  // namespace orders_test
