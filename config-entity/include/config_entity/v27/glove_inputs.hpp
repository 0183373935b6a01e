#pragma once
// The members of the two records that both glove generations store alike: the
// thresholds and weights of the finger-driven controller inputs, and the
// joystick's calibration. Each generation declares its own records with them,
//
//     struct JoystickConfig {
//       TESSARON_V27_JOYSTICK_MEMBERS(1850, 1750, 3600, 1750, 100, 100, 3600, 3600, 0.05f)
//       bool operator==(const JoystickConfig&) const = default;
//     };
//     TESSARON_RECORD(JoystickConfig, TESSARON_V27_JOYSTICK_FIELDS)
//
// so that the JSON form is one while the types stay apart: each keeps its own
// name in the descriptions and the generated bindings, and its own defaults
// (the joysticks read different ranges). The records stay plain aggregates.
#include <cstdint>

// Both generations start from the same thresholds and weights.
#define TESSARON_V27_FINGER_INPUT_MEMBERS \
  float trigger_threshold = 0.5f;         \
  float trigger_weight_mcp = 0.5f;        \
  float grip_threshold = 0.5f;            \
  float grip_weight_mcp = 0.4f;           \
  float trackpad_threshold = 0.5f;        \
  float gesture_threshold = 0.2f;

#define TESSARON_V27_FINGER_INPUT_FIELDS \
  trigger_threshold, trigger_weight_mcp, grip_threshold, grip_weight_mcp, trackpad_threshold, gesture_threshold

// Raw joystick readings of the calibration (at rest, pushed forward, the range
// seen), and the dead zone of the normalised stick, with the given defaults.
#define TESSARON_V27_JOYSTICK_MEMBERS(center_x_, center_y_, front_x_, front_y_, min_x_, min_y_, max_x_, \
                                      max_y_, deadzone_)                                               \
  std::int32_t center_x = center_x_;                                                                   \
  std::int32_t center_y = center_y_;                                                                   \
  std::int32_t front_x = front_x_;                                                                     \
  std::int32_t front_y = front_y_;                                                                     \
  std::int32_t min_x = min_x_;                                                                         \
  std::int32_t min_y = min_y_;                                                                         \
  std::int32_t max_x = max_x_;                                                                         \
  std::int32_t max_y = max_y_;                                                                         \
  float deadzone = deadzone_;

#define TESSARON_V27_JOYSTICK_FIELDS center_x, center_y, front_x, front_y, min_x, min_y, max_x, max_y, deadzone
