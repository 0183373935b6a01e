#include "command/fennick2_commands.hpp"

#include <string>

#include "device/device_manager.hpp"
#include "device/fennick2/command/calibration.hpp"
#include "device/fennick2/command/dongle.hpp"
#include "device/fennick2/command/glove_settings.hpp"

namespace tessaron::command {
namespace {

namespace body = device::fennick2::command;
using device::fennick2::Fennick2DeviceParts;

// Runs the body on the second-generation device with that id. An id of no such device
// is no error: nothing changes and the command answers null.
template <auto Body, class... A>
asio::awaitable<void> on_fennick2_device(std::string id, A... args) {
  if (auto found = device::find_fennick2_device(id)) Body(*found, args...);
  co_return;
}

// The module switch notes the moment of the change.
template <auto Body>
asio::awaitable<void> on_fennick2_device_now(std::string id, bool is_left, bool is_enabled) {
  if (auto found = device::find_fennick2_device(id)) {
    Body(*found, is_left, is_enabled, device::fennick2::MonotonicClock::now());
  }
  co_return;
}

}  // namespace

std::vector<Binding> fennick2_command_bindings() {
  using body::DeviceColor;
  using body::GloveSize;
  using device::fennick2::CalibrationPhase;
  using device::fennick2::JoystickCalibrationPhase;
  using device::fennick2::TriggerCalibrationInstruction;
  using body::VRChatConfigurableJoint;
  using body::WristCalibrationPhase;
  using u8 = std::uint8_t;
  return {
      bind_async("fennick2_set_splay_gain", &on_fennick2_device<&body::set_splay_gain, bool, float>),
      bind_async("fennick2_set_glove_size", &on_fennick2_device<&body::set_glove_size, bool, GloveSize>),
      bind_async("fennick2_set_trigger_threshold", &on_fennick2_device<&body::set_trigger_threshold, bool, float>),
      bind_async("fennick2_set_trigger_weight", &on_fennick2_device<&body::set_trigger_weight, bool, float>),
      bind_async("fennick2_set_grip_threshold", &on_fennick2_device<&body::set_grip_threshold, bool, float>),
      bind_async("fennick2_set_grip_weight", &on_fennick2_device<&body::set_grip_weight, bool, float>),
      bind_async("fennick2_set_trackpad_threshold", &on_fennick2_device<&body::set_trackpad_threshold, bool, float>),
      bind_async("fennick2_set_gesture_threshold", &on_fennick2_device<&body::set_gesture_threshold, bool, float>),
      bind_async("fennick2_set_joystick_deadzone", &on_fennick2_device<&body::set_joystick_deadzone, bool, float>),
      bind_async("fennick2_set_vrc_hand_pose_threshold",
                 &on_fennick2_device<&body::set_vrc_hand_pose_threshold, bool, VRChatConfigurableJoint, float>),

      bind_async("fennick2_calibrate", &on_fennick2_device<&body::calibrate, CalibrationPhase, bool, bool>),
      bind_async("fennick2_calibrate_trigger",
                 &on_fennick2_device<&body::calibrate_trigger, bool, TriggerCalibrationInstruction>),
      bind_async("fennick2_calibrate_joystick",
                 &on_fennick2_device<&body::calibrate_joystick, JoystickCalibrationPhase, bool, bool>),
      bind_async("fennick2_wrist_calibrate", &on_fennick2_device<&body::wrist_calibrate>),
      bind_async("fennick2_set_wrist_calibration_state",
                 &on_fennick2_device<&body::set_wrist_calibration_state, WristCalibrationPhase>),
      bind_async("fennick2_set_finger_offset", &on_fennick2_device<&body::set_finger_offset, bool, u8, bool, float>),
      bind_async("fennick2_reset_finger_offsets", &on_fennick2_device<&body::reset_finger_offsets, bool>),
      bind_async("fennick2_switch_quick_calibration", &on_fennick2_device<&body::switch_quick_calibration, bool>),

      bind_async("fennick2_set_name", &on_fennick2_device<&body::set_name, std::string>),
      bind_async("fennick2_set_color", &on_fennick2_device<&body::set_color, DeviceColor>),
      bind_async("fennick2_set_channel", &on_fennick2_device<&body::set_channel, u8>),
      bind_async("fennick2_request_pairing", &on_fennick2_device<&body::request_pairing>),
      bind_async("fennick2_set_sleep_manager_state", &on_fennick2_device<&body::set_sleep_manager_state, bool, u8>),
      bind_async("fennick2_set_quorix_state", &on_fennick2_device_now<&body::set_quorix_state>),
  };
}

}  // namespace tessaron::command
