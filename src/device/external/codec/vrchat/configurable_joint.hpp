#pragma once
// The hand-pose joints whose VRChat threshold the user sets; each selects one
// threshold of a glove's or sheet's VRChatConfig.
#include <array>
#include <cstddef>
#include <cstdint>

#include "config_entity/v27/common.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::device::external::vrchat {

enum class VRChatConfigurableJoint : std::uint8_t { Thumb2 = 0, Ring1 = 1, Ring2 = 2, Little1 = 3, Little2 = 4 };
TESSARON_ENUM(VRChatConfigurableJoint, Thumb2, Ring1, Ring2, Little1, Little2)

// The threshold a joint selects.
inline float& vrchat_joint_threshold(config_entity::v27::VRChatConfig& config, VRChatConfigurableJoint joint) {
  using config_entity::v27::VRChatConfig;
  static constexpr std::array<float VRChatConfig::*, 5> kThresholds = {
      &VRChatConfig::thumb2_threshold, &VRChatConfig::ring1_threshold, &VRChatConfig::ring2_threshold,
      &VRChatConfig::little1_threshold, &VRChatConfig::little2_threshold};
  return config.*kThresholds[static_cast<std::size_t>(joint)];
}

}  // namespace tessaron::device::external::vrchat
