#pragma once
// The service's SQLite database in WAL mode (synchronous=NORMAL: a commit
// survives a crash of the server; only a power cut may lose the last ones).
//
// One writer connection, used under one recursive mutex, and reader
// connections of their own, so that a write never holds up a read:
//   - a Write (write()) holds the writer for one transaction, BEGIN IMMEDIATE
//     ... COMMIT. If any statement inside fails, commit() rolls everything
//     back; a Write destroyed without commit() rolls back too. A crash at any
//     point therefore leaves all of an operation or none of it.
//   - a Read (read()) runs its statements on a reader connection, inside one
//     read transaction: one consistent snapshot, never waiting for a writer.
// Statements run outside both go to the writer connection under its mutex
// (one statement, one transaction), as does everything under guard().
// Prepared statements are kept per connection and reused.
// Values coming from requests are always bound as parameters, never written
// into the SQL text.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace server {

class Database {
 public:
  // A bound value: text (requests), a whole number, a real number or NULL.
  using Value = std::variant<std::nullptr_t, std::int64_t, double, QString>;
  using Guard = std::unique_lock<std::recursive_mutex>;
  struct Connection;

  class Write {
   public:
    explicit Write(Database& db);
    ~Write();
    Write(const Write&) = delete;
    Write& operator=(const Write&) = delete;
    // false when a statement failed (everything is rolled back then).
    bool commit();

   private:
    Database& db_;
    Guard lock_;
    const Database* previousDb_;
    Connection* previous_;
    bool outer_;  // the outermost Write on this thread owns the transaction
    bool done_ = false;
  };

  class Read {
   public:
    explicit Read(Database& db);
    ~Read();
    Read(const Read&) = delete;
    Read& operator=(const Read&) = delete;

   private:
    Database& db_;
    Connection* connection_ = nullptr;
    const Database* previousDb_;
    Connection* previous_;
  };

  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool open(const QString& path);
  void close();
  Guard guard() { return Guard(mutex_); }

  // Runs one statement; returns the number of changed rows, or -1 on error.
  int exec(const char* sql, const std::vector<Value>& args = {});
  // Runs several statements without parameters (schema); false on error.
  bool script(const char* sql);
  // Rows as JSON objects keyed by column name: INTEGER -> integer, REAL ->
  // double, TEXT -> string, NULL -> null.
  QJsonArray rows(const char* sql, const std::vector<Value>& args = {});
  // The first row, or an empty object when there is none.
  QJsonObject row(const char* sql, const std::vector<Value>& args = {});
  // The first column of the first row as an integer (0 when there is none).
  std::int64_t scalar(const char* sql, const std::vector<Value>& args = {});
  std::int64_t lastInsertId();
  QString lastError() const;

 private:
  template <typename RowFn>
  static bool run(Connection& c, const char* sql, const std::vector<Value>& args, RowFn onRow);
  template <typename Fn>
  auto with(Fn fn);
  Connection* bound() const;
  static void bind(const Database* db, Connection* c);
  std::unique_ptr<Connection> openConnection(bool writer);
  Connection* takeReader();
  void giveBack(Connection* c);

  QString path_;
  std::unique_ptr<Connection> writer_;
  std::recursive_mutex mutex_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;
};

}  // namespace server
