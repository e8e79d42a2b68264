// Every list of the service over a database with several customers, states
// mixed, equal times everywhere and rows of each list interleaved with the
// rows of others: each page the route answers is the page the plain query
// "ORDER BY id DESC LIMIT 10 OFFSET (page - 1) * 10" gives, up to the first
// empty page and far beyond it. Also: the list queries are served from
// indexes (no scan of a table, no sort), and a database made before those
// indexes existed gets them when the server starts on it.
#include <QJsonArray>
#include <QJsonDocument>

#include <set>

#include "Database.h"
#include "ListQueries.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

constexpr const char* kOther = "U1002";
// A rating's author that is not a customer: such a rating is not in the feed.
constexpr const char* kNobody = "U9999";
constexpr const char* kSameTime = "2026-01-01 08:00:00";
constexpr const char* kSameTenths = "2026-01-01 08:00:00.0";

// The indexes the lists are served from, added to databases made without them.
const char* const kListIndexes[] = {"orders_open_by_user", "ratings_feed", "exchanges_by_user", "signins_by_user",
                                    "coupons_by_user_id"};

constexpr const char* kOrderColumns =
    "cash_total, remark, state, bean_total, addr, order_time, longitude, latitude, card_total, order_total, code, "
    "oil_liter, oil_price, driver_code, driver_name, car_num, driver_phone, taking_time, oil_time, trade_type, "
    "default_name, default_phone, pay_time, order_type, discount_type, close_identity, close_time";

QByteArray orderSql(const char* filter) {
  return QByteArray("SELECT ") + kOrderColumns + " FROM orders WHERE user_code = ? AND " + filter +
         " ORDER BY id DESC LIMIT 10 OFFSET ?";
}

class ListPagingTest : public ServerFixture {
 protected:
  QString dbPath() const { return dir_.filePath("data/orvane.db"); }

  // Rows of every list for the demo customer and another one, written beside
  // the running server. Rows of one list alternate irregularly between the
  // customers, states follow no order and times are all equal.
  void fillLists() {
    Database db;
    ASSERT_TRUE(db.open(dbPath()));
    Database::Write write(db);
    for (int i = 1; i <= 347; ++i) {
      const QString user = QString::fromStdString(i % 3 == 0 ? std::string(kOther) : kDemoUser);
      static const int kStates[] = {4, 0, 3, 6, 1, 4, 3, 2, 4, 6, 3};
      db.exec("INSERT INTO orders (code, user_code, order_type, order_time, addr, latitude, longitude, state, "
              "oil_price, oil_liter, create_time) VALUES (?, ?, ?, ?, '杭州市西湖区文三路1号', '30.281000', "
              "'120.135000', ?, 6.5, ?, ?)",
              {QStringLiteral("P%1").arg(i), user, std::int64_t(i % 2), QString(kSameTime),
               std::int64_t(kStates[(i * 7) % 11]), double(i % 5) * 10.5, QString(kSameTime)});
    }
    for (int i = 1; i <= 93; ++i) {
      const char* authors[] = {DemoData::kUserCode, kOther, "U1003", kDemoUser.c_str(), kNobody, kOther, "U1003"};
      db.exec("INSERT INTO ratings (order_code, user_code, driver_code, send_service, oils_service, global_service, "
              "notes, pic_name1, create_time) VALUES (?, ?, 'D001', ?, 4, 5, ?, ?, ?)",
              {QStringLiteral("R%1").arg(i), QString(authors[(i * 3) % 7]), std::int64_t(1 + i % 5),
               QStringLiteral("评价 %1").arg(i), i % 4 ? QString() : QStringLiteral("rate_1.jpg"),
               QString(kSameTenths)});
    }
    for (int i = 1; i <= 97; ++i) {
      const QString user = QString::fromStdString(i % 4 == 1 ? std::string(kOther) : kDemoUser);
      db.exec("INSERT INTO bean_ledger (user_code, bean, source, source_id, create_time) VALUES (?, ?, ?, ?, ?)",
              {user, std::int64_t(i % 2 ? i : -i), QStringLiteral("来源%1").arg(i % 3), std::int64_t(i),
               QString(kSameTenths)});
      db.exec("INSERT INTO integral_ledger (user_code, integral, source, source_id, create_time) "
              "VALUES (?, ?, ?, ?, ?)",
              {user, std::int64_t(i * 2), QStringLiteral("来源%1").arg(i % 3), std::int64_t(i), QString(kSameTenths)});
      db.exec("INSERT INTO exchanges (user_code, bean, integral, create_time) VALUES (?, ?, ?, ?)",
              {user, std::int64_t(i), std::int64_t(i), QString(kSameTenths)});
      db.exec("INSERT INTO signins (user_code, day, integral, create_time) VALUES (?, ?, 10, ?)",
              {user, QDate(2025, 1, 1).addDays(i).toString("yyyy-MM-dd"), QString(kSameTime)});
    }
    // Coupons usable, used, given up and out of date, some not usable yet.
    const QString past = Clock::tenths(Clock().now().addDays(-3));
    const QString future = Clock::tenths(Clock().now().addDays(3));
    for (int i = 1; i <= 41; ++i) {
      const QString user = QString::fromStdString(i % 5 == 0 ? std::string(kOther) : kDemoUser);
      db.exec("INSERT INTO coupons (code, user_code, title, amount, begin_time, end_time, state, create_time) "
              "VALUES (?, ?, ?, 500, ?, ?, ?, ?)",
              {QStringLiteral("K%1").arg(i), user, QStringLiteral("加油券 %1").arg(i), i % 6 == 0 ? future : past,
               i % 3 == 0 ? past : future, std::int64_t(i % 4 == 0 ? 3 : i % 4 == 1 ? 1 : 0), QString(kSameTenths)});
    }
    ASSERT_TRUE(write.commit()) << db.lastError().toStdString();
  }

  // The rows as the service's JSON carries them (numbers as JSON numbers).
  static QByteArray json(const QJsonArray& rows) {
    return QJsonDocument(QJsonDocument::fromJson(QJsonDocument(rows).toJson()).array()).toJson(QJsonDocument::Compact);
  }

  // The plan SQLite chooses for `sql`, one line per step.
  std::vector<std::string> plan(Database& db, const QByteArray& sql) {
    std::vector<std::string> lines;
    for (const QJsonValue& v : db.rows(("EXPLAIN QUERY PLAN " + sql).constData()))
      lines.push_back(v.toObject().value("detail").toString().toStdString());
    EXPECT_FALSE(lines.empty()) << sql.constData() << ": " << db.lastError().toStdString();
    return lines;
  }
};

TEST_F(ListPagingTest, EveryPageIsThePlainOffsetPage) {
  fillLists();
  const std::string demo = kDemoUser;
  const QString demoCode = QString::fromStdString(kDemoUser), otherCode = kOther;
  const struct {
    const char* endpoint;
    Params params;
    QByteArray oracle;  // the plain query of the page; its last parameter is the offset
    std::vector<Database::Value> args;
  } lists[] = {
      {"phonec_queryUserOrder.do", {{"state", "-1"}, {"user_code", demo}}, orderSql("state IN (0, 1, 2)"), {demoCode}},
      {"phonec_queryUserOrder.do", {{"state", "3"}, {"user_code", demo}}, orderSql("state = 3"), {demoCode}},
      {"phonec_queryUserOrder.do", {{"state", "4"}, {"user_code", demo}}, orderSql("state = 4"), {demoCode}},
      {"phonec_queryUserOrder.do", {{"state", "6"}, {"user_code", demo}}, orderSql("state = 6"), {demoCode}},
      {"phonec_queryUserOrder.do", {{"state", "-1"}, {"user_code", kOther}}, orderSql("state IN (0, 1, 2)"), {otherCode}},
      {"phonec_queryAllOrderAppraise.do", {},
       "SELECT r.notes, r.create_time, r.global_service, r.oils_service, r.send_service, r.pic_name1, r.pic_name2, "
       "r.pic_name3, u.cover, u.person_name FROM ratings r JOIN users u ON u.code = r.user_code "
       "ORDER BY r.id DESC LIMIT 10 OFFSET ?",
       {}},
      {"phonec_queryBeanDetail.do", {{"user_code", demo}},
       "SELECT user_code AS main_code, create_time, id AS bead_id, source, source_id, bean FROM bean_ledger "
       "WHERE user_code = ? ORDER BY id DESC LIMIT 10 OFFSET ?",
       {demoCode}},
      {"phonec_queryIntegralDetail.do", {{"user_code", kOther}},
       "SELECT user_code AS main_code, create_time, id AS integral_id, source, source_id, integral "
       "FROM integral_ledger WHERE user_code = ? ORDER BY id DESC LIMIT 10 OFFSET ?",
       {otherCode}},
      {"phonec_exchangeBeanList.do", {{"user_code", demo}},
       "SELECT create_time, integral, bean FROM exchanges WHERE user_code = ? ORDER BY id DESC LIMIT 10 OFFSET ?",
       {demoCode}},
      {"phonec_querySignInfo.do", {{"user_code", demo}},
       "SELECT user_code AS main_code, create_time, integral FROM signins WHERE user_code = ? "
       "ORDER BY id DESC LIMIT 10 OFFSET ?",
       {demoCode}},
  };
  Database db;
  ASSERT_TRUE(db.open(dbPath()));
  for (const auto& l : lists) {
    SCOPED_TRACE(l.endpoint + query(l.params));
    int filled = 0;
    for (int page = 1;; ++page) {
      std::vector<Database::Value> args = l.args;
      args.emplace_back(std::int64_t(page - 1) * 10);
      const QJsonArray expected = db.rows(l.oracle.constData(), args);
      Params params = l.params;
      params["page"] = std::to_string(page);
      EXPECT_EQ(json(list(l.endpoint, params)), json(expected)) << "page " << page;
      if (expected.isEmpty()) break;
      filled += expected.size() == 10 ? 1 : 0;
    }
    EXPECT_GE(filled, 2) << "the list spans full pages";
    // Far past the end, up to the largest page number there is.
    for (const char* page : {"1000", "999999"}) {
      Params params = l.params;
      params["page"] = page;
      EXPECT_EQ(list(l.endpoint, params).size(), 0) << "page " << page;
    }
  }
}

TEST_F(ListPagingTest, CouponListsAreThePlainQueries) {
  fillLists();
  const QString now = Clock().nowTenths();
  const QString demo = QString::fromStdString(kDemoUser);
  const char* kColumns = "SELECT create_time, begin_time, end_time, title, code, logo_url FROM coupons ";
  const struct {
    const char* endpoint;
    const char* state;
    QByteArray oracle;
    std::vector<Database::Value> args;
  } lists[] = {
      {"phonec_queryOwncards.do", "0",
       QByteArray(kColumns) + "WHERE user_code = ? AND state = 0 AND end_time >= ? ORDER BY id DESC", {demo, now}},
      {"phonec_queryOwncards.do", "1", QByteArray(kColumns) + "WHERE user_code = ? AND state = 1 ORDER BY id DESC",
       {demo}},
      {"phonec_queryOwncards.do", "3",
       QByteArray(kColumns) + "WHERE user_code = ? AND (state = 3 OR (state = 0 AND end_time < ?)) ORDER BY id DESC",
       {demo, now}},
      {"phonec_queryOwncardsUseful.do", "",
       QByteArray(kColumns) +
           "WHERE user_code = ? AND state = 0 AND begin_time <= ? AND end_time >= ? ORDER BY id DESC",
       {demo, now, now}},
  };
  Database db;
  ASSERT_TRUE(db.open(dbPath()));
  for (const auto& l : lists) {
    SCOPED_TRACE(std::string(l.endpoint) + " " + l.state);
    const QJsonArray expected = db.rows(l.oracle.constData(), l.args);
    EXPECT_GE(expected.size(), 3);
    EXPECT_EQ(json(list(l.endpoint, {{"user_code", kDemoUser}, {"state", l.state}})), json(expected));
  }
}

TEST_F(ListPagingTest, ListsAreServedFromIndexes) {
  // The index each list is read from; a list is only ever read in its key's
  // order, so no step may sort, and no step may read a whole table. The feed
  // has no filter: finding its page start walks entries of an index only.
  const std::map<QString, std::string> indexOf = {
      {"orders -1", "orders_open_by_user"},  {"orders 3", "orders_by_user_state"},
      {"orders 4", "orders_by_user_state"},  {"orders 6", "orders_by_user_state"},
      {"feed", "ratings_feed"},              {"bean ledger", "bean_ledger_by_user"},
      {"integral ledger", "integral_ledger_by_user"}, {"exchanges", "exchanges_by_user"},
      {"sign-ins", "signins_by_user"},       {"coupons 0", "coupons_by_user"},
      {"coupons 1", "coupons_by_user"},      {"coupons 3", "coupons_by_user_id"},
      {"useful coupons", "coupons_by_user"},
  };
  Database db;
  ASSERT_TRUE(db.open(dbPath()));
  std::set<QString> checked;
  for (const auto& [name, sql] : ListQueries::all()) {
    SCOPED_TRACE(name.toStdString() + ": " + sql.toStdString());
    ASSERT_TRUE(indexOf.count(name)) << "a list without its expected index";
    checked.insert(name);
    bool usesIndex = false;
    for (const std::string& step : plan(db, sql)) {
      SCOPED_TRACE(step);
      EXPECT_EQ(step.find("TEMP B-TREE"), std::string::npos);
      const bool scan = step.rfind("SCAN ", 0) == 0;
      EXPECT_TRUE(!scan || (name == "feed" && step.find("USING COVERING INDEX") != std::string::npos));
      usesIndex |= step.find("INDEX " + indexOf.at(name) + " ") != std::string::npos ||
                   step.ends_with("INDEX " + indexOf.at(name));
    }
    EXPECT_TRUE(usesIndex) << "expected " << indexOf.at(name);
  }
  EXPECT_EQ(checked.size(), indexOf.size());
}

TEST_F(ListPagingTest, AnOlderDatabaseGetsTheListIndexesOnStart) {
  server_->stop();
  {
    Database db;
    ASSERT_TRUE(db.open(dbPath()));
    for (const char* index : kListIndexes)
      ASSERT_TRUE(db.script((QByteArray("DROP INDEX ") + index).constData())) << index;
  }
  Options options;
  options.dbPath = dbPath().toStdString();
  server_ = std::make_unique<Server>(options);
  ASSERT_TRUE(server_->start()) << server_->error();
  client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  Database db;
  ASSERT_TRUE(db.open(dbPath()));
  for (const char* index : kListIndexes)
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?", {QString(index)}), 1)
        << index;
  ASSERT_EQ(code(placeOrder("9100")), 1);
  const QJsonArray open = list("phonec_queryUserOrder.do", {{"state", "-1"}, {"page", "1"}, {"user_code", kDemoUser}});
  ASSERT_EQ(open.size(), 1);
  EXPECT_EQ(open[0].toObject().value("code").toString(), "9100");
}

}  // namespace
}  // namespace server::test
