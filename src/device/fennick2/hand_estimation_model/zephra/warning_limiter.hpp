#pragma once
// Lets a repeating warning through at most once per interval and counts what it held back,
// so a failure that recurs on every tick neither floods the log nor goes unseen.
#include <chrono>
#include <cstdint>
#include <optional>

namespace tessaron::device::fennick2::hand_estimation_model::zephra {

class WarningLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  WarningLimiter() = default;
  explicit WarningLimiter(Clock::duration interval) : interval_(interval) {}

  // When a warning may be written now: how many were held back since the last one.
  std::optional<std::uint64_t> admit(Clock::time_point now) {
    if (last_ && now - *last_ < interval_) {
      ++held_back_;
      return std::nullopt;
    }
    last_ = now;
    auto held = held_back_;
    held_back_ = 0;
    return held;
  }

 private:
  Clock::duration interval_ = std::chrono::seconds(5);
  std::optional<Clock::time_point> last_;
  std::uint64_t held_back_ = 0;
};

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
