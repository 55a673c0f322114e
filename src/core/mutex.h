// A mutex that remembers failures: when a task fails (throws) while holding it, the lock stays
// poisoned and every later taker gets kPoisonedLock instead of the data.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>

#include "core/result.h"

namespace veska::core {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

template <class T = std::monostate>
class Mutex {
 public:
  Mutex() = default;
  explicit Mutex(T value) : value_(std::move(value)) {}
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  // Holds the lock while alive. Leaving its scope by an exception poisons the mutex.
  class Guard {
   public:
    Guard(Guard&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)),
          lock_(std::move(other.lock_)),
          exceptions_(other.exceptions_) {}
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (owner_ && lock_.owns_lock() && std::uncaught_exceptions() > exceptions_)
        owner_->poisoned_ = true;
    }
    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }
    // Marks the mutex as failed without an exception (a task that gave up half-way).
    void poison() const { owner_->poisoned_ = true; }

   private:
    friend class Mutex;
    Guard(Mutex& owner, std::unique_lock<std::mutex> lock)
        : owner_(&owner), lock_(std::move(lock)), exceptions_(std::uncaught_exceptions()) {}
    Mutex* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  // Waits for the lock. Fails with kPoisonedLock when an earlier holder failed.
  Result<Guard> lock() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (poisoned_) return fail(kPoisonedLock);
    return Guard(*this, std::move(lock));
  }

  bool poisoned() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return poisoned_;
  }

 private:
  mutable std::mutex mutex_;
  bool poisoned_ = false;  // written only while mutex_ is held
  T value_{};
};

}  // namespace veska::core
