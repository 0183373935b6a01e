/*
 * Declares the commands twice over, as compile-time rows that describe them in text and as a
 * pointer to the function that builds their callable bindings. Both hang on a specialization for
 * the family type, so code that knows the family can reach them.
 */
#pragma once
// The sheet sensor's settings, calibration and dongle commands: their rows of the command
// table and the binding of their bodies.
#include <array>
#include <vector>

#include "command/core/command_rows.hpp"
#include "device/verlane/family.hpp"

namespace tessaron::command {

// Builds a fresh vector on each call.
std::vector<Binding> verlane_command_bindings();

template <>
struct FamilyCommands<device::verlane::VerlaneFamily> {
  using enum CallKind;
  // Each row gives the name, the call kind, the arguments and the result, here empty. The argument
  // text is not checked against the bindings in this header, so a changed body needs its row
  // changed too.
  static constexpr auto rows = std::to_array<CommandRow>({
      {"verlane_request_pairing", Async, "id: String", ""},
      {"verlane_set_name", Async, "id: String, name: String", ""},
      {"verlane_set_color", Async, "id: String, color: DeviceColor", ""},
      {"verlane_set_channel", Async, "id: String, channel: u8", ""},
      {"verlane_set_sleep_manager_state", Async, "id: String, is_left: bool, sleep_dur: u8", ""},
      {"verlane_calibrate", Async, "id: String, phase: verlane::CalibrationPhase, is_left_enabled: bool, is_right_enabled: bool", ""},
      {"verlane_switch_thumb_sensor_trackpad", Async, "id: String, is_left: bool, is_enabled: bool", ""},
      {"verlane_set_trackpad_press_threshold", Async, "id: String, is_left: bool, threshold: f32", ""},
      {"verlane_set_gesture_threshold", Async, "id: String, is_left: bool, threshold: f32", ""},
      {"verlane_set_vrc_hand_pose_threshold", Async, "id: String, is_left: bool, joint: VRChatConfigurableJoint, threshold: f32", ""},
  });
  static constexpr auto bindings = std::to_array<BindingsFunction>({&verlane_command_bindings});
};

}  // namespace tessaron::command
