/*
 * Tests the JSON-backed UserDefaults store at a path inside a temporary directory: values set in
 * memory reach disk through synchronize, and a new instance on the same path reads them back. The
 * fixture's helpers read raw file bytes and plant a file directly, creating the conf directory
 * first. FailingDefaults overrides writeAtomically so every write fails, letting a test confirm
 * that a failed synchronize leaves the old file and no temporary behind. Other cases cover
 * owner-only permissions, wrongly typed keys, removal, damaged files set aside, and concurrent
 * writers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <thread>
#include <vector>

#include "base/UserDefaults.h"

namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // The conf directory does not exist in a fresh temporary directory; writeRaw creates it, while
  // the round-trip test needs synchronize to create it.
  QString path() const { return dir.path() + "/conf/defaults.json"; }

  static QByteArray read(const QString& file) {
    QFile f(file);
    // A missing or unreadable file reads as empty bytes rather than failing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void writeRaw(const QByteArray& bytes) {
    QDir().mkpath(dir.path() + "/conf");
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

// Fails every write after putting part of the bytes into the temporary file.
class FailingDefaults : public base::UserDefaults {
 public:
  using base::UserDefaults::UserDefaults;

 protected:
  bool writeAtomically(const QByteArray& bytes) override {
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Only half the bytes are written; cancelWriting then makes commit return false, and QSaveFile
    // discards its temporary so the target keeps its old contents.
    file.write(bytes.left(bytes.size() / 2));
    file.cancelWriting();
    return file.commit();
  }
};

TEST_F(UserDefaultsTest, RoundTripAcrossARestart) {
  {
    base::UserDefaults defaults(path());
    defaults.setString("is_login", "1");
    defaults.setDictionary("user_info", {{"phone", "13800000000"}, {"person_name", "张三"}, {"pwd", ""}});
    ASSERT_TRUE(defaults.synchronize());
  }
  base::UserDefaults reopened(path());
  EXPECT_EQ(reopened.stringForKey("is_login"), "1");
  const auto info = reopened.dictionaryForKey("user_info");
  EXPECT_EQ(info.value("phone"), "13800000000");
  EXPECT_EQ(info.value("person_name"), "张三");
  // An empty string value survives the round trip as a present key, not a dropped one.
  EXPECT_TRUE(info.contains("pwd"));
  EXPECT_EQ(info.value("pwd"), "");
}

TEST_F(UserDefaultsTest, TheSessionFileIsReadableByItsUserOnly) {
  base::UserDefaults defaults(path());
  defaults.setString("is_login", "1");
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther),
            QFileDevice::Permissions());
  EXPECT_TRUE(QFile::permissions(path()) & QFileDevice::ReadOwner);
}

TEST_F(UserDefaultsTest, MissingAndWronglyTypedKeys) {
  writeRaw(R"({"n": 5, "s": "x", "d": {"a": "1", "b": 2}})");
  base::UserDefaults defaults(path());
  EXPECT_TRUE(defaults.stringForKey("absent").isNull());
  // A key holding a number is not converted: stringForKey gives a null string.
  EXPECT_TRUE(defaults.stringForKey("n").isNull());
  EXPECT_TRUE(defaults.dictionaryForKey("s").isEmpty());
  const auto d = defaults.dictionaryForKey("d");
  // Of d's two members only "a" holds a string, so "b" with its number is left out and the size is
  // 1.
  EXPECT_EQ(d.size(), 1);
  EXPECT_EQ(d.value("a"), "1");
}

TEST_F(UserDefaultsTest, RemoveThenSynchronizeDropsTheKeyFromDisk) {
  base::UserDefaults defaults(path());
  defaults.setString("is_login", "1");
  defaults.setString("keep", "yes");
  ASSERT_TRUE(defaults.synchronize());
  defaults.removeObject("is_login");
  ASSERT_TRUE(defaults.synchronize());
  const QJsonObject onDisk = QJsonDocument::fromJson(read(path())).object();
  EXPECT_FALSE(onDisk.contains("is_login"));
  EXPECT_EQ(onDisk.value("keep").toString(), "yes");
}

TEST_F(UserDefaultsTest, FailedWriteLeavesTheOldFileIntact) {
  {
    base::UserDefaults defaults(path());
    defaults.setString("is_login", "1");
    ASSERT_TRUE(defaults.synchronize());
  }
  const QByteArray before = read(path());
  FailingDefaults failing(path());
  failing.setString("is_login", "0");
  failing.setString("more", QString(1000, 'x'));
  EXPECT_FALSE(failing.synchronize());
  EXPECT_EQ(read(path()), before);
  // After the failed commit the conf directory holds only the original file.
  EXPECT_EQ(QDir(dir.path() + "/conf").entryList(QDir::Files).size(), 1);  // no temporary left behind
}

TEST_F(UserDefaultsTest, DamagedFileIsSetAsideAndTheStoreStartsLoggedOut) {
  const QByteArray cases[] = {"{\"is_login\": \"1\", ", "not json at all", "[\"is_login\"]", ""};
  for (const QByteArray& damaged : cases) {
    SCOPED_TRACE(damaged.toStdString());
    // Each case starts from an empty conf directory so a file set aside by an earlier case cannot
    // be mistaken for this one.
    QDir(dir.path() + "/conf").removeRecursively();
    writeRaw(damaged);
    base::UserDefaults defaults(path());
    EXPECT_TRUE(defaults.stringForKey("is_login").isNull());
    ASSERT_FALSE(defaults.setAsidePath().isEmpty());
    EXPECT_TRUE(defaults.setAsidePath().contains(".corrupt-"));
    EXPECT_EQ(read(defaults.setAsidePath()), damaged);  // kept for inspection, unchanged
    EXPECT_FALSE(QFile::exists(path()));
    // A later synchronize writes a fresh file and never touches the one set aside.
    defaults.setString("is_login", "1");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(read(defaults.setAsidePath()), damaged);
  }
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNoKey) {
  base::UserDefaults defaults(path());
  constexpr int kThreads = 8, kKeysEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kKeysEach; ++k) {
        defaults.setString(QString("k%1_%2").arg(t).arg(k), QString::number(k));
        // Every thread synchronizes after each write, so saves interleave across threads; all 200
        // keys (8 threads times 25) must still be on disk afterwards.
        defaults.synchronize();
      }
    });
  }
  for (auto& th : threads) th.join();
  base::UserDefaults reopened(path());
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < kKeysEach; ++k)
      EXPECT_EQ(reopened.stringForKey(QString("k%1_%2").arg(t).arg(k)), QString::number(k));
}

}  // namespace
