#include "WrongPasswords.h"

namespace server {
namespace {

constexpr size_t kPruneAt = 4096;  // entries kept before the served locks are forgotten

}  // namespace

bool WrongPasswords::locked(std::int64_t userId, const std::string& address, std::int64_t now) const {
  std::lock_guard lock(mutex_);
  const auto it = counts_.find({userId, address});
  return it != counts_.end() && it->second.lockedUntil > now;
}

bool WrongPasswords::failed(std::int64_t userId, const std::string& address, std::int64_t now) {
  std::lock_guard lock(mutex_);
  if (counts_.size() >= kPruneAt) {
    // A lock that has run out, with nothing counted since, holds nothing a
    // new entry would not.
    std::erase_if(counts_, [now](const auto& entry) {
      return entry.second.failed == 0 && entry.second.lockedUntil <= now;
    });
  }
  Count& count = counts_[{userId, address}];
  if (count.lockedUntil > now) return true;  // locked while this password was checked
  if (++count.failed < tries_) return false;
  count.failed = 0;
  count.lockedUntil = now + lockSecs_;
  return true;
}

void WrongPasswords::succeeded(std::int64_t userId, const std::string& address) {
  std::lock_guard lock(mutex_);
  counts_.erase({userId, address});
}

}  // namespace server
