#include "Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>

#include <unordered_map>

namespace server {

struct Database::Connection {
  sqlite3* db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements;
  bool inTransaction = false;
  // The writer's last checkpoint could not write (a full disk): the frames
  // waiting in the WAL need room in the database file before more go in.
  bool checkpointBlocked = false;
  sqlite3_int64 changesAtBegin = 0;  // sqlite3_total_changes64 when the open write began
  bool failed = false;  // a statement of the open transaction failed
  QString lastError;

  ~Connection() {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    if (db) sqlite3_close_v2(db);
  }

  void fail(const char* sql) {
    lastError = QString::fromUtf8(sqlite3_errmsg(db));
    if (inTransaction) failed = true;
    if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_FULL) checkpointBlocked = true;
    qWarning().noquote() << "sql error:" << lastError << "in" << sql;
  }
};

namespace {

// The WAL is folded into the database file once it holds this many frames
// (about 400 KB of 4 KB pages), and a WAL file made larger than the limit
// shrinks back to it when it starts over. So the WAL stays small beside the
// database: on a full disk a checkpoint needs little room, and writes that
// rewrite the same rows never take more of the disk.
constexpr int kCheckpointFrames = 100;
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit = 524288;";

bool diskFull(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

// Copies what it can of the WAL into the database file without waiting for
// anyone. false when that failed for want of room (or of a working disk).
bool checkpoint(Database::Connection& c);

int onWalCommit(void* connection, sqlite3*, const char*, int frames) {
  if (frames >= kCheckpointFrames) checkpoint(*static_cast<Database::Connection*>(connection));
  return SQLITE_OK;
}

struct Binding {
  const Database* db = nullptr;
  Database::Connection* connection = nullptr;
};
thread_local Binding tBinding;

bool checkpoint(Database::Connection& c) {
  const int rc = sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  c.checkpointBlocked = diskFull(rc);
  if (c.checkpointBlocked) qWarning().noquote() << "checkpoint failed:" << sqlite3_errstr(rc);
  return !c.checkpointBlocked;
}

}  // namespace

Database::Database() = default;

Database::~Database() { close(); }

Database::Connection* Database::bound() const { return tBinding.db == this ? tBinding.connection : nullptr; }

void Database::bind(const Database* db, Connection* c) { tBinding = Binding{db, c}; }

std::unique_ptr<Database::Connection> Database::openConnection(bool writer) {
  auto c = std::make_unique<Connection>();
  const QByteArray file = path_.toUtf8();
  const int flags = (writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.constData(), &c->db, flags, nullptr) != SQLITE_OK) {
    c->lastError = QString::fromUtf8(sqlite3_errmsg(c->db));
    qWarning().noquote() << "cannot open database:" << c->lastError;
    return nullptr;
  }
  sqlite3_busy_timeout(c->db, 5000);
  const std::string setup =
      writer ? std::string("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; ") +
                   kJournalSizeLimit
             : std::string("PRAGMA foreign_keys = ON;");
  char* error = nullptr;
  if (sqlite3_exec(c->db, setup.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    c->lastError = QString::fromUtf8(error ? error : "unknown error");
    sqlite3_free(error);
    qWarning().noquote() << "cannot set up database:" << c->lastError;
    return nullptr;
  }
  if (writer) {
    // In place of SQLite's own automatic checkpoint: the same, remembering
    // whether it could write.
    sqlite3_wal_hook(c->db, onWalCommit, c.get());
    // What an earlier run left in the WAL goes into the database file now if
    // there is room, or before the first write otherwise.
    checkpoint(*c);
  }
  return c;
}

bool Database::open(const QString& path) {
  Guard g(mutex_);
  close();
  path_ = path;
  // The database holds the customers' data: readable by this user only. The
  // journal files SQLite makes beside it take the same permissions.
  const QByteArray file = path.toUtf8();
  const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
  writer_ = openConnection(true);
  return writer_ != nullptr;
}

void Database::close() {
  Guard g(mutex_);
  {
    std::lock_guard lock(readersMutex_);
    idleReaders_.clear();
  }
  writer_.reset();
}

template <typename Fn>
auto Database::with(Fn fn) {
  if (Connection* c = bound()) return fn(c);
  Guard g(mutex_);
  return fn(writer_.get());
}

template <typename RowFn>
bool Database::run(Connection& c, const char* sql, const std::vector<Value>& args, RowFn onRow) {
  sqlite3_stmt* stmt = nullptr;
  bool cached = false;
  auto it = c.statements.find(sql);
  if (it != c.statements.end() && !sqlite3_stmt_busy(it->second)) {
    stmt = it->second;
    cached = true;
  } else {
    const bool keep = it == c.statements.end();
    if (sqlite3_prepare_v3(c.db, sql, -1, keep ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr) != SQLITE_OK) {
      c.fail(sql);
      return false;
    }
    if (keep) {
      c.statements.emplace(sql, stmt);
      cached = true;
    }
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    const Value& v = args[i];
    if (const auto* text = std::get_if<QString>(&v)) {
      const QByteArray bytes = text->toUtf8();
      sqlite3_bind_text(stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
    } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
      sqlite3_bind_int64(stmt, index, *n);
    } else if (const auto* d = std::get_if<double>(&v)) {
      sqlite3_bind_double(stmt, index, *d);
    } else {
      sqlite3_bind_null(stmt, index);
    }
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) onRow(stmt);
  const bool ok = rc == SQLITE_DONE;
  if (!ok) c.fail(sql);
  if (cached) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  } else {
    sqlite3_finalize(stmt);
  }
  return ok;
}

int Database::exec(const char* sql, const std::vector<Value>& args) {
  return with([&](Connection* c) -> int {
    if (!c || !run(*c, sql, args, [](sqlite3_stmt*) {})) return -1;
    return sqlite3_changes(c->db);
  });
}

bool Database::script(const char* sql) {
  return with([&](Connection* c) -> bool {
    if (!c) return false;
    char* error = nullptr;
    if (sqlite3_exec(c->db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      c->lastError = QString::fromUtf8(error ? error : "unknown error");
      sqlite3_free(error);
      if (c->inTransaction) c->failed = true;
      qWarning().noquote() << "sql error:" << c->lastError;
      return false;
    }
    return true;
  });
}

QJsonArray Database::rows(const char* sql, const std::vector<Value>& args) {
  QJsonArray out;
  with([&](Connection* c) {
    if (!c) return false;
    return run(*c, sql, args, [&out](sqlite3_stmt* stmt) {
      QJsonObject obj;
      const int n = sqlite3_column_count(stmt);
      for (int col = 0; col < n; ++col) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, col));
        switch (sqlite3_column_type(stmt, col)) {
          case SQLITE_INTEGER:
            obj.insert(name, static_cast<qint64>(sqlite3_column_int64(stmt, col)));
            break;
          case SQLITE_FLOAT:
            obj.insert(name, sqlite3_column_double(stmt, col));
            break;
          case SQLITE_NULL:
            obj.insert(name, QJsonValue::Null);
            break;
          default:
            obj.insert(name, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                                               sqlite3_column_bytes(stmt, col)));
        }
      }
      out.append(obj);
    });
  });
  return out;
}

QJsonObject Database::row(const char* sql, const std::vector<Value>& args) {
  const QJsonArray all = rows(sql, args);
  return all.isEmpty() ? QJsonObject() : all.first().toObject();
}

std::int64_t Database::scalar(const char* sql, const std::vector<Value>& args) {
  std::int64_t value = 0;
  bool first = true;
  with([&](Connection* c) {
    if (!c) return false;
    return run(*c, sql, args, [&](sqlite3_stmt* stmt) {
      if (first) value = sqlite3_column_int64(stmt, 0);
      first = false;
    });
  });
  return value;
}

std::int64_t Database::lastInsertId() {
  return with([](Connection* c) -> std::int64_t { return c ? sqlite3_last_insert_rowid(c->db) : 0; });
}

QString Database::lastError() const {
  if (Connection* c = bound()) return c->lastError;
  return writer_ ? writer_->lastError : QString();
}

Database::Connection* Database::takeReader() {
  {
    std::lock_guard lock(readersMutex_);
    if (!idleReaders_.empty()) {
      Connection* c = idleReaders_.back().release();
      idleReaders_.pop_back();
      return c;
    }
  }
  return openConnection(false).release();
}

void Database::giveBack(Connection* c) {
  std::lock_guard lock(readersMutex_);
  idleReaders_.emplace_back(c);
}

// --- Write -------------------------------------------------------------------

Database::Write::Write(Database& db)
    : db_(db), lock_(db.mutex_), previousDb_(tBinding.db), previous_(tBinding.connection) {
  outer_ = db.bound() != db.writer_.get();
  if (!db.writer_) return;
  bind(&db, db.writer_.get());
  if (!outer_) return;
  Connection& c = *db.writer_;
  c.failed = false;
  c.inTransaction = true;
  // A full disk stopped the last fold of the WAL: try again first (commit()
  // refuses to add to the WAL while it still fails).
  if (c.checkpointBlocked) checkpoint(c);
  if (sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) c.fail("BEGIN IMMEDIATE");
  c.changesAtBegin = sqlite3_total_changes64(c.db);
}

bool Database::Write::commit() {
  if (done_ || !db_.writer_) return false;
  done_ = true;
  Connection& c = *db_.writer_;
  if (!outer_) return !c.failed;
  c.inTransaction = false;
  // While the WAL cannot be folded into the database for want of room, a
  // write that changed something is refused rather than let it take the room
  // the fold needs: once the disk has room again the fold succeeds and writes
  // go on. A transaction that changed nothing still ends as it should.
  if (!c.failed && c.checkpointBlocked && sqlite3_total_changes64(c.db) != c.changesAtBegin) {
    c.lastError = QStringLiteral("database or disk is full");
    c.failed = true;
  }
  if (!c.failed && sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  if (!c.failed) c.fail("COMMIT");
  sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

Database::Write::~Write() {
  if (db_.writer_ && outer_ && !done_) {
    Connection& c = *db_.writer_;
    c.inTransaction = false;
    sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bind(previousDb_, previous_);
}

// --- Read --------------------------------------------------------------------

Database::Read::Read(Database& db) : db_(db), previousDb_(tBinding.db), previous_(tBinding.connection) {
  // Inside a write the writer's own view is the one to read.
  if (db.bound()) return;
  connection_ = db.takeReader();
  if (!connection_) return;
  if (sqlite3_exec(connection_->db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) connection_->fail("BEGIN");
  bind(&db, connection_);
}

Database::Read::~Read() {
  if (!connection_) return;
  sqlite3_exec(connection_->db, "COMMIT", nullptr, nullptr, nullptr);
  bind(previousDb_, previous_);
  db_.giveBack(connection_);
}

}  // namespace server
