#pragma once
// The monotonic clock of the device components and whole milliseconds between
// two of its instants. Every operation that reads the clock takes `now` as an
// argument defaulting to the current instant, so tests drive time themselves.
#include <chrono>
#include <cstdint>

namespace tessaron::device::shared::components {

using MonotonicClock = std::chrono::steady_clock;
using MonotonicTime = MonotonicClock::time_point;

// Whole milliseconds from `earlier` to `later`, rounded down; 0 when `earlier`
// lies after `later`.
inline std::uint64_t whole_ms_between(MonotonicTime earlier, MonotonicTime later) {
  if (earlier >= later) return 0;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(later - earlier).count());
}

}  // namespace tessaron::device::shared::components
