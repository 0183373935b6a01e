/*
 * Exercises the process-wide runtime through spawn, spawn_device and run_blocking. The fixture
 * starts it before a test body runs. Tasks hand their results back through promises, and the
 * test's thread waits on the matching futures with a time bound. The logging test has no promise
 * and polls captured log lines instead. Latches and promises live on the test's stack and are
 * captured by reference, so a body waits for its tasks before it returns.
 */
#include "prelude/runtime.hpp"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <stdexcept>

#include "support/log_capture.hpp"

namespace tessaron::prelude {
namespace {

// Bounds on a hang, not speed checks.
constexpr auto kHangBound = std::chrono::seconds(60);

// Call this before get(): a task that never runs then fails an assertion after the bound, where a
// bare get() would block for good.
template <class T>
bool ready(std::future<T>& f) { return f.wait_for(kHangBound) == std::future_status::ready; }

class Runtime : public ::testing::Test {
 protected:
  // Runs before each test, so both calls are repeated when several tests share one process.
  void SetUp() override {
    test_support::install_logger_once();
    start_runtime();
  }
};

// With fewer than four workers, the tasks that got one would block in the latch, the last would
// never arrive, and ready() would time out.
TEST_F(Runtime, AtLeastFourTasksRunAtOnce) {
  constexpr int kTasks = 4;
  std::latch all_running(kTasks);
  std::vector<std::promise<void>> done(kTasks);
  for (auto& d : done) {
    spawn([&all_running, &d]() -> asio::awaitable<void> {
      all_running.arrive_and_wait();  // holds its worker until all four run together
      d.set_value();
      co_return;
    });
  }
  for (auto& d : done) {
    auto f = d.get_future();
    ASSERT_TRUE(ready(f));
  }
}

// The device runtime runs on one thread of its own: its tasks go on while every worker of
// the runtime is held, and they all run on that one thread.
TEST_F(Runtime, DeviceTasksRunOnOneThreadOfTheirOwn) {
  constexpr int kWorkers = 4;
  std::latch all_held(kWorkers);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  for (int i = 0; i < kWorkers; ++i) {
    spawn([&all_held, released]() -> asio::awaitable<void> {
      all_held.count_down();
      released.wait();
      co_return;
    });
  }
  // Device tasks are spawned only after all four holders occupy a worker, so none of them can slip
  // through on a free one.
  all_held.wait();

  constexpr int kTasks = 8;
  std::vector<std::promise<std::thread::id>> ran(kTasks);
  for (auto& r : ran) {
    spawn_device([&r]() -> asio::awaitable<void> {
      // The sleep makes the task suspend, so the id recorded below belongs to the thread that
      // resumed it after the timer.
      co_await sleep_for(std::chrono::milliseconds(1));
      r.set_value(std::this_thread::get_id());
    });
  }
  std::vector<std::thread::id> threads;
  for (auto& r : ran) {
    auto f = r.get_future();
    ASSERT_TRUE(ready(f)) << "a device task waited for the held workers";
    threads.push_back(f.get());
  }
  // Comes after the ids are collected, since an earlier release would free the workers to serve
  // device tasks and prove nothing.
  release.set_value();
  EXPECT_EQ(std::count(threads.begin(), threads.end(), threads.front()), kTasks);
  EXPECT_TRUE(threads.front() != std::this_thread::get_id());
}

TEST_F(Runtime, RunBlockingRunsOnTheBlockingPoolAndResumesOnTheRuntime) {
  std::promise<std::tuple<int, bool, bool>> result;
  spawn([&]() -> asio::awaitable<void> {
    bool on_pool = false;
    // The coroutine stays suspended while the callable writes on_pool on another thread, so
    // reading it after the await needs no lock.
    int value = co_await run_blocking([&] {
      on_pool = blocking_pool().get_executor().running_in_this_thread();
      return 41 + 1;
    });
    result.set_value({value, on_pool, runtime().get_executor().running_in_this_thread()});
  });
  auto f = result.get_future();
  ASSERT_TRUE(ready(f));
  EXPECT_EQ(f.get(), std::make_tuple(42, true, true));
}

TEST_F(Runtime, RunBlockingPassesExceptionsToTheCaller) {
  std::promise<std::string> caught;
  spawn([&]() -> asio::awaitable<void> {
    try {
      co_await run_blocking([] { throw std::runtime_error("write failed"); });
      // Reached only if the await returns normally; the test then fails on the text at once and
      // does not wait out the bound.
      caught.set_value("nothing");
    } catch (const std::runtime_error& e) {
      caught.set_value(e.what());
    }
  });
  auto f = caught.get_future();
  ASSERT_TRUE(ready(f));
  EXPECT_EQ(f.get(), "write failed");
}

TEST_F(Runtime, ATaskEndingWithAnExceptionIsLogged) {
  test_support::LogCapture capture;
  spawn([]() -> asio::awaitable<void> {
    throw std::runtime_error("boom");
    // Never executed, but it makes the lambda a coroutine. Without it the throw would happen in a
    // plain function call, before there is a task to end.
    co_return;
  });
  spawn([]() -> asio::awaitable<void> {
    // An int does not derive from std::exception, so there is no what() to log and the second
    // wording is expected.
    throw 5;
    co_return;
  });
  while (capture.lines().size() < 2) std::this_thread::yield();
  auto lines = capture.lines();
  // Either task may log first. Comparing from character 22 on ignores the start of the record, and
  // "exception" sorts before "unknown".
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.substr(22) < b.substr(22); });
  EXPECT_TRUE(lines[0].ends_with(" ERROR tessaron::prelude::runtime] task ended with an exception: boom")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" ERROR tessaron::prelude::runtime] task ended with an unknown exception")) << lines[1];
}

}  // namespace
}  // namespace tessaron::prelude
