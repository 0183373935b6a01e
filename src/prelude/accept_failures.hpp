#pragma once
// What an accept loop does when accepting fails. Out of descriptors (EMFILE,
// ENFILE) or kernel memory, an at-once retry fails again at full speed; a short
// pause lets connections end and give descriptors back. Warnings are given at
// most once a second, with the number of failures left unreported in between.
#include <cerrno>
#include <chrono>
#include <string_view>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/error_code.hpp>

#include "app_log/log.hpp"
#include "prelude/log_throttle.hpp"

namespace tessaron::prelude {

inline constexpr std::chrono::milliseconds kAcceptPause{100};

inline bool is_resource_exhaustion(const boost::system::error_code& ec) {
  if (ec.category() != boost::system::system_category()) return false;
  const int value = ec.value();
  return value == EMFILE || value == ENFILE || value == ENOBUFS || value == ENOMEM;
}

class AcceptFailures {
 public:
  explicit AcceptFailures(std::string_view log_target) : target_(log_target) {}

  // Logs (throttled) and, when descriptors or memory ran out, waits before the next accept.
  boost::asio::awaitable<void> handle(const boost::system::error_code& ec) {
    if (throttle_.allow()) {
      app_log::warn(target_, "accept failed: {}{}", ec.message(), throttle_.held_back_note("failures"));
    }
    if (!is_resource_exhaustion(ec)) co_return;
    boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor, kAcceptPause);
    co_await pause.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  }

 private:
  std::string_view target_;
  LogThrottle throttle_;
};

}  // namespace tessaron::prelude
