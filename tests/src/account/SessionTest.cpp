// The session record: nine string entries, no password, written to disk at
// once; the avatar entry replaced alone; logout removing both keys.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "account/Session.h"
#include "base/UserDefaults.h"
#include "model/UserModel.h"

namespace {

// Checks the session record in the standard user defaults file: Session::store writes an is_login
// flag of "1" and a user_info object of nine string entries, setCover rewrites only the cover
// entry, and clear removes both keys. fileOnDisk reads and parses the file itself rather than
// asking Session, so each check proves the data reached disk and is not only held in memory. If
// the file cannot be opened or parsed, it yields an empty object and the checks fail instead of
// crashing. SetUp and TearDown both clear the session, so each test starts and ends with no
// record.
QJsonObject fileOnDisk() {
  QFile file(base::UserDefaults::standard().filePath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

// Every field gets a distinct value, so a swapped or missing key shows up. Integral is negative to
// check that the sign survives conversion to text: -5 becomes "-5".
UserModel fullUser() {
  UserModel user;
  user.cover = "http://img.example/a.jpg";
  user.phone = "13800000000";
  user.pwd = "e10adc3949ba59abbe56e057f20f883e";
  user.person_name = "张三";
  user.login_name = "13800000000";
  user.user_code = "U1001";
  user.balance = 1200;
  user.bean = 30;
  user.integral = -5;
  user.rank = 7;
  return user;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { Session::clear(); }
  void TearDown() override { Session::clear(); }
};

TEST_F(SessionTest, StoreWritesLoginFlagAndNineStringsToDiskAtOnce) {
  ASSERT_TRUE(Session::store(fullUser()));
  const QJsonObject disk = fileOnDisk();
  EXPECT_EQ(disk.value("is_login").toString(), "1");
  const QJsonObject info = disk.value("user_info").toObject();
  // Numbers are stored as decimal text too, e.g. balance 1200 becomes "1200", which the string
  // checks below rely on.
  EXPECT_EQ(info.keys().size(), 9);
  for (const QString& key : Session::userInfoKeys()) EXPECT_TRUE(info.value(key).isString()) << key.toStdString();
  EXPECT_EQ(info.value("cover").toString(), "http://img.example/a.jpg");
  EXPECT_EQ(info.value("phone").toString(), "13800000000");
  EXPECT_EQ(info.value("person_name").toString(), "张三");
  EXPECT_EQ(info.value("login_name").toString(), "13800000000");
  EXPECT_EQ(info.value("user_code").toString(), "U1001");
  EXPECT_EQ(info.value("balance").toString(), "1200");
  EXPECT_EQ(info.value("bean").toString(), "30");
  EXPECT_EQ(info.value("integral").toString(), "-5");
  EXPECT_TRUE(Session::isLoggedIn());
}

TEST_F(SessionTest, PasswordIsNeverStored) {
  ASSERT_TRUE(Session::store(fullUser()));
  EXPECT_EQ(Session::userInfoValue("pwd"), "");
  QFile file(base::UserDefaults::standard().filePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Searches the raw bytes rather than the parsed object, so the password may not appear under any
  // key at all.
  EXPECT_FALSE(file.readAll().contains("e10adc3949ba59abbe56e057f20f883e"));
}

TEST_F(SessionTest, MissingOrNullFieldsAreStoredAsEmptyStrings) {
  UserModel user;  // as parsed from a record that lacks the fields or holds nulls
  user.user_code = "U9";
  ASSERT_TRUE(Session::store(user));
  const QJsonObject info = fileOnDisk().value("user_info").toObject();
  // A default-built model still yields all nine keys. Text fields become empty strings rather than
  // nulls or absent keys, and the numeric balance becomes "0".
  ASSERT_EQ(info.keys().size(), 9);
  for (const char* key : {"cover", "phone", "pwd", "person_name", "login_name"}) {
    ASSERT_TRUE(info.value(key).isString()) << key;
    EXPECT_EQ(info.value(key).toString(), "") << key;
  }
  EXPECT_EQ(info.value("balance").toString(), "0");
  EXPECT_EQ(info.value("user_code").toString(), "U9");
}

TEST_F(SessionTest, SetCoverReplacesOnlyTheCover) {
  ASSERT_TRUE(Session::store(fullUser()));
  // Captured after store, so the comparison below shows that setCover changed no other entry.
  const auto before = Session::userInfo();
  ASSERT_TRUE(Session::setCover("http://server/orvn/img_small/U1001_1.jpg"));
  auto after = fileOnDisk().value("user_info").toObject();
  EXPECT_EQ(after.value("cover").toString(), "http://server/orvn/img_small/U1001_1.jpg");
  for (const QString& key : Session::userInfoKeys()) {
    if (key == "cover") continue;
    EXPECT_EQ(after.value(key).toString(), before.value(key)) << key.toStdString();
  }
  // Replacing the cover leaves the login flag as store wrote it.
  EXPECT_EQ(fileOnDisk().value("is_login").toString(), "1");
}

TEST_F(SessionTest, ClearRemovesBothKeysOnDisk) {
  ASSERT_TRUE(Session::store(fullUser()));
  ASSERT_TRUE(Session::clear());
  const QJsonObject disk = fileOnDisk();
  EXPECT_FALSE(disk.contains("is_login"));
  EXPECT_FALSE(disk.contains("user_info"));
  EXPECT_FALSE(Session::isLoggedIn());
}

TEST_F(SessionTest, BlankLoginFlagCountsAsLoggedOut) {
  // Written straight through UserDefaults, with no user_info present. A flag of only blanks counts
  // as logged out, and the flag "1" alone counts as logged in.
  base::UserDefaults::standard().setString("is_login", "  ");
  EXPECT_FALSE(Session::isLoggedIn());
  base::UserDefaults::standard().setString("is_login", "1");
  EXPECT_TRUE(Session::isLoggedIn());
}

}  // namespace
