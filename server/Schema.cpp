#include "Schema.h"

#include "Database.h"

namespace server {

bool Schema::create(Database& db) {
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
  create_time TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS sms (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  msg_id TEXT NOT NULL UNIQUE,
  phone TEXT NOT NULL,
  code TEXT NOT NULL,
  sent_at INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);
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
)sql");
}

}  // namespace server
