#pragma once
// The bodies of the sheet sensor's ten commands. The settings change the
// context's copy and queue a persist, which the device task writes into the
// configuration store on its next cycle; values are stored as given. Dongle
// requests are only queued on the link: the device task's next flush sends them.
#include <cstdint>
#include <string>

#include "config_entity/v27/common.hpp"
#include "device/external/codec/vrchat/configurable_joint.hpp"
#include "device/verlane/device_task.hpp"

namespace tessaron::device::verlane::command {

using config_entity::v27::DeviceColor;
using external::vrchat::VRChatConfigurableJoint;

void request_pairing(VerlaneDeviceParts& device);
void set_name(VerlaneDeviceParts& device, const std::string& name);
// Both sheets' LEDs get the colour's RGB, left first, then the colour is stored.
void set_color(VerlaneDeviceParts& device, DeviceColor color);
void set_channel(VerlaneDeviceParts& device, std::uint8_t channel);
void set_sleep_manager_state(VerlaneDeviceParts& device, bool is_left, std::uint8_t sleep_dur);
// Only a Connected hand takes the phase; its next reading is captured (Bend persists itself).
void calibrate(VerlaneDeviceParts& device, CalibrationPhase phase, bool is_left_enabled, bool is_right_enabled);
void switch_thumb_sensor_trackpad(VerlaneDeviceParts& device, bool is_left, bool is_enabled);
void set_trackpad_press_threshold(VerlaneDeviceParts& device, bool is_left, float threshold);
void set_gesture_threshold(VerlaneDeviceParts& device, bool is_left, float threshold);
void set_vrc_hand_pose_threshold(VerlaneDeviceParts& device, bool is_left, VRChatConfigurableJoint joint,
                                 float threshold);

}  // namespace tessaron::device::verlane::command
