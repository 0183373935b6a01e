/*
 * Checks that both kinds of shared flag start true, and that copying a handle shares the flag
 * while a new call makes a separate one.
 */
#include "prelude/shared_flag.hpp"

#include <gtest/gtest.h>

namespace tessaron::prelude {
namespace {

TEST(SharedFlags, StartTrueAndAreSharedByEveryHandle) {
  SharedMutexFlag mutex_flag = new_shared_mutex_flag();
  SharedRwLockFlag rw_flag = new_shared_rwlock_flag();
  EXPECT_TRUE(read_mutex_flag(mutex_flag));
  EXPECT_TRUE(read_rwlock_flag(rw_flag));

  // Copied before the writes, so a copy that held its own value would still read true below.
  SharedMutexFlag mutex_copy = mutex_flag;
  SharedRwLockFlag rw_copy = rw_flag;
  *mutex_flag->lock() = false;
  *rw_flag->write() = false;
  EXPECT_FALSE(read_mutex_flag(mutex_copy));
  EXPECT_FALSE(read_rwlock_flag(rw_copy));
  EXPECT_TRUE(read_mutex_flag(new_shared_mutex_flag())) << "each new flag is its own";
}

}  // namespace
}  // namespace tessaron::prelude
