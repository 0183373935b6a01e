#pragma once
// Shared flags of the device code: a bool behind its own lock, shared by handle, so the
// tasks of one device can see its stop flag and similar switches.
#include <memory>

#include "prelude/locked.hpp"

namespace tessaron::prelude {

using SharedMutexFlag = std::shared_ptr<MutexLocked<bool>>;
using SharedRwLockFlag = std::shared_ptr<RwLocked<bool>>;

// A bool behind a mutex, set to true.
inline SharedMutexFlag new_shared_mutex_flag() { return std::make_shared<MutexLocked<bool>>(true); }

// Copies the bool under the mutex.
inline bool read_mutex_flag(const SharedMutexFlag& flag) { return *flag->lock(); }

// A bool behind a read-write lock, set to true.
inline SharedRwLockFlag new_shared_rwlock_flag() { return std::make_shared<RwLocked<bool>>(true); }

// Copies the bool under the read lock.
inline bool read_rwlock_flag(const SharedRwLockFlag& flag) { return *flag->read(); }

}  // namespace tessaron::prelude
