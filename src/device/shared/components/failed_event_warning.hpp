#pragma once
// The warning of an event-list entry a device could not process. A dongle of another
// family, or a firmware that speaks a newer protocol, sends such entries on every cycle:
// each kind (the entry's tag) is warned about at most once per the limiter's interval,
// and the next warning of the kind says how many were held back.
#include <cstdint>
#include <string>
#include <string_view>

#include "app_log/log.hpp"
#include "device/shared/components/warning_limiter.hpp"

namespace tessaron::device::shared::components {

using FailedEventLimiter = PerKindWarningLimiter<std::uint8_t>;

inline void warn_failed_event(FailedEventLimiter& limiter, std::string_view target, std::uint8_t tag,
                              const std::string& error, const std::string& device_id, MonotonicTime now) {
  const std::optional<std::uint64_t> held_back = limiter.admit(tag, now);
  if (!held_back) return;
  if (*held_back == 0) {
    app_log::warn(target, "Failed to process event :{} | {}", error, device_id);
  } else {
    app_log::warn(target, "Failed to process event :{} ({} more held back) | {}", error, *held_back, device_id);
  }
}

}  // namespace tessaron::device::shared::components
