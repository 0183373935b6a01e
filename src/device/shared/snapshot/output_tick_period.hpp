#pragma once
// The outputs' tick: the output loop, the VR sender and the device-state server's sessions
// send sixty times a second. One period for all of them, so that the ticks on its grid
// share their thread's wake-ups.
#include <chrono>

namespace tessaron::device::shared::snapshot {

inline constexpr std::chrono::nanoseconds kOutputTickPeriod{16'666'000};

}  // namespace tessaron::device::shared::snapshot
