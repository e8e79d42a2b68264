#include "Database.h"

#include <sqlite3.h>

#include <QDebug>

namespace server {

Database::~Database() { close(); }

bool Database::open(const QString& path) {
  Guard g(mutex_);
  close();
  const QByteArray file = path.toUtf8();
  if (sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    lastError_ = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, 5000);
  return script("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;");
}

void Database::close() {
  Guard g(mutex_);
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

template <typename RowFn>
bool Database::run(const char* sql, const std::vector<Value>& args, RowFn onRow) {
  Guard g(mutex_);
  if (!db_) return false;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    lastError_ = QString::fromUtf8(sqlite3_errmsg(db_));
    qWarning().noquote() << "sql error:" << lastError_ << "in" << sql;
    return false;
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
  if (!ok) {
    lastError_ = QString::fromUtf8(sqlite3_errmsg(db_));
    qWarning().noquote() << "sql error:" << lastError_ << "in" << sql;
  }
  sqlite3_finalize(stmt);
  return ok;
}

int Database::exec(const char* sql, const std::vector<Value>& args) {
  Guard g(mutex_);
  if (!run(sql, args, [](sqlite3_stmt*) {})) return -1;
  return sqlite3_changes(db_);
}

bool Database::script(const char* sql) {
  Guard g(mutex_);
  if (!db_) return false;
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    lastError_ = QString::fromUtf8(error ? error : "unknown error");
    sqlite3_free(error);
    qWarning().noquote() << "sql error:" << lastError_;
    return false;
  }
  return true;
}

QJsonArray Database::rows(const char* sql, const std::vector<Value>& args) {
  QJsonArray out;
  run(sql, args, [&out](sqlite3_stmt* stmt) {
    QJsonObject obj;
    const int n = sqlite3_column_count(stmt);
    for (int c = 0; c < n; ++c) {
      const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
          obj.insert(name, static_cast<qint64>(sqlite3_column_int64(stmt, c)));
          break;
        case SQLITE_FLOAT:
          obj.insert(name, sqlite3_column_double(stmt, c));
          break;
        case SQLITE_NULL:
          obj.insert(name, QJsonValue::Null);
          break;
        default:
          obj.insert(name, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                             sqlite3_column_bytes(stmt, c)));
      }
    }
    out.append(obj);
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
  run(sql, args, [&](sqlite3_stmt* stmt) {
    if (first) value = sqlite3_column_int64(stmt, 0);
    first = false;
  });
  return value;
}

std::int64_t Database::lastInsertId() {
  Guard g(mutex_);
  return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

}  // namespace server
