#pragma once
// Settings that every device family's entries carry: the LED colour of a
// dongle's devices and the VRChat gesture thresholds of a glove or sheet.
#include <cstdint>

#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {

enum class DeviceColor : std::uint8_t { Magenta, Red, Orange, Yellow, Green, Cyan, Blue, White };
TESSARON_ENUM(DeviceColor, Magenta, Red, Orange, Yellow, Green, Cyan, Blue, White)

// Every glove and sheet entry starts with all five thresholds at one half.
struct VRChatConfig {
  float thumb2_threshold = 0.5f;
  float ring1_threshold = 0.5f;
  float ring2_threshold = 0.5f;
  float little1_threshold = 0.5f;
  float little2_threshold = 0.5f;
  bool operator==(const VRChatConfig&) const = default;
};
TESSARON_RECORD(VRChatConfig, thumb2_threshold, ring1_threshold, ring2_threshold, little1_threshold,
                little2_threshold)

}  // namespace tessaron::config_entity::v27
