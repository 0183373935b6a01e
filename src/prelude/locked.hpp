#pragma once
// A value together with the lock that guards it: the value is reachable only through a
// guard that holds the lock, so no access can forget it.
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace tessaron::prelude {

// Access to a guarded value while the lock is held; the lock is released with the guard.
template <class T, class Lock>
class [[nodiscard]] Guard {
 public:
  Guard(Lock lock, T& value) : lock_(std::move(lock)), value_(&value) {}
  T* operator->() const { return value_; }
  T& operator*() const { return *value_; }

 private:
  Lock lock_;
  T* value_;
};

// A value behind a read-write lock: any number of readers at once, a writer alone.
template <class T>
class RwLocked {
 public:
  template <class... Args>
  explicit RwLocked(Args&&... args) : value_(std::forward<Args>(args)...) {}

  Guard<const T, std::shared_lock<std::shared_mutex>> read() const {
    return {std::shared_lock(mutex_), value_};
  }
  Guard<T, std::unique_lock<std::shared_mutex>> write() { return {std::unique_lock(mutex_), value_}; }

 private:
  mutable std::shared_mutex mutex_;
  T value_;
};

// A value behind a mutex.
template <class T>
class MutexLocked {
 public:
  template <class... Args>
  explicit MutexLocked(Args&&... args) : value_(std::forward<Args>(args)...) {}

  Guard<T, std::unique_lock<std::mutex>> lock() { return {std::unique_lock(mutex_), value_}; }

 private:
  std::mutex mutex_;
  T value_;
};

}  // namespace tessaron::prelude
