#pragma once
// Which threshold of a VRChatConfig each user-set hand-pose joint selects.
#include <array>

#include "config_entity/v27/common.hpp"

namespace tessaron::device::shared::components {

// Indexed by the joint's value: Thumb2, Ring1, Ring2, Little1, Little2.
inline constexpr std::array<float config_entity::v27::VRChatConfig::*, 5> kVrcJointThresholds = {
    &config_entity::v27::VRChatConfig::thumb2_threshold, &config_entity::v27::VRChatConfig::ring1_threshold,
    &config_entity::v27::VRChatConfig::ring2_threshold, &config_entity::v27::VRChatConfig::little1_threshold,
    &config_entity::v27::VRChatConfig::little2_threshold};

}  // namespace tessaron::device::shared::components
