#pragma once
// One SQLite connection shared by every request thread. Every statement runs
// under one recursive mutex; a handler that needs several statements to act as
// one holds a Database::Guard for its whole run. Values coming from requests are
// always bound as parameters, never written into the SQL text.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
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

  Database() = default;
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
  QString lastError() const { return lastError_; }

 private:
  template <typename RowFn>
  bool run(const char* sql, const std::vector<Value>& args, RowFn onRow);

  sqlite3* db_ = nullptr;
  std::recursive_mutex mutex_;
  QString lastError_;
};

}  // namespace server
