#pragma once
// Wrong passwords counted per customer and peer address. `tries` wrong ones in
// a row from one address lock that customer's password checks (login and
// password change) from that address for `lockSecs`; checks from any other
// address, the customer's own among them, go on, so that no stranger can lock
// a customer out. A right password from an address starts its count again.
// Times are seconds of the service's clock. Kept in memory; thread-safe.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace server {

class WrongPasswords {
 public:
  WrongPasswords(int tries, std::int64_t lockSecs) : tries_(tries), lockSecs_(lockSecs) {}

  // Whether checks of customer `userId` from `address` are locked at `now`.
  bool locked(std::int64_t userId, const std::string& address, std::int64_t now) const;
  // Counts one wrong password; true when it locks (the count then starts again).
  bool failed(std::int64_t userId, const std::string& address, std::int64_t now);
  // A right password: the address's count for this customer starts again.
  void succeeded(std::int64_t userId, const std::string& address);

 private:
  using Key = std::pair<std::int64_t, std::string>;
  struct Count {
    int failed = 0;
    std::int64_t lockedUntil = 0;
  };

  const int tries_;
  const std::int64_t lockSecs_;
  mutable std::mutex mutex_;
  std::map<Key, Count> counts_;
};

}  // namespace server
