#pragma once
// The SQL of the lists the service answers, kept together so that each can be
// checked against the indexes of Schema.cpp (tests ask SQLite for their plans).
//
// A paged list is newest first by its key (the table's id) and finds the start
// of the asked page with an index seek and a walk over index entries only
// (the key of the row at the page's offset), then reads the page's rows from
// that key down: the same rows in the same order as "ORDER BY key DESC LIMIT
// size OFFSET (page - 1) * size", without reading the rows of the pages before.
// Its parameters are those of its filter, those of its filter again, then the
// offset and the page size: see pageArgs().
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

#include "Database.h"

namespace server {

class ListQueries {
 public:
  // The orders of one customer (user_code = ?) in one state of the app's
  // tabs: "-1" in progress, "3" to rate, "4" rated, "6" cancelled. Empty for
  // any other state.
  static QByteArray orders(const QString& state);
  // Every rating with its author's cover and name (no parameter of its own).
  static QByteArray feed();
  // The ledgers of one customer (user_code = ?).
  static QByteArray beanLedger();
  static QByteArray integralLedger();
  static QByteArray exchanges();
  static QByteArray signIns();
  // The coupons of one customer, not paged: "0" usable (user_code = ?,
  // end_time >= ?), "1" used (user_code = ?), "3" expired (user_code = ?,
  // end_time < ?). Empty for any other state.
  static QByteArray coupons(const QString& state);
  // The coupons usable now (user_code = ?, begin_time <= ?, end_time >= ?).
  static QByteArray usefulCoupons();

  // The parameters of a paged list: its filter's twice, the offset of the
  // page (from 1) and the page size.
  static std::vector<Database::Value> pageArgs(const std::vector<Database::Value>& filter, int page, int pageSize);

  // Every list above by a name, for checks of their plans.
  static std::vector<std::pair<QString, QByteArray>> all();
};

}  // namespace server
