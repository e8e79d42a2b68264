/*
 * Makes the service's tables and indexes and brings an older database up to date. create() runs
 * one script of CREATE ... IF NOT EXISTS statements, so it adds only what is missing and never
 * changes a table that already exists. upgrade() then works in one write transaction: it adds the
 * columns such an older table lacks and replaces each stored password that is not yet a hash with
 * its hash.
 */
#include "Schema.h"

#include "Database.h"
#include "DemoData.h"
#include "Passwords.h"

namespace server {

bool Schema::create(Database& db) {
  // Several constraints carry rules the routes depend on. price may hold only the row with id 1.
  // signins allows one row per customer and day, ratings one per customer and order, and orders
  // one code per customer. Users' codes and phones, sms message ids, and driver, coupon, news and
  // invite codes are unique across their tables, and each user has at most one invite code. A
  // table that already exists keeps its columns, which is why new columns go through upgrade().
  return db.script(R"sql(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL UNIQUE,
  phone TEXT NOT NULL UNIQUE,
  pwd TEXT NOT NULL,
  person_name TEXT NOT NULL DEFAULT '',
  cover TEXT NOT NULL DEFAULT '',
  balance INTEGER NOT NULL DEFAULT 0,
  rank INTEGER NOT NULL DEFAULT 0,
  invited_by TEXT NOT NULL DEFAULT '',
  device_ver TEXT NOT NULL DEFAULT '',
  device_info TEXT NOT NULL DEFAULT '',
  device_ip TEXT NOT NULL DEFAULT '',
  failed_logins INTEGER NOT NULL DEFAULT 0,
  locked_until INTEGER NOT NULL DEFAULT 0,
  create_time TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS sms (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  msg_id TEXT NOT NULL UNIQUE,
  phone TEXT NOT NULL,
  code TEXT NOT NULL,
  sent_at INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0,
  tries INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS drivers (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  phone TEXT NOT NULL,
  car_num TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS orders (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL,
  user_code TEXT NOT NULL,
  order_type INTEGER NOT NULL,
  order_time TEXT NOT NULL,
  addr TEXT NOT NULL,
  latitude TEXT NOT NULL,
  longitude TEXT NOT NULL,
  remark TEXT NOT NULL DEFAULT '',
  discount_type INTEGER NOT NULL DEFAULT 0,
  card_code TEXT NOT NULL DEFAULT '',
  state INTEGER NOT NULL DEFAULT 0,
  oil_price REAL NOT NULL DEFAULT 0,
  oil_liter REAL NOT NULL DEFAULT 0,
  order_total REAL NOT NULL DEFAULT 0,
  cash_total REAL NOT NULL DEFAULT 0,
  bean_total REAL NOT NULL DEFAULT 0,
  card_total REAL NOT NULL DEFAULT 0,
  trade_type TEXT NOT NULL DEFAULT '',
  driver_code TEXT NOT NULL DEFAULT '',
  driver_name TEXT NOT NULL DEFAULT '',
  driver_phone TEXT NOT NULL DEFAULT '',
  car_num TEXT NOT NULL DEFAULT '',
  default_name TEXT NOT NULL DEFAULT '',
  default_phone TEXT NOT NULL DEFAULT '',
  taking_time TEXT NOT NULL DEFAULT '',
  oil_time TEXT NOT NULL DEFAULT '',
  pay_time TEXT NOT NULL DEFAULT '',
  close_identity INTEGER NOT NULL DEFAULT 0,
  close_time TEXT NOT NULL DEFAULT '',
  create_time TEXT NOT NULL,
  UNIQUE (user_code, code));
CREATE TABLE IF NOT EXISTS ratings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  order_code TEXT NOT NULL,
  user_code TEXT NOT NULL,
  driver_code TEXT NOT NULL DEFAULT '',
  send_service INTEGER NOT NULL,
  oils_service INTEGER NOT NULL,
  global_service INTEGER NOT NULL,
  notes TEXT NOT NULL DEFAULT '',
  pic_name1 TEXT NOT NULL DEFAULT '',
  pic_name2 TEXT NOT NULL DEFAULT '',
  pic_name3 TEXT NOT NULL DEFAULT '',
  create_time TEXT NOT NULL,
  UNIQUE (user_code, order_code));
CREATE TABLE IF NOT EXISTS coupons (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL UNIQUE,
  user_code TEXT NOT NULL,
  title TEXT NOT NULL,
  amount INTEGER NOT NULL DEFAULT 0,
  logo_url TEXT NOT NULL DEFAULT '',
  begin_time TEXT NOT NULL,
  end_time TEXT NOT NULL,
  state INTEGER NOT NULL DEFAULT 0,
  create_time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS addresses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_code TEXT NOT NULL,
  latitude REAL NOT NULL,
  longitude REAL NOT NULL,
  addr TEXT NOT NULL,
  remark TEXT NOT NULL DEFAULT '',
  isdel INTEGER NOT NULL DEFAULT 0,
  create_time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS price (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  code TEXT NOT NULL,
  now_price REAL NOT NULL,
  market_price REAL NOT NULL,
  sale_price REAL NOT NULL DEFAULT 0,
  sale_start_date TEXT NOT NULL DEFAULT '',
  sale_end_date TEXT NOT NULL DEFAULT '',
  free_turntables INTEGER NOT NULL DEFAULT 0,
  create_time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS bean_ledger (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_code TEXT NOT NULL,
  bean INTEGER NOT NULL,
  source TEXT NOT NULL,
  source_id INTEGER NOT NULL DEFAULT 0,
  create_time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS integral_ledger (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_code TEXT NOT NULL,
  integral INTEGER NOT NULL,
  source TEXT NOT NULL,
  source_id INTEGER NOT NULL DEFAULT 0,
  create_time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS exchanges (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_code TEXT NOT NULL,
  bean INTEGER NOT NULL,
  integral INTEGER NOT NULL,
  create_time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS signins (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_code TEXT NOT NULL,
  day TEXT NOT NULL,
  integral INTEGER NOT NULL,
  create_time TEXT NOT NULL,
  UNIQUE (user_code, day));
CREATE TABLE IF NOT EXISTS adverts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  jump_way INTEGER NOT NULL,
  title TEXT NOT NULL,
  url TEXT NOT NULL,
  cover TEXT NOT NULL,
  create_time TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS orders_by_user ON orders (user_code, id);
CREATE INDEX IF NOT EXISTS orders_by_user_state ON orders (user_code, state, id);
CREATE INDEX IF NOT EXISTS bean_ledger_by_user ON bean_ledger (user_code);
CREATE INDEX IF NOT EXISTS integral_ledger_by_user ON integral_ledger (user_code);
CREATE INDEX IF NOT EXISTS coupons_by_user ON coupons (user_code, state);
CREATE INDEX IF NOT EXISTS addresses_by_user ON addresses (user_code);
CREATE INDEX IF NOT EXISTS sms_by_phone ON sms (phone);
-- The lists (ListQueries.h) read a page from these without sorting and find
-- the start of a page by walking index entries only. A database made before
-- they existed gets them here when the server starts on it.
CREATE INDEX IF NOT EXISTS orders_open_by_user ON orders (user_code, id, state) WHERE state IN (0, 1, 2);
CREATE INDEX IF NOT EXISTS ratings_feed ON ratings (id, user_code);
CREATE INDEX IF NOT EXISTS exchanges_by_user ON exchanges (user_code);
CREATE INDEX IF NOT EXISTS signins_by_user ON signins (user_code);
CREATE INDEX IF NOT EXISTS coupons_by_user_id ON coupons (user_code, id);
CREATE TABLE IF NOT EXISTS news (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  is_top INTEGER NOT NULL DEFAULT 1,
  create_time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS mall_orders (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_code TEXT NOT NULL,
  goods_code TEXT NOT NULL,
  points INTEGER NOT NULL,
  state INTEGER NOT NULL DEFAULT 0,
  create_time TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS invite_codes (
  user_code TEXT PRIMARY KEY,
  code TEXT NOT NULL UNIQUE);
)sql");
}

namespace {

// Adds a column only when the table lacks it, so repeating a call does nothing. It returns true
// when the column was already there or when the ALTER TABLE reported success.
bool addColumn(Database& db, const char* table, const char* column, const char* definition) {
  if (db.scalar("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?", {QString(table), QString(column)}) > 0)
    return true;
  // ALTER TABLE cannot take its names as parameters, so they are pasted into the statement text;
  // every caller in this file passes fixed literals.
  const QByteArray sql = QByteArray("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + definition;
  return db.exec(sql.constData()) >= 0;
}

}  // namespace

bool Schema::upgrade(Database& db) {
  // Every step runs under this one Write, so the new columns and hashes are kept together or not
  // at all, as commit() decides.
  Database::Write write(db);
  // The results of addColumn are not checked here; only the commit's result reaches the caller.
  addColumn(db, "users", "failed_logins", "INTEGER NOT NULL DEFAULT 0");
  addColumn(db, "users", "locked_until", "INTEGER NOT NULL DEFAULT 0");
  addColumn(db, "sms", "tries", "INTEGER NOT NULL DEFAULT 0");
  // The demo accounts share a password that everyone knows: one hash of it
  // per process serves them all (and keeps a fresh demo database quick to make).
  static const QString demoHash = Passwords::hash(DemoData::kPasswordMd5);
  // Every user is read, but a password that already passes isHash is left as it is.
  for (const QJsonValue& v : db.rows("SELECT id, pwd FROM users")) {
    const QJsonObject user = v.toObject();
    const QString pwd = user.value("pwd").toString();
    if (Passwords::isHash(pwd)) continue;
    // Example: three demo accounts stored with DemoData::kPasswordMd5 all receive the single
    // demoHash, which is made once on the first call in the process, while any other stored
    // password is hashed on its own.
    const QString hash = pwd == DemoData::kPasswordMd5 ? demoHash : Passwords::hash(pwd);
    // The updates run while the loop walks the list that rows() returned before it began, so the
    // rewrites do not change what the loop visits.
    db.exec("UPDATE users SET pwd = ? WHERE id = ?", {hash, user.value("id").toInteger()});
  }
  // A false result here makes the server refuse to start and report the database's last error.
  return write.commit();
}

}  // namespace server
