#pragma once
// What an accept loop does when accepting fails: every loopback server of the program
// follows it. Out of descriptors (EMFILE, ENFILE) or kernel memory, or with a listener
// that can no longer accept, an at-once retry fails again at full speed, so each failure
// pauses the loop: 10 ms at first, doubled while accepts keep failing, at most 100 ms
// (time for connections to end and give descriptors back), and a success starts over.
// Warnings are given at most once a second, with the number of failures left unreported
// in between.
#include <algorithm>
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

inline constexpr std::chrono::milliseconds kFirstAcceptPause{10};
inline constexpr std::chrono::milliseconds kLastAcceptPause{100};

class AcceptFailures {
 public:
  explicit AcceptFailures(std::string_view log_target) : target_(log_target) {}

  // Logs (throttled) and waits before the next accept.
  boost::asio::awaitable<void> handle(const boost::system::error_code& ec) {
    if (throttle_.allow()) {
      app_log::warn(target_, "accept failed: {}{}", ec.message(), throttle_.held_back_note("failures"));
    }
    boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor, next_pause_);
    next_pause_ = std::min(next_pause_ * 2, kLastAcceptPause);
    co_await pause.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  }

  // An accept succeeded: the next failure pauses briefly again.
  void succeeded() { next_pause_ = kFirstAcceptPause; }

 private:
  std::string_view target_;
  LogThrottle throttle_;
  std::chrono::milliseconds next_pause_ = kFirstAcceptPause;
};

}  // namespace tessaron::prelude
