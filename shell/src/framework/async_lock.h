#pragma once

#include <semaphore>

namespace quorvel::framework {

// A lock with a single permit that commands on the worker pool hold across a whole step
// (read the manifest, change it, write it back). Unlike std::mutex it may be released by
// another thread than the one that took it, which a hand-off between workers needs.
class AsyncLock {
 public:
  class Guard {
   public:
    explicit Guard(AsyncLock& lock) : lock_(&lock) { lock_->permit_.acquire(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard(Guard&& other) noexcept : lock_(other.lock_) { other.lock_ = nullptr; }
    ~Guard() {
      if (lock_ != nullptr) lock_->permit_.release();
    }

   private:
    AsyncLock* lock_;
  };

  Guard lock() { return Guard(*this); }
  bool try_lock() { return permit_.try_acquire(); }
  void unlock() { permit_.release(); }

 private:
  std::binary_semaphore permit_{1};
};

}  // namespace quorvel::framework
