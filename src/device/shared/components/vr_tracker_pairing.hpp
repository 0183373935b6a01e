#pragma once
// Where a glove device is in pairing one of its hands with a VR tracker, as the
// front end shows it.
#include <cstdint>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device::shared::components {

enum class VrTrackerPairingState : std::uint8_t { Idle = 0, PairingLeft = 1, PairingRight = 2, Paired = 3, Failed = 4 };
TESSARON_ENUM(VrTrackerPairingState, Idle, PairingLeft, PairingRight, Paired, Failed)

}  // namespace tessaron::device::shared::components
