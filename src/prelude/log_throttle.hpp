#pragma once
// Holds back repeats of a log line that outside input can cause at any rate (failed
// accepts, undecodable datagrams, registrations from the network): one report per
// interval, the next one telling how many were left out in between.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace tessaron::prelude {

// Passes one report per interval; counts the ones it holds back.
class LogThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit LogThrottle(Clock::duration interval = std::chrono::seconds(1)) : interval_(interval) {}

  // True when a report may be given now; held_back_note() then tells how many were not.
  bool allow(Clock::time_point now = Clock::now()) {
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

  // " (N more WHAT since the last report)" after an allowed report that followed held-back
  // ones, else nothing: appended to the line being reported.
  std::string held_back_note(std::string_view what) const {
    if (last_held_back_ == 0) return {};
    return fmt::format(" ({} more {} since the last report)", last_held_back_, what);
  }

 private:
  Clock::duration interval_;
  Clock::time_point last_{};
  bool reported_ = false;
  std::uint64_t held_back_ = 0;
  std::uint64_t last_held_back_ = 0;
};

}  // namespace tessaron::prelude
