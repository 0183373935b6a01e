#pragma once
// The device families, in the order of their numbers: the front end's summaries are
// kept in this order, and the outputs decide by it what a device feeds.
#include <cstdint>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device {

enum class DeviceKind : std::uint8_t { Fennick = 0, Verlane = 1, Fennick2 = 2, Orbisk = 3 };
TESSARON_ENUM(DeviceKind, Fennick, Verlane, Fennick2, Orbisk)

}  // namespace tessaron::device
