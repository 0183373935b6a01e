#pragma once
// The live state of one first-generation hand as the outputs and the front end see it.
#include <optional>
#include <string>

#include "config_entity/vocabulary.hpp"
#include "device/fennick/controller/controller_state.hpp"
#include "device/shared/components/finger_sensor/two_pose_calibration.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"
#include "device/shared/handheld_controller/version/version.hpp"

namespace tessaron::device::fennick {

using shared::components::finger_sensor::FingerCalibrationOutcome;
using shared::components::pose::HandSkeleton;
using shared::components::pose::rest_hand_skeleton;
using shared::handheld_controller::version::HandLinkState;

struct FennickHandState {
  HandLinkState device;
  bool is_haptics_stable = true;
  HandSkeleton pose;
  HandSkeleton pose_vrm;
  controller::FennickControllerState controller_state;
  bool is_quorix_enabled = false;  // the add-on controller module is switched off
  std::optional<std::string> paired_vr_tracker;
  FingerCalibrationOutcome finger_calibration;
  bool operator==(const FennickHandState&) const = default;
};
TESSARON_RECORD(FennickHandState, device, is_haptics_stable, pose, pose_vrm, controller_state, is_quorix_enabled,
                paired_vr_tracker, finger_calibration)

// The rest pose, an idle controller and a link state with an empty id.
FennickHandState default_fennick_hand_state();

// The default state carrying the hand's id.
FennickHandState reset_fennick_hand_state(const std::string& hand_id);

}  // namespace tessaron::device::fennick
