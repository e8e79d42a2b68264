// The real orvane-server binary: it refuses a port that is taken, shows the
// SMS codes it "sends" on its console, keeps its files to its user, and a
// `kill -9` at any moment of a burst of writes leaves every operation whole
// or absent.
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>
#include <vector>

#include "Database.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

// A started binary and its port, read from its "listening on" line.
struct Running {
  // `out` accumulates the binary's stdout up to its "listening" line. `port` stays 0 when that
  // line never came, which is what callers assert against.
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  int port = 0;
  QByteArray out;
};

// With port 0 the actual port is read back from the console line rather than from the argument. If
// the start fails, the Running is returned with port 0.
std::unique_ptr<Running> startBinary(const QString& db, int port = 0) {
  auto r = std::make_unique<Running>();
  // The basic demo: the checks below look at what the test itself wrote.
  r->process->start(ORVANE_SERVER_BIN,
                    {"--host", "127.0.0.1", "--port", QString::number(port), "--db", db, "--demo", "basic"});
  if (!r->process->waitForStarted(10000)) return r;
  while (!r->out.contains("listening") && r->process->waitForReadyRead(20000)) r->out += r->process->readAllStandardOutput();
  const auto m = QRegularExpression(":(\\d+)/orvn/").match(QString::fromUtf8(r->out));
  if (m.hasMatch()) r->port = m.captured(1).toInt();
  return r;
}

// Returns only the permission bits, with setuid, setgid and sticky masked off, so mode 0100600
// gives 0600; returns -1 when stat fails.
int mode(const QString& path) {
  struct stat st {};
  if (::stat(path.toLocal8Bit().constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

TEST(ServerPortTest, ASecondServerOnATakenPortRefusesToStartAndSaysWhy) {
  QTemporaryDir dir;
  Options options;
  options.dbPath = dir.filePath("a.db").toStdString();
  Server first(options);
  ASSERT_TRUE(first.start());

  // A different database file, so the second start can fail only because of the port.
  Options again = options;
  again.dbPath = dir.filePath("b.db").toStdString();
  again.port = first.port();
  Server second(again);
  EXPECT_FALSE(second.start());
  EXPECT_NE(second.error().find("already in use"), std::string::npos) << second.error();

  QProcess process;
  process.start(ORVANE_SERVER_BIN, {"--host", "127.0.0.1", "--port", QString::number(first.port()), "--db",
                                    dir.filePath("c.db")});
  // Finishing on its own within 20s shows the binary exited instead of serving.
  ASSERT_TRUE(process.waitForFinished(20000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(process.exitCode(), 0);
  const QString err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_TRUE(err.contains("port " + QString::number(first.port()) + " is already in use")) << err.toStdString();

  // The first server still answers every request.
  httplib::Client client("127.0.0.1", first.port());
  for (int i = 0; i < 5; ++i) {
    auto res = client.Get("/orvn/phonec_getOilPrice.do");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
  }
}

TEST(ServerConsoleTest, SmsCodesAppearOnTheConsoleWithThePhoneMasked) {
  QTemporaryDir dir;
  auto server = startBinary(dir.filePath("data/s.db"));
  ASSERT_GT(server->port, 0) << server->out.toStdString();
  httplib::Client client("127.0.0.1", server->port);
  // 13712345678 is expected masked as *******5678: seven stars, then the last four digits.
  auto sent = client.Get("/orvn/phonec_sendMsg.do?phone=13712345678");
  ASSERT_TRUE(sent);
  auto last = client.Get("/admin/sms?phone=13712345678");
  ASSERT_TRUE(last);
  const QString smsCode = QJsonDocument::fromJson(QByteArray::fromStdString(last->body)).object().value("code").toString();
  ASSERT_EQ(smsCode.size(), 6);
  // Console lines written after "listening" have not been read yet, so the rest of stdout is
  // collected once the process has ended.
  server->process->terminate();
  ASSERT_TRUE(server->process->waitForFinished(10000));
  server->out += server->process->readAllStandardOutput();
  const QString out = QString::fromUtf8(server->out);
  EXPECT_TRUE(out.contains("短信验证码 *******5678: " + smsCode)) << out.toStdString();
  // The request line beside it does not give the number away.
  EXPECT_TRUE(out.contains("phonec_sendMsg.do?phone=*******5678 200")) << out.toStdString();
  EXPECT_FALSE(out.contains("13712345678")) << out.toStdString();

  // The database, its journal and the image folder are this user's only.
  EXPECT_EQ(mode(dir.filePath("data/s.db")), 0600);
  EXPECT_EQ(mode(dir.filePath("data/img_small")), 0700);
  // The journal files may not exist. When they do, only the group and other bits are checked, and
  // they must be zero.
  for (const char* extra : {"data/s.db-wal", "data/s.db-shm"})
    if (QFile::exists(dir.filePath(extra))) { EXPECT_EQ(mode(dir.filePath(extra)) & 0077, 0) << extra; }
}

// The test's temporary folder is made before the umask changes.
TEST(ServerFilesTest, FoldersAndFilesArePrivateWhateverTheUmask) {
  QTemporaryDir dir;
  // The child inherits umask 0, so any file the server left to the umask would come out
  // world-readable. The umask is process-wide, so it is restored as soon as the start returns.
  const mode_t previous = ::umask(0);
  auto server = startBinary(dir.filePath("data/s.db"));
  ::umask(previous);
  ASSERT_GT(server->port, 0) << server->out.toStdString();
  server->process->terminate();
  ASSERT_TRUE(server->process->waitForFinished(10000));
  EXPECT_EQ(mode(dir.filePath("data")), 0700);
  EXPECT_EQ(mode(dir.filePath("data/img_small")), 0700);
  EXPECT_EQ(mode(dir.filePath("data/s.db")), 0600);
  // The demo is expected to write pictures into img_small, and each must be 0600.
  const QStringList images = QDir(dir.filePath("data/img_small")).entryList(QDir::Files);
  EXPECT_FALSE(images.isEmpty());
  for (const QString& image : images) EXPECT_EQ(mode(dir.filePath("data/img_small/" + image)), 0600) << image.toStdString();
}

TEST(ServerConsoleTest, RequestLinesNameNoCustomerUnderAnyKeyAndShowBytesThatAreNotUtf8Escaped) {
  QTemporaryDir dir;
  auto server = startBinary(dir.filePath("data/s.db"));
  ASSERT_GT(server->port, 0) << server->out.toStdString();
  httplib::Client client("127.0.0.1", server->port);
  // E7 8E 8B is valid UTF-8 for 王, while FF FE is not. The console must print 王, then the two
  // bytes as literal \xff\xfe text, mask other_invite as *** and mask the phone found under
  // "remark" like a phone.
  ASSERT_TRUE(client.Get("/orvn/phonec_register.do?other_invite=U1001&person_name=%E7%8E%8B%FF%FE&remark=13712345678"));
  server->process->terminate();
  ASSERT_TRUE(server->process->waitForFinished(10000));
  server->out += server->process->readAllStandardOutput();
  const QByteArray out = server->out;
  EXPECT_FALSE(out.contains("U1001")) << out.toStdString();
  EXPECT_FALSE(out.contains("13712345678")) << out.toStdString();
  EXPECT_TRUE(out.contains("other_invite=***&person_name=王\\xff\\xfe&remark=*******5678")) << out.toStdString();
}

TEST(ServerFilesTest, AFolderMadeBeforeTheServerIsMadePrivate) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.filePath("data/img_small")));
  // The folders are pre-made at 0755, so the server must tighten folders that already exist, not
  // only ones it creates.
  for (const char* folder : {"data", "data/img_small"}) ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(folder)), 0755), 0);
  auto server = startBinary(dir.filePath("data/s.db"));
  ASSERT_GT(server->port, 0) << server->out.toStdString();
  server->process->terminate();
  ASSERT_TRUE(server->process->waitForFinished(10000));
  EXPECT_EQ(mode(dir.filePath("data")), 0700);
  EXPECT_EQ(mode(dir.filePath("data/img_small")), 0700);
}

TEST(ServerFilesTest, AFolderThatCannotBeMadePrivateStopsTheStartAndSaysWhy) {
  // A folder of another user, whose mode this user cannot change. Root may
  // change any: the server then runs as nobody over a folder of root's that
  // anyone may write to (and so could have used as it was).
  QTemporaryDir dir;
  QString folder = dir.filePath("data");
  QString program = ORVANE_SERVER_BIN;
  QStringList args;
  // As root, setpriv runs the binary as uid and gid 65534 with no supplementary groups. The parent
  // is opened to 0755 so that user can reach the folder. The folder is 0777, so the user may write
  // in it but, not being its owner, may not chmod it.
  if (::geteuid() == 0) {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder), 0777), 0);
    program = "setpriv";
    args = {"--reuid=65534", "--regid=65534", "--clear-groups", ORVANE_SERVER_BIN};
  } else {
    struct stat root {};
    ASSERT_EQ(::stat("/", &root), 0);
    // Without root, "/" serves as the folder of another user, unless this user owns it too.
    if (root.st_uid == ::geteuid()) GTEST_SKIP() << "this user owns every folder at hand";
    folder = "/";
  }
  // Recorded so the test can show the refused start left the folder's mode as it was.
  const int before = mode(folder);
  QProcess process;
  process.start(program, args + QStringList{"--host", "127.0.0.1", "--port", "0", "--db", QDir(folder).filePath("s.db"),
                                            "--demo", "basic"});
  ASSERT_TRUE(process.waitForFinished(20000)) << "it started";
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  // The exit code must be exactly 1, and stderr must give the absolute folder path and the
  // system's text for EPERM.
  EXPECT_EQ(process.exitCode(), 1);
  const QString err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_TRUE(err.contains("cannot make the data folder " + QDir(folder).absolutePath() + " private to this user: " +
                           std::strerror(EPERM)))
      << err.toStdString();
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath("s.db")));
  EXPECT_EQ(mode(folder), before);
}

TEST(ServerFilesTest, AFolderSharedByAllUsersIsNoDataFolder) {
  // Made private, a folder like /tmp would shut every other user out.
  QTemporaryDir dir;
  const QString folder = dir.filePath("shared");
  ASSERT_TRUE(QDir().mkpath(folder));
  // 01777 is world-writable with the sticky bit.
  ASSERT_EQ(::chmod(QFile::encodeName(folder), 01777), 0);
  Options options;
  options.dbPath = QDir(folder).filePath("s.db").toStdString();
  Server server(options);
  EXPECT_FALSE(server.start());
  EXPECT_NE(server.error().find("shared by all users"), std::string::npos) << server.error();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
  // Masked with 07777 so the sticky bit counts, unlike mode().
  EXPECT_EQ(st.st_mode & 07777, 01777u);
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath("s.db")));
}

// --- kill -9 during writes ----------------------------------------------------

// One writer of the burst: registrations, exchanges, orders with coupons and
// their cancellation, deliveries paid with beans, sign-ins.
void writeBurst(int port, int worker, std::atomic<int>* serial, std::atomic<bool>* stop) {
  // The 2s connect and 5s read timeouts bound how long a writer hangs once the server is killed.
  // Any failed request ends the writer, which is how writers leave after a kill.
  httplib::Client c("127.0.0.1", port);
  c.set_connection_timeout(2, 0);
  c.set_read_timeout(5, 0);
  auto get = [&](const std::string& path) { return c.Get(path); };
  auto post = [&](const std::string& path) { return c.Post(path); };
  while (!*stop) {
    // Each operation takes a unique n from the serial shared by all workers and rounds. (n +
    // worker) % 5 picks the operation: with n = 7 and worker 1 it is 3, an order paid with beans.
    const int n = serial->fetch_add(1);
    switch ((n + worker) % 5) {
      case 0: {
        // n = 7 gives phone 13910000007. Every new customer's phone starts with 139, which is how
        // checkInvariants finds them.
        const std::string phone = "139" + std::to_string(10000000 + n);
        auto sms = get("/orvn/phonec_sendMsg.do?phone=" + phone);
        if (!sms) return;
        const QString msgId = QJsonDocument::fromJson(QByteArray::fromStdString(sms->body)).object().value("code").toString();
        auto last = get("/admin/sms?phone=" + phone);
        if (!last) return;
        const QString valid = QJsonDocument::fromJson(QByteArray::fromStdString(last->body)).object().value("code").toString();
        // Odd n registers with the demo user as inviter and even n with none, so invitation gifts
        // and invited customers both occur.
        if (!get("/orvn/phonec_register.do" + query({{"pwd", "0123456789abcdef0123456789abcdef"}, {"person_name", "压测"},
                                                    {"phone", phone}, {"other_invite", n % 2 ? kDemoUser : ""},
                                                    {"msg_id", msgId.toStdString()}, {"valid_code", valid.toStdString()}})))
          return;
        break;
      }
      case 1:
        // 5 beans are granted before 2 are exchanged, so the demo user's balance only grows across
        // these steps.
        if (!post("/admin/beans?user_code=" + kDemoUser + "&amount=5")) return;
        if (!get("/orvn/phonec_exchangeIntegralBean.do?user_code=" + kDemoUser + "&golden_bean=2")) return;
        break;
      case 2: {
        auto coupon = post("/admin/coupon?user_code=" + kDemoUser + "&amount=300");
        if (!coupon) return;
        const QString card = QJsonDocument::fromJson(QByteArray::fromStdString(coupon->body)).object().value("code").toString();
        // Order codes are "8" or "9" followed by 100000 + n, so they never repeat across workers
        // or rounds.
        const std::string orderCode = "8" + std::to_string(100000 + n);
        if (!get("/orvn/phonec_toPreOrder.do" + query({{"order_code", orderCode}, {"type", "0"}, {"addr", "文三路"},
                                                       {"lat", "30.2"}, {"lng", "120.1"}, {"user_code", kDemoUser},
                                                       {"discount_type", "1"}, {"card_code", card.toStdString()}})))
          return;
        // Every third such order is cancelled, which sends its coupon through cancellation.
        if (n % 3 == 0 && !get("/orvn/phonec_closeOrder.do?user_code=" + kDemoUser + "&order_code=" + orderCode)) return;
        break;
      }
      case 3: {
        const std::string orderCode = "9" + std::to_string(100000 + n);
        if (!get("/orvn/phonec_toPreOrder.do" + query({{"order_code", orderCode}, {"type", "0"}, {"addr", "文三路"},
                                                       {"lat", "30.2"}, {"lng", "120.1"}, {"user_code", kDemoUser},
                                                       {"discount_type", "2"}})))
          return;
        if (!post("/admin/order?code=" + orderCode + "&state=3&liters=1")) return;
        break;
      }
      default:
        // Moves the clock 0 to 399 days ahead (86400 seconds a day), so sign-ins land on many
        // different days rather than being refused as already done today.
        if (!post("/admin/clock?offset=" + std::to_string(86400 * (n % 400)))) return;
        if (!get("/orvn/phonec_signIn.do?user_code=" + kDemoUser)) return;
    }
  }
}

// Checks what must hold whatever moment the server died at; returns the
// number of facts checked and adds a failure for each that does not hold.
int checkInvariants(Database& db) {
  // Each query selects the rows that break one rule, so an empty result means the rule holds. With
  // the integrity check plus 14 queries, the function returns 15.
  int checked = 0;
  auto expectNone = [&](const char* what, const char* sql) {
    const QJsonArray bad = db.rows(sql);
    ++checked;
    EXPECT_TRUE(bad.isEmpty()) << what << ": " << QJsonDocument(bad).toJson(QJsonDocument::Compact).toStdString();
  };
  EXPECT_EQ(db.row("PRAGMA integrity_check").value("integrity_check").toString(), "ok");
  ++checked;
  // The pairing is checked both ways: each exchange has exactly one matching bean and points
  // ledger row, and each exchange ledger row has its exchange.
  expectNone("an exchange without its bean ledger row",
             "SELECT e.id FROM exchanges e WHERE (SELECT COUNT(*) FROM bean_ledger b WHERE b.source = '兑换积分' "
             "AND b.source_id = e.id AND b.bean = -e.bean) != 1");
  expectNone("an exchange without its points ledger row",
             "SELECT e.id FROM exchanges e WHERE (SELECT COUNT(*) FROM integral_ledger i WHERE i.source = '金豆兑换' "
             "AND i.source_id = e.id AND i.integral = e.integral) != 1");
  expectNone("an exchange ledger row without its exchange",
             "SELECT b.id FROM bean_ledger b WHERE b.source = '兑换积分' AND b.source_id NOT IN (SELECT id FROM exchanges)");
  expectNone("points that no sign-in or exchange gave",
             "SELECT i.id FROM integral_ledger i WHERE NOT ((i.source = '金豆兑换' AND i.source_id IN (SELECT id FROM "
             "exchanges)) OR (i.source = '每日签到' AND i.source_id IN (SELECT id FROM signins)))");
  expectNone("a sign-in without its points",
             "SELECT s.id FROM signins s WHERE (SELECT COUNT(*) FROM integral_ledger i WHERE i.source = '每日签到' "
             "AND i.source_id = s.id) != 1");
  expectNone("a negative bean balance",
             "SELECT user_code FROM bean_ledger GROUP BY user_code HAVING SUM(bean) < 0");
  expectNone("a delivery paid with beans without its ledger row",
             "SELECT o.id FROM orders o WHERE o.bean_total > 0 AND (SELECT COALESCE(SUM(-b.bean), 0) FROM bean_ledger b "
             "WHERE b.source = '加油抵扣' AND b.source_id = o.id) != o.bean_total");
  // These two rules treat orders in state 6 as not holding a coupon; all other states do.
  expectNone("a used coupon that no live order holds",
             "SELECT c.code FROM coupons c WHERE c.state = 1 AND NOT EXISTS (SELECT 1 FROM orders o WHERE "
             "o.card_code = c.code AND o.user_code = c.user_code AND o.state != 6)");
  expectNone("a live order whose coupon is not marked used",
             "SELECT o.code FROM orders o JOIN coupons c ON c.code = o.card_code AND c.user_code = o.user_code "
             "WHERE o.state != 6 AND c.state != 1");
  // Each new customer must have exactly one 30-bean sign-up grant and exactly two coupons whose
  // title starts with the pack's prefix.
  expectNone("a new customer without the sign-up beans",
             "SELECT u.code FROM users u WHERE u.phone LIKE '139%' AND (SELECT COUNT(*) FROM bean_ledger b WHERE "
             "b.user_code = u.code AND b.source = '注册赠送' AND b.bean = 30) != 1");
  expectNone("a new customer without the coupon pack",
             "SELECT u.code FROM users u WHERE u.phone LIKE '139%' AND (SELECT COUNT(*) FROM coupons c WHERE "
             "c.user_code = u.code AND c.title LIKE '新用户加油券%') != 2");
  expectNone("a new customer whose SMS code is not marked used",
             "SELECT u.code FROM users u WHERE u.phone LIKE '139%' AND NOT EXISTS (SELECT 1 FROM sms s WHERE "
             "s.phone = u.phone AND s.used = 1)");
  expectNone("a used SMS code without its customer",
             "SELECT s.phone FROM sms s WHERE s.used = 1 AND NOT EXISTS (SELECT 1 FROM users u WHERE u.phone = s.phone)");
  // Totals are compared rather than rows: the single-row select comes back only when the two
  // counts differ.
  expectNone("an invitation gift without its invited customer",
             "SELECT (SELECT COUNT(*) FROM bean_ledger WHERE source = '邀请好友') - (SELECT COUNT(*) FROM users WHERE "
             "invited_by != '') AS diff WHERE diff != 0");
  return checked;
}

// The seed of the kill moments: ORVANE_KILL_SEED replays a run, otherwise a
// fresh one, printed so that a failing run can be repeated.
quint32 killSeed() {
  bool given = false;
  // toUInt clears `given` when the variable is unset or not a number, and a fresh random seed is
  // used instead.
  const quint32 seed = qEnvironmentVariable("ORVANE_KILL_SEED").toUInt(&given);
  return given ? seed : QRandomGenerator::global()->generate();
}

TEST(ServerKillTest, KillNineDuringAWriteBurstLeavesEveryOperationWholeOrAbsent) {
  const quint32 seed = killSeed();
  std::cout << "kill moments from seed " << seed << " (replay with ORVANE_KILL_SEED=" << seed << ")" << std::endl;
  SCOPED_TRACE("ORVANE_KILL_SEED=" + std::to_string(seed));
  QRandomGenerator moments(seed);
  QTemporaryDir dir;
  const QString db = dir.filePath("data/kill.db");
  constexpr int kRounds = 12;
  int kills = 0, sent = 0;
  // The serial is not reset between rounds, so phones and order codes never repeat in the
  // database.
  std::atomic<int> serial{0};
  for (int round = 0; round < kRounds; ++round) {
    // Every round reopens the same database file, so each start must first recover from the
    // previous kill.
    auto server = startBinary(db);
    ASSERT_GT(server->port, 0) << "round " << round << ": " << server->out.toStdString();
    std::atomic<bool> stop{false};
    const int before = serial.load();
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) writers.emplace_back(writeBurst, server->port, w, &serial, &stop);
    // bounded(400) gives 0 to 399, so the kill falls 100 to 499 ms into the burst.
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + moments.bounded(400)));
    server->process->kill();  // SIGKILL
    ASSERT_TRUE(server->process->waitForFinished(10000));
    // CrashExit confirms the process died by the signal rather than exiting.
    EXPECT_EQ(server->process->exitStatus(), QProcess::CrashExit);
    ++kills;
    stop = true;
    for (auto& t : writers) t.join();
    // Counts serial numbers taken this round, including operations the kill cut short.
    sent += serial.load() - before;
  }
  // The last start after the last kill recovers the journal; then check.
  auto server = startBinary(db);
  ASSERT_GT(server->port, 0);
  httplib::Client client("127.0.0.1", server->port);
  // A successful login shows the recovered database serves requests again.
  auto login = client.Get("/orvn/phonec_login.do" + query({{"login_name", kDemoPhone}, {"pwd", kDemoPwd}}));
  ASSERT_TRUE(login);
  EXPECT_NE(login->body.find("\"return_code\":1"), std::string::npos);
  server->process->terminate();
  ASSERT_TRUE(server->process->waitForFinished(10000));

  // The database is opened only after the server has ended, so the checks read a file that nothing
  // else writes.
  Database database;
  ASSERT_TRUE(database.open(db));
  const int checked = checkInvariants(database);
  const qint64 users = database.scalar("SELECT COUNT(*) FROM users WHERE phone LIKE '139%'");
  const qint64 exchanges = database.scalar("SELECT COUNT(*) FROM exchanges");
  const qint64 orders = database.scalar("SELECT COUNT(*) FROM orders");
  // Guards against passing with nothing written at all.
  EXPECT_GT(users + exchanges + orders, 0) << "the bursts wrote something";
  std::cout << "kills survived: " << kills << ", operations started: " << sent << ", invariants checked: " << checked
            << " (customers " << users << ", exchanges " << exchanges << ", orders " << orders << ")" << std::endl;
}

}  // namespace
}  // namespace server::test
