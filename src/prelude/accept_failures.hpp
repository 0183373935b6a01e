#pragma once
// What an accept loop does when accepting fails. Out of descriptors (EMFILE,
// ENFILE) or kernel memory, an at-once retry fails again at full speed; a short
// pause lets connections end and give descriptors back. Warnings are given at
// most once a second, with the number of failures left unreported in between.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string_view>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/error_code.hpp>

#include "app_log/log.hpp"

namespace tessaron::prelude {

// Passes one report per interval; counts the ones it holds back.
class LogThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit LogThrottle(Clock::duration interval = std::chrono::seconds(1)) : interval_(interval) {}

  // True when a report may be given now; held_back() then tells how many were not.
  bool allow(Clock::time_point now) {
    if (reported_ && now - last_ < interval_) {
      ++held_back_;
      return false;
    }
    reported_ = true;
    last_ = now;
    last_held_back_ = held_back_;
    held_back_ = 0;
    return true;
  }
  std::uint64_t held_back() const { return last_held_back_; }

 private:
  Clock::duration interval_;
  Clock::time_point last_{};
  bool reported_ = false;
  std::uint64_t held_back_ = 0;
  std::uint64_t last_held_back_ = 0;
};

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
    if (throttle_.allow(LogThrottle::Clock::now())) {
      if (throttle_.held_back() == 0) {
        app_log::warn(target_, "accept failed: {}", ec.message());
      } else {
        app_log::warn(target_, "accept failed: {} ({} more failures since the last report)", ec.message(),
                      throttle_.held_back());
      }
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
