/*
 * Keeps one entry per tag, holding the time of its last admitted warning and the refusals since.
 */
#include "device/fennick/context/unsupported_event_warnings.hpp"

#include <utility>

namespace tessaron::device::fennick {
namespace {

constexpr std::uint64_t kIntervalMs = 1000;

}  // namespace

std::optional<std::uint64_t> UnsupportedEventWarnings::admit(std::uint8_t tag, shared::components::MonotonicTime now) {
  auto [it, is_first] = kinds_.try_emplace(tag, Kind{now, 0});
  if (is_first) return 0;
  Kind& kind = it->second;
  // A refusal leaves `last_written` alone, so a steady stream still gets through: calls at 0, 400
  // and 1000 ms return 0, none and 1.
  if (shared::components::whole_ms_between(kind.last_written, now) < kIntervalMs) {
    ++kind.held_back;
    return std::nullopt;
  }
  kind.last_written = now;
  return std::exchange(kind.held_back, 0);
}

}  // namespace tessaron::device::fennick
