#include "prelude/runtime.hpp"

#include <algorithm>
#include <array>
#include <mutex>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>

#include "app_log/log.hpp"
#include "prelude/fatal_stop.hpp"

namespace tessaron::prelude {
namespace {
constexpr std::string_view kTarget = "tessaron::prelude::runtime";
constexpr unsigned kMinWorkers = 4;

// Runs the context on a thread of its own for the rest of the process: the work guard and
// the thread are never released.
void start_thread_for(asio::io_context& context) {
  std::thread([&context] {
    // A fatal failure in a handler stops that handler, not the thread.
    UnwindOnFatal unwind;
    for (;;) {
      try {
        context.run();
        return;
      } catch (const FatalStop&) {
      }
    }
  }).detach();
}

}  // namespace

// Both contexts live until the process ends and are never destroyed: their threads and
// parked tasks still use them while the process exits. The runtime has no concurrency
// hint: its workers hand ready work to each other, so a long handler (a command waiting
// for the window's thread) holds up no other.
asio::io_context& runtime() {
  static auto* context = new asio::io_context();
  return *context;
}

// A concurrency hint of one: a single thread runs it, so the scheduler wakes no other.
asio::io_context& device_runtime() {
  static auto* context = new asio::io_context(1);
  return *context;
}

unsigned blocking_pool_size() { return std::max(kMinWorkers, std::thread::hardware_concurrency()); }

asio::thread_pool& blocking_pool() {
  static auto* pool = new asio::thread_pool(blocking_pool_size());
  return *pool;
}

void start_runtime(unsigned worker_count) {
  static std::once_flag once;
  std::call_once(once, [worker_count] {
    // Held for good; volatile, so that an optimiser cannot drop the only pointer to them
    // (the leak checker would then report them).
    static auto* volatile guards =
        new std::array{asio::make_work_guard(runtime()), asio::make_work_guard(device_runtime())};
    (void)guards;
    for (unsigned i = 0; i < std::max(kMinWorkers, worker_count); ++i) start_thread_for(runtime());
    start_thread_for(device_runtime());
  });
}

asio::awaitable<void> sleep_for(std::chrono::steady_clock::duration duration) {
  asio::steady_timer timer(co_await asio::this_coro::executor, duration);
  co_await timer.async_wait(asio::use_awaitable);
}

asio::awaitable<void> poll_until(std::function<bool()> busy, std::chrono::steady_clock::duration every) {
  while (!busy()) co_await sleep_for(every);
}

void report_task_exception(std::exception_ptr error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const FatalStop&) {
    // Stopped on the fatal path, which has logged why.
  } catch (const std::exception& e) {
    app_log::error(kTarget, "task ended with an exception: {}", e.what());
  } catch (...) {
    app_log::error(kTarget, "task ended with an unknown exception");
  }
}

}  // namespace tessaron::prelude
