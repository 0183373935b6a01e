#include "prelude/runtime.hpp"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>

#include "app_log/log.hpp"

namespace tessaron::prelude {
namespace {
constexpr std::string_view kTarget = "tessaron::prelude::runtime";
}

asio::io_context& runtime() {
  static asio::io_context context;
  return context;
}

asio::thread_pool& blocking_pool() {
  static asio::thread_pool pool(std::max(4u, std::thread::hardware_concurrency()));
  return pool;
}

void start_runtime(unsigned worker_count) {
  static std::once_flag once;
  std::call_once(once, [worker_count] {
    // The runtime lives for the process: the work guard and threads are never released.
    static auto guard = asio::make_work_guard(runtime());
    auto* workers = new std::vector<std::thread>();
    for (unsigned i = 0; i < std::max(4u, worker_count); ++i) {
      workers->emplace_back([] { runtime().run(); });
    }
    for (auto& t : *workers) t.detach();
  });
}

void report_task_exception(std::exception_ptr error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    app_log::error(kTarget, "task ended with an exception: {}", e.what());
  } catch (...) {
    app_log::error(kTarget, "task ended with an unknown exception");
  }
}

}  // namespace tessaron::prelude
