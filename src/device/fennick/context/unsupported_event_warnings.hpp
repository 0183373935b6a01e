#pragma once
// A dongle of another family, or a firmware that speaks a newer protocol,
// sends its packets on every cycle: each kind is warned about at most once a
// second per device, with the count of those held back, so the log neither
// floods nor hides them.
#include <cstdint>
#include <map>
#include <optional>

#include "device/shared/components/monotonic.hpp"

namespace tessaron::device::fennick {

class UnsupportedEventWarnings {
 public:
  // When a warning about an entry with this tag may be written now: how many
  // were held back since the last one.
  std::optional<std::uint64_t> admit(std::uint8_t tag, shared::components::MonotonicTime now);

 private:
  struct Kind {
    shared::components::MonotonicTime last_written;
    std::uint64_t held_back = 0;
  };
  std::map<std::uint8_t, Kind> kinds_;
};

}  // namespace tessaron::device::fennick
