#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "app/context/context.hpp"
#include "prelude/error/fatal_state.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/runtime.hpp"
#include "support/log_capture.hpp"

namespace tessaron::prelude {
namespace {

namespace asio = boost::asio;

size_t count_of(const std::vector<std::string>& lines, std::string_view text) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
}

asio::awaitable<void> fail_fatally(std::atomic<bool>& resumed) {
  (void)co_await unwrap_optional_or_fatal(std::optional<int>());
  resumed = true;
}

asio::awaitable<void> count_steps(int& steps, int count) {
  for (int i = 0; i < count; ++i) {
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
    ++steps;
  }
}

class FatalTask : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }
  test_support::LogCapture capture_;
};

// One thread runs everything: if the fatal path held its thread, nothing else would run.
TEST_F(FatalTask, NeverResumesWhileOtherTasksOfTheSameThreadKeepRunning) {
  std::atomic<bool> resumed{false};
  int before = 0, after = 0;
  asio::io_context io;
  asio::co_spawn(io, count_steps(before, 3), asio::detached);
  asio::co_spawn(io, fail_fatally(resumed), asio::detached);
  asio::co_spawn(io, count_steps(after, 100), asio::detached);
  while (io.poll() > 0) {
  }
  EXPECT_EQ(before, 3);
  EXPECT_EQ(after, 100);
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(io.stopped()) << "the parked task is still pending, not completed";
  EXPECT_TRUE(fatal_flag());
  EXPECT_EQ(count_of(capture_.lines(), "Failed to unwrap optional value (tests/prelude/error/fatal_task_test.cpp:"), 1u);
}

TEST_F(FatalTask, TwoFatalTasksGiveTwoRecordsAndBothStayParked) {
  std::atomic<bool> first{false}, second{false};
  asio::io_context io;
  asio::co_spawn(io, fail_fatally(first), asio::detached);
  io.poll();
  asio::co_spawn(io, fail_fatally(second), asio::detached);
  io.poll();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(fatal_flag());
  auto lines = capture_.lines();
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(count_of(lines, "ERROR tessaron::prelude::error] Failed to unwrap optional value ("), 2u);
}

// More fatal tasks than the runtime has worker threads: later tasks still run.
TEST_F(FatalTask, RuntimeWorkersStayFree) {
  start_runtime();
  constexpr int kFatalTasks = 16;
  std::vector<std::unique_ptr<std::atomic<bool>>> resumed;
  for (int i = 0; i < kFatalTasks; ++i) {
    resumed.push_back(std::make_unique<std::atomic<bool>>(false));
    spawn(fail_fatally(*resumed.back()));
  }
  std::promise<void> done;
  spawn([&]() -> asio::awaitable<void> {
    int steps = 0;
    co_await count_steps(steps, 10);
    done.set_value();
  });
  // A bound on a hang, not a speed check.
  ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
  for (;;) {  // wait until every fatal task has logged
    if (count_of(capture_.lines(), "Failed to unwrap optional value (") == kFatalTasks) break;
    std::this_thread::yield();
  }
  for (const auto& r : resumed) EXPECT_FALSE(*r);
}

char thread_state(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto paren = text.rfind(')');
  return paren == std::string::npos || paren + 2 >= text.size() ? '?' : text[paren + 2];
}

TEST_F(FatalTask, BlockingFormParksItsThreadForGood) {
  // Static: the parked thread outlives this test.
  static std::atomic<pid_t> tid{0};
  static std::atomic<bool> resumed{false};
  std::thread main_like([] {
    tid = static_cast<pid_t>(::syscall(SYS_gettid));
    blocking::unwrap_or_fatal(Result<int>(make_error("no resource folder")));
    resumed = true;
  });
  main_like.detach();  // it never ends
  // Parked means: its record is written and the thread sleeps in its wait.
  while (capture_.lines().empty() || thread_state(tid) != 'S') std::this_thread::yield();
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(fatal_flag());
  auto lines = capture_.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("] Failed to unwrap (tests/prelude/error/fatal_task_test.cpp:"), std::string::npos) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(") | Error Message: no resource folder")) << lines[0];
}

TEST_F(FatalTask, WhereTheOwnerAsksTheBlockingFormUnwindsToItAndTheThreadGoesOn) {
  // A runtime worker, or a command's body on the main thread: the work at hand stops,
  // the thread is not lost.
  std::vector<std::string> stopped;
  for (const char* what : {"first", "second"}) {
    UnwindOnFatal unwind;
    try {
      blocking::unwrap_optional_or_fatal(std::optional<int>{});
      ADD_FAILURE() << "went on past the fatal failure";
    } catch (const FatalStop&) {
      stopped.push_back(what);
    }
  }
  EXPECT_EQ(stopped, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(fatal_flag());
  EXPECT_EQ(count_of(capture_.lines(), "Failed to unwrap optional value ("), 2u);
  EXPECT_FALSE(unwinds_on_fatal());  // only while the owner's guard lives
}

TEST_F(FatalTask, RuntimeWorkersOutliveBlockingFatalFailuresInTheirTasks) {
  start_runtime();
  // Twice as many failing tasks as the runtime has workers: were each to park its
  // worker, the last task below would never run.
  constexpr int kFailing = 8;
  for (int i = 0; i < kFailing; ++i) {
    spawn([]() -> boost::asio::awaitable<void> {
      blocking::unwrap_optional_or_fatal(std::optional<int>{});
      co_return;
    });
  }
  std::promise<void> served;
  spawn([&served]() -> boost::asio::awaitable<void> {
    served.set_value();
    co_return;
  });
  ASSERT_EQ(served.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
  while (count_of(capture_.lines(), "Failed to unwrap optional value (") < kFailing) std::this_thread::yield();
  EXPECT_EQ(count_of(capture_.lines(), "task ended with"), 0u);  // a stop is not reported as an exception
}

}  // namespace
}  // namespace tessaron::prelude
