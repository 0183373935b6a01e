#include "prelude/runtime.hpp"

#include <algorithm>
#include <mutex>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>

#include "app_log/log.hpp"
#include "prelude/fatal_stop.hpp"

namespace tessaron::prelude {
namespace {
constexpr std::string_view kTarget = "tessaron::prelude::runtime";
constexpr unsigned kMinWorkers = 4;
}

// Both live until the process ends and are never destroyed: worker threads and parked
// tasks still use them while the process exits. No concurrency hint: with a hint of one
// the workers stop handing ready work to each other, so one long handler (a pose model's
// run, a wait for the window's thread) would hold every device's timers and reads up.
asio::io_context& runtime() {
  static auto* context = new asio::io_context();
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
    // The runtime lives for the process: the work guard and threads are never released.
    static auto* guard = new auto(asio::make_work_guard(runtime()));
    (void)guard;
    for (unsigned i = 0; i < std::max(kMinWorkers, worker_count); ++i) {
      std::thread([] {
        // A fatal failure in a handler stops that handler, not the worker.
        UnwindOnFatal unwind;
        for (;;) {
          try {
            runtime().run();
            return;
          } catch (const FatalStop&) {
          }
        }
      }).detach();
    }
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
