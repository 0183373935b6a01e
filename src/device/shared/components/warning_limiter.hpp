#pragma once
// Lets a repeating warning through at most once per interval and counts what it held back,
// so a failure that recurs on every tick neither floods the log nor goes unseen; and the
// same for several kinds of warning at once, each kind on its own.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

#include "device/shared/components/monotonic.hpp"

namespace tessaron::device::shared::components {

class WarningLimiter {
 public:
  using Clock = MonotonicClock;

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

template <class Kind>
class PerKindWarningLimiter {
 public:
  explicit PerKindWarningLimiter(WarningLimiter::Clock::duration interval) : interval_(interval) {}

  // When a warning of this kind may be written now: how many of its kind were held back.
  std::optional<std::uint64_t> admit(const Kind& kind, WarningLimiter::Clock::time_point now) {
    return kinds_.try_emplace(kind, interval_).first->second.admit(now);
  }

 private:
  WarningLimiter::Clock::duration interval_;
  std::map<Kind, WarningLimiter> kinds_;
};

}  // namespace tessaron::device::shared::components
