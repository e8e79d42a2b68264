#pragma once
// The full demo: on top of the basic demo data, a lived-in account for the demo
// customer U1001 so that every list of the app shows real-looking content.
//   Orders in every state (waiting, accepted, on the way, to rate, rated,
//   cancelled by the customer and by the service), immediate and booked, paid
//   with coupons, gold beans, the special price or nothing.
//   Coupons usable, used and expired; five common addresses; sign-ins up to
//   yesterday; bean and points ledgers of three pages whose sums are the
//   balances; two pages of exchanges; shop exchange records; three friends he
//   invited. Twenty-five public ratings with emoji codes, topics, long texts and
//   photos; more adverts and news; a price with a sale window in a few days.
// All times are relative to the moment the database is made.
namespace server {
class Database;
class Clock;

class DemoShowcase {
 public:
  // Expects the basic demo data in `db`; adds the rest in one transaction.
  static bool fill(Database& db, const Clock& clock);

  static constexpr double kNowPrice = 7.36;
  static constexpr double kMarketPrice = 7.92;
  static constexpr double kSalePrice = 6.88;
  static constexpr int kSaleStartsInDays = 3;  // the sale runs from today + 3 to today + 5
  static constexpr int kSaleDays = 3;
  static constexpr int kFreeTurntables = 3;
};

}  // namespace server
