#include "prelude/process_wide.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "prelude/locked.hpp"

namespace tessaron::prelude {
namespace {

constexpr int kUsers = 8;
std::atomic<int> g_initializer_runs{0};
std::latch g_all_arrived(kUsers);

// Finishes only once every user has arrived, so all of them ask while it runs.
ProcessWide<RwLocked<int>> g_value{[] {
  ++g_initializer_runs;
  g_all_arrived.wait();
  return std::make_shared<RwLocked<int>>(42);
}};

TEST(ProcessWide, ConcurrentFirstUsersWaitForTheOneValue) {
  std::vector<const RwLocked<int>*> seen(kUsers, nullptr);
  std::vector<int> values(kUsers, 0);
  std::vector<std::thread> users;
  for (int i = 0; i < kUsers; ++i) {
    users.emplace_back([&, i] {
      g_all_arrived.count_down();
      const auto& handle = g_value.handle();
      seen[i] = handle.get();
      values[i] = *handle->read();
    });
  }
  for (auto& t : users) t.join();
  EXPECT_EQ(g_initializer_runs, 1);
  for (int i = 0; i < kUsers; ++i) {
    EXPECT_EQ(seen[i], seen[0]);
    EXPECT_EQ(values[i], 42);
  }
  // Later users find the same value, and changes are seen by every holder.
  std::shared_ptr<RwLocked<int>> kept = g_value.handle();
  *g_value.handle()->write() = 7;
  EXPECT_EQ(*kept->read(), 7);
  EXPECT_EQ(g_initializer_runs, 1);
}

TEST(RwLocked, ReadersShareTheLockAndAWriterWaitsForThem) {
  RwLocked<int> value(1);
  std::atomic<bool> written{false};
  std::thread writer;
  {
    auto first = value.read();
    auto second = value.read();  // a second reader does not wait
    writer = std::thread([&] {
      *value.write() = 2;
      written = true;
    });
    EXPECT_EQ(*first + *second, 2);
    EXPECT_FALSE(written) << "the writer waits while readers hold the lock";
  }
  writer.join();
  EXPECT_EQ(*value.read(), 2);
}

}  // namespace
}  // namespace tessaron::prelude
