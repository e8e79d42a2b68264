#pragma once
// Fixture of the ordering screen tests: the account fixture's in-process
// server, window and manual clock, with the demo customer logged in and the
// Home tab selected, plus helpers to open the order form as the home page
// does, to count the replies the screens wait for, to shape the server's
// price and coupons through its admin surface and to read what it received.

#include <QJsonArray>
#include <QUrl>
#include <QMap>

#include <map>

#include "ScreenFixture.h"
#include "storyboards/SceneIds.h"
#include "views/TXTimeChoose.h"
#include "model/CouponModel.h"
#include "order/AddOilVC2.h"
#include "order/CellCoupon.h"
#include "order/MyCouponVC.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/TableView.h"
#include "ui/views/DatePicker.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"

namespace order_test {

using test_support::kHomeTab;
using test_support::kMyTab;
inline const QString kDemoUser = QStringLiteral("U1001");

// Counts every post of the reply names it watches (whichever request they answer).
class ReplyCounter {
 public:
  explicit ReplyCounter(const QStringList& operations) {
    auto& center = base::NotificationCenter::defaultCenter();
    for (const QString& op : operations)
      for (const QString& name : {op + "Finished", op + "Failed"})
        center.addObserver(&owner_, name, [this, name](const base::Notification&) { ++counts_[name]; });
  }
  // Finished and Failed together.
  int replies(const QString& operation) const {
    return value(operation + "Finished") + value(operation + "Failed");
  }
  int value(const QString& name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
  }

 private:
  QObject owner_;
  std::map<QString, int> counts_;
};

class OrderFixture : public test_support::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    replies_ = std::make_unique<ReplyCounter>(
        QStringList{"GetOilPrice", "QueryMyCoupon", "GetBeanIntegral", "AddNewAddress", "PreOrder"});
    tabs_->setSelectedIndex(kHomeTab);
    homeNav_ = qobject_cast<ui::NavigationController*>(tabs_->selectedViewController());
    ASSERT_NE(homeNav_, nullptr);
    settle();
    // The home page asks for today's price under the same name as the form;
    // its answer lands before a test starts counting.
    ASSERT_TRUE(waitFor([this] { return replies("GetOilPrice") >= 1; }));
    settle();
    if (logsInAtStart()) loginThroughServer();
  }
  // The demo customer is logged in before each test unless a test logs in itself.
  virtual bool logsInAtStart() const { return true; }
  void TearDown() override {
    replies_.reset();
    ScreenFixture::TearDown();
  }

  int replies(const QString& operation) const { return replies_->replies(operation); }
  // Waits until `operation` has answered `count` times in all.
  bool waitForReplies(const QString& operation, int count) {
    return waitFor([&] { return replies(operation) >= count; });
  }

  // --- screens -------------------------------------------------------------------------

  // The form as the home page opens it (refuel now or booked), its
  // first price answer and, after a price outside a sale, the answer to its
  // coupon check (unless `waitForCouponCheck` is false).
  AddOilVC2* openForm(OrderType type, bool waitForCouponCheck = true) {
    const int before = replies("GetOilPrice");
    const int coupons = replies("QueryMyCoupon");
    auto* form = storyboards::instantiate(storyboards::kAddOilVC2);
    if (!form) return nullptr;
    form->type = type;
    homeNav_->setNavigationBarHidden(false, false);  // as the home page does before each push
    homeNav_->pushViewController(form, true);
    settle();
    if (!waitForReplies("GetOilPrice", before + 1)) return nullptr;
    settle();
    // The check follows a price outside a sale, which enables the coupon button.
    if (waitForCouponCheck && form->btn2->isEnabled() && !waitForReplies("QueryMyCoupon", coupons + 1)) return nullptr;
    settle();
    return form;
  }
  // The same when the customer has usable coupons: the coupon check answers,
  // the picker opens by itself and loads its list.
  AddOilVC2* openFormWithPicker(OrderType type) {
    const int before = replies("QueryMyCoupon");
    AddOilVC2* form = openForm(type);
    if (!form || !waitForReplies("QueryMyCoupon", before + 2)) return nullptr;
    settle();
    return form;
  }
  QList<MyCouponVC*> pickers() const {
    QList<MyCouponVC*> out;
    for (ui::ViewController* vc : homeNav_->viewControllers())
      if (auto* picker = qobject_cast<MyCouponVC*>(vc)) out << picker;
    return out;
  }
  MyCouponVC* topPicker() const { return qobject_cast<MyCouponVC*>(homeNav_->topViewController()); }
  void back() {
    homeNav_->popViewController(true);
    settle();
  }

  // A tap in the middle of any view, as a finger gives it.
  void tapView(QWidget* view) {
    ASSERT_NE(view, nullptr);
    QWidget* top = view;
    while (top->parentWidget() && top->parentWidget()->parentWidget() &&
           top->parentWidget()->parentWidget() != window_.get())
      top = top->parentWidget();
    ui::test::tap(top, view->mapTo(top, QRectF(view->rect()).center()));
    settle();
  }

  // Books `when` on the time sheet: a tap on the time field, the wheels set, "确定".
  void bookTime(AddOilVC2* form, const QDateTime& when) {
    tapView(form->txtTime);
    ASSERT_NE(form->timeV(), nullptr) << "the time field opens the sheet";
    ASSERT_TRUE(form->timeV()->isVisible());
    form->timeV()->dateP()->setDate(when);
    tapButton(form->timeV()->rightBtn());
    settle();
  }
  // Taps a row of the picker on top.
  void pickRow(int row) {
    MyCouponVC* picker = topPicker();
    ASSERT_NE(picker, nullptr);
    picker->tableView()->tapRow(ui::IndexPath{0, row});
    settle();
  }

  // --- server ---------------------------------------------------------------------------

  static std::string encode(const QString& text) { return QUrl::toPercentEncoding(text).toStdString(); }
  QJsonObject adminPost(const std::string& path) {
    auto res = admin_->Post(path, "", "text/plain");
    if (!res || res->status != 200) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
  }
  // The price and the sale window ("yyyy-MM-dd", "" for none).
  void setPrice(double now, double sale, const QString& start, const QString& end) {
    ASSERT_FALSE(adminPost("/admin/price?now_price=" + std::to_string(now) + "&sale_price=" + std::to_string(sale) +
                           "&sale_start_date=" + encode(start) + "&sale_end_date=" + encode(end))
                     .isEmpty());
  }
  // A coupon for the demo customer in a state (0 unused, 1 used, 3 expired); its row on the server.
  QJsonObject grantCoupon(const QString& title, int state = 0, const QString& logo = "coupon_logo.jpg") {
    return adminPost("/admin/coupon?user_code=" + kDemoUser.toStdString() + "&title=" + encode(title) +
                     "&state=" + std::to_string(state) + "&logo_url=" + encode(logo));
  }
  // Moves the server's clock ten years back: no coupon of the customer has begun yet.
  void withoutUsableCoupons() {
    ASSERT_FALSE(adminPost("/admin/clock?offset=-315360000").isEmpty());
    ASSERT_EQ(serverList("phonec_queryOwncardsUseful.do?user_code=" + kDemoUser.toStdString()).size(), 0);
  }
  void moveServerClock(qint64 seconds) {
    ASSERT_FALSE(adminPost("/admin/clock?offset=" + std::to_string(seconds)).isEmpty());
  }
  // The "return_data" list of an operation asked straight on the wire.
  QJsonArray serverList(const std::string& pathAndQuery) {
    auto res = rawGet("/orvn/" + pathAndQuery);
    if (!res) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object().value("return_data").toArray();
  }
  // Orders of the demo customer in a list ("-1" in progress).
  QJsonArray serverOrders(const QString& state = "-1") {
    return serverList("phonec_queryUserOrder.do?state=" + state.toStdString() + "&page=1&user_code=" +
                      kDemoUser.toStdString());
  }
  // The parameters of the requests the server received for an endpoint,
  // oldest first, once `count` of them have been logged (the server logs a
  // request right after answering it).
  using Params = QMap<QString, QString>;
  QList<Params> sent(const QString& endpoint, int count = 0) {
    QStringList raw;
    waitFor([&] {
      raw = received(endpoint);
      return raw.size() >= count;
    }, 3s);
    QList<Params> out;
    for (const QString& query : raw) {
      Params params;
      for (const QString& pair : query.split('&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf('=');
        params.insert(pair.left(eq), eq < 0 ? QString() : pair.mid(eq + 1));
      }
      out << params;
    }
    return out;
  }

  std::unique_ptr<ReplyCounter> replies_;
  ui::NavigationController* homeNav_ = nullptr;
};

}  // namespace order_test
