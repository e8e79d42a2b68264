#pragma once
// Fixture of the home and rewards screen tests: the account fixture's
// in-process server, window and manual clock, with the Home tab selected and
// helpers that wait for the home page's replies, seed the server and read the
// screens on top of the tab's navigation controller.

#include <httplib.h>

#include <QUrlQuery>

#include "AccountFixture.h"
#include "home/HomeVC.h"
#include "home/IconCell.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/Storyboard.h"
#include "ui/views/Label.h"
#include "web/GlobalWebViewVC.h"

namespace home_test {

using account_test::kDemoPassword;
using account_test::kDemoPhone;
inline const QString kDemoUser = QStringLiteral("U1001");
inline constexpr int kHomeTab = 0;

class HomeFixture : public account_test::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    if (HasFatalFailure()) return;
    tabs_->setSelectedIndex(kHomeTab);
    homeNav = qobject_cast<ui::NavigationController*>(tabs_->selectedViewController());
    ASSERT_NE(homeNav, nullptr);
    home = qobject_cast<HomeVC*>(homeNav->rootViewController());
    ASSERT_NE(home, nullptr) << "the Home tab's root is the home page";
    settle();
    // The page asks for the headlines once, when it is built.
    ASSERT_TRUE(waitFor([this] { return !home->topNewsStrings.isEmpty(); })) << "the home page shows its headlines";
  }

  // --- the home page ------------------------------------------------------------

  // Comes back to the Home tab (from another tab) so the page appears again.
  void reappear() {
    tabs_->setSelectedIndex(account_test::kMyTab);
    settle();
    tabs_->setSelectedIndex(kHomeTab);
    settle();
  }
  // Waits until the page shows a price and the adverts.
  bool waitForHome() {
    return waitFor([this] {
      return !home->isLoading() && home->cycleScrollView->numberOfItems() > 0 && !home->topNewsStrings.isEmpty();
    });
  }
  // Asks for the price and the adverts again (as a pull-down does) and waits for the answers.
  bool reloadPrice() {
    home->initData();
    return waitFor([this] { return !home->isLoading(); });
  }
  IconCell* iconCell(int section, int row) {
    return qobject_cast<IconCell*>(home->iconCollectionView->cellForItemAtIndexPath({section, row}));
  }
  void tapIcon(int section, int row) {
    home->iconCollectionView->tapItem({section, row});
    settle();
  }

  // --- navigation -------------------------------------------------------------------

  ui::ViewController* top() const { return homeNav->topViewController(); }
  template <class Screen>
  Screen* topAs() const {
    return qobject_cast<Screen*>(homeNav->topViewController());
  }
  bool loginShown() const { return loginFlow() != nullptr; }

  // --- server -------------------------------------------------------------------------

  // An operation of the app's server answered straight over HTTP.
  QJsonObject api(const std::string& endpoint, const std::string& query) {
    auto res = admin_->Get("/orvn/" + endpoint + "?" + query);
    if (!res || res->status != 200) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
  }
  bool postAdmin(const std::string& path) {
    auto res = admin_->Post(path, "", "text/plain");
    return res && res->status == 200;
  }
  bool setPrice(const std::string& query) { return postAdmin("/admin/price?" + query); }
  bool addBeans(int amount, const std::string& source = "活动赠送") {
    return postAdmin("/admin/beans?user_code=U1001&amount=" + std::to_string(amount) + "&source=" +
                     QUrl::toPercentEncoding(QString::fromStdString(source)).toStdString());
  }
  // The server's clock moved by whole days (sign-ins on past days).
  bool shiftServerDays(int days) { return postAdmin("/admin/clock?offset=" + std::to_string(days * 86400)); }
  // Signs the demo customer in on each of the `days` days before today.
  void signInOnPastDays(int days) {
    for (int d = days; d >= 1; --d) {
      ASSERT_TRUE(shiftServerDays(-d));
      ASSERT_EQ(api("phonec_signIn.do", "user_code=U1001").value("return_code").toInt(), 1);
    }
    ASSERT_TRUE(shiftServerDays(0));
  }
  // "beans,points" of the demo customer.
  QPair<qint64, qint64> balances() {
    const QStringList parts =
        api("phonec_getBeanIntegral.do", "user_code=U1001").value("return_info").toString().split(',');
    return {parts.value(0).toLongLong(), parts.value(1).toLongLong()};
  }
  // One query value of the last request to an endpoint.
  QString lastQueryValue(const QString& endpoint, const QString& key) {
    const QStringList queries = received(endpoint);
    return queries.isEmpty() ? QString() : QUrlQuery(queries.last()).queryItemValue(key, QUrl::FullyDecoded);
  }

  ui::NavigationController* homeNav = nullptr;
  HomeVC* home = nullptr;
};

}  // namespace home_test
