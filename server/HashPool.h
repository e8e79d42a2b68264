#pragma once
// A small pool of threads of its own for the slow password hashes, so that a
// flood of logins takes at most that many cores and never runs inside a
// database transaction. run() hands a job to the pool and waits for it; a
// pool with no threads (never started) runs it on the caller's thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class HashPool {
 public:
  HashPool() = default;
  ~HashPool();
  HashPool(const HashPool&) = delete;
  HashPool& operator=(const HashPool&) = delete;

  void start(int threads);

  template <typename T>
  T run(std::function<T()> job) {
    if (threads_.empty()) return job();
    auto task = std::make_shared<std::packaged_task<T()>>(std::move(job));
    std::future<T> result = task->get_future();
    post([task] { (*task)(); });
    return result.get();
  }

 private:
  void post(std::function<void()> job);
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace server
