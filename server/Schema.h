#pragma once
// Tables of the stand-in service. Times are stored as the texts the app shows,
// which sort in time order; balances are sums over the two ledgers.
namespace server {
class Database;

class Schema {
 public:
  // Makes the tables and indexes that do not exist yet: it runs on every
  // start, so a database made by an older version gets the indexes added since.
  static bool create(Database& db);
  // Brings a database made by an older version up to date: new columns, and
  // passwords that were stored as received replaced by their hash.
  static bool upgrade(Database& db);
};

}  // namespace server
