/*
 * Rate-limits per string key with token buckets in a map guarded by one mutex. refilled brings a
 * bucket up to date lazily when it is touched, rather than on a timer. allow spends a token;
 * exhausted only looks.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace server {
namespace {

constexpr size_t kPruneAt = 4096;  // keys kept before full buckets are forgotten

}  // namespace

void RateLimiter::setLimits(int burst, double perSecond) {
  std::lock_guard lock(mutex_);
  // burst is at least 1 and the rate never negative; buckets are cleared so none keeps tokens
  // above a lowered burst.
  burst_ = std::max(1, burst);
  perSecond_ = std::max(0.0, perSecond);
  buckets_.clear();
}

RateLimiter::Bucket& RateLimiter::refilled(const std::string& key) {
  const auto now = SteadyClock::now();
  auto refill = [&](const Bucket& b) {
    // Tokens grow with elapsed seconds times the rate, capped at burst: burst 5, 2 per second, 0.5
    // tokens one second ago gives min(5, 2.5) = 2.5.
    return std::min<double>(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * perSecond_);
  };
  // Only full buckets are dropped, so with many busy keys the map can stay at or above 4096
  // entries.
  if (buckets_.size() >= kPruneAt) {
    // A full bucket holds nothing a new one would not.
    std::erase_if(buckets_, [&](const auto& entry) { return refill(entry.second) >= burst_; });
  }
  // A key seen for the first time starts with a full bucket.
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{static_cast<double>(burst_), now});
  Bucket& b = it->second;
  b.tokens = refill(b);
  b.at = now;
  return b;
}

bool RateLimiter::allow(const std::string& key) {
  std::lock_guard lock(mutex_);
  // A rate of 0 means no limit, and nothing is counted.
  if (perSecond_ <= 0) return true;
  Bucket& b = refilled(key);
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

bool RateLimiter::exhausted(const std::string& key) {
  std::lock_guard lock(mutex_);
  // With no limit nothing is ever exhausted; otherwise fewer than one whole token means the next
  // allow would fail.
  if (perSecond_ <= 0) return false;
  return refilled(key).tokens < 1;
}

}  // namespace server
