/*
 * Worker threads pull jobs from a shared deque under one mutex; the destructor sets stopping and
 * joins them, but each worker drains queued jobs before it returns.
 */
#include "HashPool.h"

namespace server {

HashPool::~HashPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Joining blocks until every queued job has run, so destroying the pool waits for callers'
  // pending work.
  for (auto& t : threads_) t.join();
}

void HashPool::start(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

void HashPool::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void HashPool::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Jobs already posted still run: their callers are waiting for them.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace server
