#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace quorvel::framework {

// The asynchronous worker pool: asynchronous commands and plugin operations run here so
// the main thread (event loop, window, web view) never waits on the network or the disk.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Jobs posted after shutdown are dropped.
  void post(std::function<void()> job);
  std::size_t thread_count() const { return threads_.size(); }

  // Drops the jobs that have not started, asks running ones to stop (stop_token) and waits
  // for them. Called once the event loop has ended; the destructor calls it too.
  void shutdown();
  // Set once the pool is shutting down; long jobs check it to give up early.
  std::stop_token stop_token() const { return stop_.get_token(); }

 private:
  void work();

  std::stop_source stop_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quorvel::framework
