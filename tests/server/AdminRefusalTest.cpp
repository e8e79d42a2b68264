// A refused admin change stores nothing: every parameter of every admin route
// is checked before anything is written, and whatever a route wrote before it
// refused is rolled back. The whole database is compared before and after.
#include <QJsonArray>
#include <QJsonDocument>

#include "Database.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

class AdminRefusalTest : public ServerFixture {
 protected:
  // Every row of every table, read from the database file beside the running
  // server (WAL lets both in).
  QByteArray snapshot() {
    Database db;
    EXPECT_TRUE(db.open(dir_.filePath("data/orvane.db")));
    QJsonObject all;
    for (const QJsonValue& t : db.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
      const QString name = t.toObject().value("name").toString();
      const QByteArray sql = "SELECT * FROM \"" + name.toUtf8() + "\" ORDER BY rowid";
      all.insert(name, db.rows(sql.constData()));
    }
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
  }

  int status(const std::string& method, const std::string& path, const Params& params) {
    auto res = method == "GET" ? client_->Get(path + query(params)) : client_->Post(path + query(params));
    return res ? res->status : -1;
  }
};

TEST_F(AdminRefusalTest, ARefusedChangeStoresNothing) {
  const QJsonObject placed = placeOrder("7100000000000001");
  ASSERT_EQ(code(placed), 1) << info(placed);
  const std::string order = "7100000000000001";
  const std::string user = kDemoUser;

  struct Case {
    const char* path;
    Params params;
    int status;
  };
  const std::vector<Case> cases = {
      {"/admin/price", {{"now_price", "7.1"}, {"market_price", "abc"}}, 400},
      {"/admin/price", {{"now_price", "7.1"}, {"sale_price", "-1"}}, 400},
      {"/admin/price", {{"now_price", "inf"}}, 400},
      {"/admin/price", {{"sale_price", "6.5"}, {"sale_start_date", "2026-02-30"}}, 400},
      {"/admin/price", {{"market_price", "7.5"}, {"sale_end_date", "2026-12-31"}, {"free_turntables", "-1"}}, 400},
      {"/admin/coupon", {{"user_code", user}, {"title", "券"}, {"amount", "abc"}}, 400},
      {"/admin/coupon", {{"user_code", user}, {"title", "券"}, {"days", "ten"}}, 400},
      {"/admin/coupon", {{"user_code", user}, {"title", "券"}, {"begin_time", "tomorrow"}}, 400},
      {"/admin/coupon", {{"user_code", user}, {"title", "券"}, {"end_time", "2026-12-31 25:00:00.0"}}, 400},
      {"/admin/coupon", {{"user_code", user}, {"title", "券"}, {"state", "2"}}, 400},
      {"/admin/coupon", {{"user_code", "U000000000000"}, {"title", "券"}}, 404},
      {"/admin/beans", {{"user_code", user}, {"amount", "1.5"}}, 400},
      {"/admin/beans", {{"user_code", "U000000000000"}, {"amount", "5"}}, 404},
      {"/admin/order", {{"code", order}, {"state", "abc"}}, 400},
      {"/admin/order", {{"code", order}, {"state", "9"}}, 400},
      {"/admin/order", {{"code", order}, {"state", "3"}, {"liters", "-2"}}, 400},
      {"/admin/order", {{"code", order}, {"state", "1"}, {"driver_code", "D-none"}}, 400},
      {"/admin/order", {{"code", "7199999999999999"}, {"state", "1"}}, 404},
      {"/admin/fault", {{"kind", "http500"}, {"count", "abc"}}, 400},
      {"/admin/fault", {{"kind", "http500"}, {"seconds", "-1"}}, 400},
      {"/admin/fault", {{"kind", "melt"}}, 400},
      {"/admin/clock", {{"offset", "abc"}}, 400},
  };
  const QByteArray before = snapshot();
  for (const Case& c : cases) {
    EXPECT_EQ(status("POST", c.path, c.params), c.status) << c.path << query(c.params);
    EXPECT_EQ(snapshot(), before) << c.path << query(c.params) << " changed the database";
  }
  // No fault was armed and the clock did not move: the next operation answers
  // normally, and the order placed above is still on today's list.
  const QJsonArray orders = list("phonec_queryUserOrder.do", {{"user_code", user}, {"state", "-1"}, {"page", "1"}});
  ASSERT_FALSE(orders.isEmpty());
  EXPECT_EQ(orders.at(0).toObject().value("code").toString().toStdString(), order);

  // The comparison sees a change: the same routes with good parameters store.
  EXPECT_EQ(status("POST", "/admin/price", {{"now_price", "7.1"}, {"market_price", "7.5"}}), 200);
  const QByteArray changed = snapshot();
  EXPECT_NE(changed, before);
  EXPECT_EQ(status("POST", "/admin/order", {{"code", order}, {"state", "1"}}), 200);
  EXPECT_NE(snapshot(), changed);
}

}  // namespace
}  // namespace server::test
