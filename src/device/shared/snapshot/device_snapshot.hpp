#pragma once
// What the outputs and the VR link read of one device on one tick, whatever its family:
// the family copies it under one lock of its context, and the packets are built from
// the copy after the lock is released.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config_entity/v27/common.hpp"
#include "device/shared/components/controller/general_controller_state.hpp"
#include "device/shared/components/pose/gesture.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"
#include "device/shared/components/pose/wrist/wrist_calibration_phase.hpp"
#include "device/shared/handheld_controller/version/version.hpp"
#include "device/shared/snapshot/device_kind.hpp"
#include "device/shared/snapshot/previous_controller_states.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device::shared::snapshot {

using components::controller::GeneralControllerState;
using components::pose::Gesture;
using components::pose::HandSkeleton;
using components::pose::Quaternion;
using components::pose::wrist::WristCalibrationPhase;
using config_entity::v27::DeviceColor;
using config_entity::v27::VRChatConfig;
using handheld_controller::version::HandLinkState;

struct HandSnapshot {
  HandSkeleton pose;
  // The skeleton VMC gets where the family prepares one for VRM avatars; none: `pose`.
  std::optional<HandSkeleton> vmc_pose{};
  GeneralControllerState general;
  Gesture gesture = Gesture::Neutral;
  // The newest relative wrist rotation at the snapshot's time (the identity while none
  // arrived); none for a family without wrist orientation.
  std::optional<Quaternion> wrist;
  HandLinkState link;
  VRChatConfig vrchat;
  float vrchat_weight_threshold = 0.0f;
  // The hand as the VR driver knows it: the serial it is announced with, its kind there
  // and the device index the driver gave it.
  std::string serial;
  vr_msg::VrDeviceKind vr_kind = vr_msg::FennickLeft;
  std::optional<std::uint32_t> vr_device_index;
  // A sheet hand's thumb sensor used as the trackpad and pressed; none for a glove hand.
  // A sheet hand's VR update carries its pose and this flag instead of a controller.
  std::optional<bool> sheet_trackpad_pressed{};
};

struct DeviceSnapshot {
  DeviceKind kind = DeviceKind::Fennick;
  std::string device_id;
  std::string name;  // the dongle's
  std::string_view fallback_name;  // the family's default dongle name
  DeviceColor color = DeviceColor::Magenta;
  std::optional<float> dongle_ping;
  HandSnapshot left;
  HandSnapshot right;
  WristCalibrationPhase right_wrist_calibration = WristCalibrationPhase::Uncalibrated;
  // What the VMC output compared with on the previous tick, taken only when asked for:
  // the device then keeps this tick's states for the next one.
  std::optional<PreviousControllerStates> vmc_previous{};
  // The queued VR requests, taken (the queue left empty) only when asked for.
  std::vector<vr_msg::AppMessageKind> vr_requests{};
};

// The parts of a snapshot that change the device when taken.
struct SnapshotTake {
  bool vmc_previous = false;
  bool vr_requests = false;
};

// Taking the VMC states: the snapshot gets the previous ones, the device keeps this
// tick's for the next.
inline void take_vmc_previous(DeviceSnapshot& snapshot, PreviousControllerStates& kept) {
  snapshot.vmc_previous = std::exchange(kept, {snapshot.left.general, snapshot.right.general});
}

}  // namespace tessaron::device::shared::snapshot
