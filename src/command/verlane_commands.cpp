#include "command/verlane_commands.hpp"

#include <cstdint>
#include <string>

#include "device/device_manager.hpp"
#include "device/verlane/command/commands.hpp"

namespace tessaron::command {
namespace {

namespace body = device::verlane::command;

// Runs the body on the sheet-sensor device with that id. An id of no device, or of a
// device of another family, is no error: nothing changes and the command answers null.
template <auto Body, class... A>
asio::awaitable<void> on_verlane_device(std::string id, A... args) {
  if (auto found = device::find_family_device<device::VerlaneDevice>(id)) Body(*found, args...);
  co_return;
}

}  // namespace

std::vector<Binding> verlane_command_bindings() {
  using body::DeviceColor;
  using body::VRChatConfigurableJoint;
  using device::verlane::CalibrationPhase;
  using u8 = std::uint8_t;
  return {
      bind_async("verlane_request_pairing", &on_verlane_device<&body::request_pairing>),
      bind_async("verlane_set_name", &on_verlane_device<&body::set_name, std::string>),
      bind_async("verlane_set_color", &on_verlane_device<&body::set_color, DeviceColor>),
      bind_async("verlane_set_channel", &on_verlane_device<&body::set_channel, u8>),
      bind_async("verlane_set_sleep_manager_state", &on_verlane_device<&body::set_sleep_manager_state, bool, u8>),
      bind_async("verlane_calibrate", &on_verlane_device<&body::calibrate, CalibrationPhase, bool, bool>),
      bind_async("verlane_switch_thumb_sensor_trackpad",
                 &on_verlane_device<&body::switch_thumb_sensor_trackpad, bool, bool>),
      bind_async("verlane_set_trackpad_press_threshold",
                 &on_verlane_device<&body::set_trackpad_press_threshold, bool, float>),
      bind_async("verlane_set_gesture_threshold", &on_verlane_device<&body::set_gesture_threshold, bool, float>),
      bind_async("verlane_set_vrc_hand_pose_threshold",
                 &on_verlane_device<&body::set_vrc_hand_pose_threshold, bool, VRChatConfigurableJoint, float>),
  };
}

}  // namespace tessaron::command
