#pragma once
// Per-key token buckets (a key is a peer address): up to `burst` events at
// once, then `perSecond` on average. Thread-safe. Real time, not the
// service's clock, so that shifting the service's clock in tests does not
// refill anything.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
 public:
  void setLimits(int burst, double perSecond);
  // Whether one more event of `key` is allowed now; an allowed one is counted.
  bool allow(const std::string& key);
  // Whether `key` has used up its events for now (nothing is counted): for
  // limits that count only some outcomes, checked before the work that tells.
  bool exhausted(const std::string& key);

 private:
  using SteadyClock = std::chrono::steady_clock;
  struct Bucket {
    double tokens = 0;
    SteadyClock::time_point at;
  };

  // The bucket of `key` filled up to now (a new one full); under mutex_.
  Bucket& refilled(const std::string& key);

  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  int burst_ = 0;
  double perSecond_ = 0;  // 0: no limit
};

}  // namespace server
