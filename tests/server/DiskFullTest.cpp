// The database on a disk that fills up: writes are refused while it is full,
// nothing half-written stays, and writes go on by themselves once room
// returns, with or without a restart in between.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Database.h"
#include "QuotaVfs.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

constexpr std::int64_t kDisk = 1024 * 1024;
constexpr int kRowBytes = 8000;
constexpr int kRewrites = 1000;

class DiskFullTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("orvane.db");
    ASSERT_TRUE(db_.open(path_));
    ASSERT_TRUE(db_.script("CREATE TABLE t (id INTEGER PRIMARY KEY, v BLOB NOT NULL)"));
  }

  // One write transaction as an operation runs it; whether it was kept.
  bool write(const char* sql, const std::vector<Database::Value>& args = {}) {
    Database::Write write(db_);
    db_.exec(sql, args);
    return write.commit();
  }
  bool insertRow() { return write("INSERT INTO t (v) VALUES (randomblob(?))", {std::int64_t(kRowBytes)}); }
  std::int64_t rows() { return db_.scalar("SELECT COUNT(*) FROM t"); }

  // Inserts rows until the disk refuses one; the number kept.
  std::int64_t fillDisk() {
    for (int i = 0; i < 2 * kDisk / kRowBytes; ++i)
      if (!insertRow()) return rows();
    ADD_FAILURE() << "the disk never filled";
    return rows();
  }

  // Rewrites the first rows again and again, as most operations change rows
  // that exist; the number refused.
  int rewrite(int times) {
    int refused = 0;
    for (int i = 0; i < times; ++i)
      if (!write("UPDATE t SET v = randomblob(?) WHERE id = ?", {std::int64_t(kRowBytes), std::int64_t(i % 10 + 1)}))
        ++refused;
    return refused;
  }

  std::int64_t walBytes() const { return vfs_.sizeOf((path_ + "-wal").toStdString()); }

  QuotaVfs vfs_{kDisk};
  QTemporaryDir dir_;
  QString path_;
  Database db_;
};

TEST_F(DiskFullTest, WritesGoOnOnceRoomReturns) {
  const std::int64_t kept = fillDisk();
  ASSERT_GT(kept, 10);
  // While the disk is full every write is refused and none leaves a trace.
  EXPECT_FALSE(insertRow());
  EXPECT_EQ(rewrite(5), 5);
  EXPECT_EQ(rows(), kept);

  vfs_.setQuota(2 * kDisk);
  // Writes of the same amount of data never fill the disk again: the WAL
  // is folded into the database and starts over instead of growing.
  EXPECT_EQ(rewrite(kRewrites), 0);
  EXPECT_LE(walBytes(), 768 * 1024);
  EXPECT_LE(vfs_.used(), 2 * kDisk);
  EXPECT_EQ(rows(), kept);
  EXPECT_TRUE(insertRow());
}

TEST_F(DiskFullTest, WritesGoOnAfterARestartOnAFullDisk) {
  const std::int64_t kept = fillDisk();
  db_.close();
  ASSERT_TRUE(db_.open(path_));
  EXPECT_EQ(rows(), kept);
  EXPECT_FALSE(insertRow());

  vfs_.setQuota(2 * kDisk);
  EXPECT_EQ(rewrite(kRewrites), 0);
  EXPECT_TRUE(insertRow());
  EXPECT_EQ(rows(), kept + 1);

  db_.close();
  ASSERT_TRUE(db_.open(path_));
  EXPECT_EQ(rows(), kept + 1);
  EXPECT_TRUE(insertRow());
}

TEST_F(DiskFullTest, AWriteThatChangesNothingEndsWellOnAFullDisk) {
  fillDisk();
  Database::Write nothing(db_);
  db_.exec("UPDATE t SET v = v WHERE id < 0");
  EXPECT_TRUE(nothing.commit());
}

TEST(DiskFullServerTest, AServerStartsOnAFullDiskAndWritesOnceRoomReturns) {
  QuotaVfs vfs(64 * kDisk);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Options options;
  options.dbPath = dir.filePath("data/orvane.db").toStdString();
  ASSERT_TRUE(Server(options).start());  // made and filled with the demo data
  vfs.setQuota(vfs.used());              // and then the disk is full

  Server server(options);
  ASSERT_TRUE(server.start()) << server.error();
  httplib::Client client("127.0.0.1", server.port());
  const auto addAddress = [&client] {
    auto res = client.Get("/orvn/phonec_addUserAddr.do" + query({{"user_code", kDemoUser}, {"addr", "杭州市西湖区文三路1号"},
                                                                  {"lat", "30.281"}, {"lng", "120.135"}, {"remark", ""}}));
    return res ? QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object() : QJsonObject();
  };
  const QJsonObject refused = addAddress();
  EXPECT_EQ(refused.value("return_code").toInt(), 0);
  EXPECT_EQ(refused.value("return_info").toString(), "系统繁忙，请稍后再试");

  vfs.setQuota(vfs.used() + kDisk);
  const QJsonObject kept = addAddress();
  EXPECT_EQ(kept.value("return_code").toInt(), 1) << kept.value("return_info").toString().toStdString();
}

TEST_F(DiskFullTest, TheWalStaysSmallBesideTheDatabase) {
  vfs_.setQuota(8 * kDisk);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(insertRow());
  EXPECT_EQ(rewrite(kRewrites), 0);
  EXPECT_LE(walBytes(), 768 * 1024);
}

}  // namespace
}  // namespace server::test
