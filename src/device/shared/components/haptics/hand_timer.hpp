#pragma once
// The connection-timeout timer the glove and sheet families keep per hand.
#include <cstdint>

#include "device/shared/components/monotonic.hpp"

namespace tessaron::device::shared::components::haptics {

struct HandTimer {
  MonotonicTime started;
  std::uint32_t timeout_ms = 0;
  bool is_disarmed = false;
};

// Armed and at least timeout_ms whole milliseconds since `started`.
inline bool hand_timeout_expired(const HandTimer& timer, MonotonicTime now = MonotonicClock::now()) {
  return !timer.is_disarmed && whole_ms_between(timer.started, now) >= timer.timeout_ms;
}

}  // namespace tessaron::device::shared::components::haptics
