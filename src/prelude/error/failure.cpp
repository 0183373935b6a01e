#include "prelude/error/failure.hpp"

#include <unistd.h>

#include <atomic>

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "app_log/log.hpp"

namespace tessaron::prelude {
namespace {

namespace asio = boost::asio;

std::atomic<FatalStateHook> fatal_state_hook{nullptr};

void enter_fatal_state() noexcept {
  if (auto hook = fatal_state_hook.load()) hook();
}

}  // namespace

void set_fatal_state_hook(FatalStateHook hook) noexcept { fatal_state_hook.store(hook); }

std::string format_location(std::string_view file, std::uint_least32_t line, std::uint_least32_t column) {
  // The build maps the project's folder away, so its sources arrive relative to it. Where a
  // compiler cache runs the compiler with paths rewritten relative to the build folder
  // (ccache's base_dir, when it preprocesses), it hands on "../../src/x.cpp"; the build folder
  // lies inside the project, so dropping the leading parent steps leaves the same name.
  while (file.starts_with("../")) file.remove_prefix(3);
  return fmt::format("{}:{}:{}", file, line, column);
}

std::string format_location(const std::source_location& where) {
  return format_location(where.file_name(), where.line(), where.column());
}

namespace detail {

void fail_unwrap(const std::source_location& where, const Error& error) noexcept {
  try {
    app_log::error(kErrorTarget, "Failed to unwrap ({}) | Error Message: {}", format_location(where), error.message);
  } catch (...) {
  }
  enter_fatal_state();
}

void fail_unwrap_optional(const std::source_location& where) noexcept {
  try {
    app_log::error(kErrorTarget, "Failed to unwrap optional value ({})", format_location(where));
  } catch (...) {
  }
  enter_fatal_state();
}

void fail_expect(std::string_view message, const std::source_location& where, const Error& error) noexcept {
  try {
    app_log::error(kErrorTarget, "{} ({}) | Error Message: {}", message, format_location(where), error.message);
  } catch (...) {
  }
  enter_fatal_state();
}

void warn_failure(const std::source_location& where, const Error& error) noexcept {
  try {
    app_log::warn(kErrorTarget, "{} | {}", format_location(where), error.message);
  } catch (...) {
  }
}

asio::awaitable<void> suspend_task_forever() {
  // Nothing may wake a failed task, not even a cancellation of the task it belongs to.
  co_await asio::this_coro::reset_cancellation_state(asio::disable_cancellation());
  co_await asio::this_coro::throw_if_cancelled(false);
  // The timer lives in this frame and the frame in the timer's pending wait: both stay
  // until the process ends, and no thread is held.
  asio::steady_timer never(co_await asio::this_coro::executor, asio::steady_timer::time_point::max());
  for (;;) {
    boost::system::error_code ignored;
    co_await never.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  }
}

void park_thread_forever() noexcept {
  for (;;) ::pause();  // a signal handler's return is followed by another wait
}

void stop_blocking_context() {
  if (unwinds_on_fatal()) throw FatalStop{};
  park_thread_forever();
}

}  // namespace detail
}  // namespace tessaron::prelude
