#pragma once
// Helpers used at a failing call; each takes the caller's location implicitly and logs
// under target "tessaron::prelude::error".
//
// warn_on_error: for failures the program survives. Logs "<location> | <error>" at warn
// level; the caller goes on without the value.
//
// The fatal helpers unwrap_or_fatal, unwrap_optional_or_fatal and expect_or_fatal: for
// failures the program cannot work without. On success they hand the value back and log
// nothing; on failure they log at error level, mark the fatal state through the hook
// the program installs at start (the front end then shows its fatal-error view) and stop
// the caller for good:
// the code after the call never runs and the program does not exit. Two forms:
//
//   In a task (an asio::awaitable coroutine), the usual case:
//       Config config = co_await unwrap_or_fatal(read_config(path));
//     On failure the task is suspended forever: its frame and everything it holds stay
//     alive, it never resumes and never completes, and its worker thread goes straight
//     back to running other tasks.
//
//   On a thread that is not a task (the GTK main thread):
//       auto dir = blocking::unwrap_or_fatal(resource_folder());
//     On failure the thread is parked for good; on the main thread the event loop stops.
//     Never use this form inside a task: it would hold a worker thread for good.
//
// Take neither while holding a lock: marking the fatal state takes the application
// context's write lock, and a stopped caller keeps every lock it holds.
#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "prelude/fatal_stop.hpp"
#include "prelude/result.hpp"

namespace tessaron::prelude {

inline constexpr std::string_view kErrorTarget = "tessaron::prelude::error";

// Marks the program's fatal state; set once at start, before any task runs. Without
// one, a fatal failure only logs and stops its caller.
using FatalStateHook = void (*)() noexcept;
void set_fatal_state_hook(FatalStateHook hook) noexcept;

// "file:line:column", the file relative to the project's source folder when it lies in it.
std::string format_location(std::string_view file, std::uint_least32_t line, std::uint_least32_t column);
std::string format_location(const std::source_location& where);

namespace detail {
// Each logs its record and marks the fatal state.
void fail_unwrap(const std::source_location& where, const Error& error) noexcept;
void fail_unwrap_optional(const std::source_location& where) noexcept;
void fail_expect(std::string_view message, const std::source_location& where, const Error& error) noexcept;
void warn_failure(const std::source_location& where, const Error& error) noexcept;

// Never completes, whatever happens to the task (cancellation included).
boost::asio::awaitable<void> suspend_task_forever();
[[noreturn]] void park_thread_forever() noexcept;

template <class T>
T take_value(Result<T>&& result) {
  if constexpr (!std::is_void_v<T>) return std::move(result).value();
}
}  // namespace detail

// Task forms.

template <class T>
boost::asio::awaitable<T> unwrap_or_fatal(Result<T> result,
                                          std::source_location where = std::source_location::current()) {
  if (!result.ok()) {
    detail::fail_unwrap(where, result.error());
    co_await detail::suspend_task_forever();
  }
  co_return detail::take_value(std::move(result));
}

template <class T>
boost::asio::awaitable<T> unwrap_optional_or_fatal(std::optional<T> value,
                                                   std::source_location where = std::source_location::current()) {
  if (!value) {
    detail::fail_unwrap_optional(where);
    co_await detail::suspend_task_forever();
  }
  co_return std::move(*value);
}

template <class T>
boost::asio::awaitable<T> expect_or_fatal(Result<T> result, std::string message,
                                          std::source_location where = std::source_location::current()) {
  if (!result.ok()) {
    detail::fail_expect(message, where, result.error());
    co_await detail::suspend_task_forever();
  }
  co_return detail::take_value(std::move(result));
}

namespace detail {
// Throws FatalStop where the thread unwinds on fatal failures, else parks it for good.
[[noreturn]] void stop_blocking_context();
}  // namespace detail

// Forms for threads that are not tasks.
namespace blocking {

template <class T>
T unwrap_or_fatal(Result<T> result, std::source_location where = std::source_location::current()) {
  if (!result.ok()) {
    detail::fail_unwrap(where, result.error());
    detail::stop_blocking_context();
  }
  return detail::take_value(std::move(result));
}

template <class T>
T unwrap_optional_or_fatal(std::optional<T> value, std::source_location where = std::source_location::current()) {
  if (!value) {
    detail::fail_unwrap_optional(where);
    detail::stop_blocking_context();
  }
  return std::move(*value);
}

template <class T>
T expect_or_fatal(Result<T> result, std::string_view message,
                  std::source_location where = std::source_location::current()) {
  if (!result.ok()) {
    detail::fail_expect(message, where, result.error());
    detail::stop_blocking_context();
  }
  return detail::take_value(std::move(result));
}

}  // namespace blocking

// Logs a failure and drops it. Gives the value, if any: an optional for Result<T>, and
// whether it succeeded for Result<void>.
template <class T>
auto warn_on_error(Result<T> result, std::source_location where = std::source_location::current()) {
  if (!result.ok()) detail::warn_failure(where, result.error());
  if constexpr (std::is_void_v<T>) {
    return result.ok();
  } else {
    return result.ok() ? std::optional<T>(std::move(result).value()) : std::nullopt;
  }
}

}  // namespace tessaron::prelude
