/*
 * Ties the command names to the device bodies through one shared adapter, on_family_device,
 * instantiated once per command. The adapter is given the device type, the body to run and the
 * types of the arguments, so a new command needs only a body, an entry here and a row in the
 * header's table.
 */
#include "command/verlane_commands.hpp"

#include <cstdint>
#include <string>

#include "command/core/binding.hpp"
#include "command/family_device_call.hpp"
#include "device/verlane/command/commands.hpp"

namespace tessaron::command {
namespace {

namespace body = device::verlane::command;

using Verlane = device::VerlaneDevice;

}  // namespace

// The types after the body are the command's arguments in order, without the id that leads each
// row's argument list.
std::vector<Binding> verlane_command_bindings() {
  using body::DeviceColor;
  using body::VRChatConfigurableJoint;
  using device::verlane::CalibrationPhase;
  using u8 = std::uint8_t;
  // Names and argument order must agree with the header's rows: verlane_set_sleep_manager_state
  // has bool, u8 here for is_left: bool, sleep_dur: u8 there.
  return {
      bind_async("verlane_request_pairing", &on_family_device<Verlane, &body::request_pairing>),
      bind_async("verlane_set_name", &on_family_device<Verlane, &body::set_name, SettingText>),
      bind_async("verlane_set_color", &on_family_device<Verlane, &body::set_color, DeviceColor>),
      bind_async("verlane_set_channel", &on_family_device<Verlane, &body::set_channel, u8>),
      bind_async("verlane_set_sleep_manager_state", &on_family_device<Verlane, &body::set_sleep_manager_state, bool, u8>),
      bind_async("verlane_calibrate", &on_family_device<Verlane, &body::calibrate, CalibrationPhase, bool, bool>),
      bind_async("verlane_switch_thumb_sensor_trackpad",
                 &on_family_device<Verlane, &body::switch_thumb_sensor_trackpad, bool, bool>),
      bind_async("verlane_set_trackpad_press_threshold",
                 &on_family_device<Verlane, &body::set_trackpad_press_threshold, bool, float>),
      bind_async("verlane_set_gesture_threshold", &on_family_device<Verlane, &body::set_gesture_threshold, bool, float>),
      bind_async("verlane_set_vrc_hand_pose_threshold",
                 &on_family_device<Verlane, &body::set_vrc_hand_pose_threshold, bool, VRChatConfigurableJoint, float>),
  };
}

}  // namespace tessaron::command
