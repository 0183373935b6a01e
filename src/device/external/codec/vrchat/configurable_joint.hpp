#pragma once
// The hand-pose joints whose VRChat threshold the user sets; each selects one
// threshold of a glove's or sheet's VRChatConfig.
#include <cstdint>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device::external::vrchat {

enum class VRChatConfigurableJoint : std::uint8_t { Thumb2 = 0, Ring1 = 1, Ring2 = 2, Little1 = 3, Little2 = 4 };
TESSARON_ENUM(VRChatConfigurableJoint, Thumb2, Ring1, Ring2, Little1, Little2)

}  // namespace tessaron::device::external::vrchat
