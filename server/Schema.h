#pragma once
// Tables of the stand-in service. Times are stored as the texts the app shows,
// which sort in time order; balances are sums over the two ledgers.
namespace server {
class Database;

class Schema {
 public:
  static bool create(Database& db);
};

}  // namespace server
