#pragma once
// The live state of one sheet hand as the outputs and the front end see it, and
// the runtime of that hand that they do not see.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "config_entity/v27/verlane_config.hpp"
#include "config_entity/vocabulary.hpp"
#include "device/shared/components/controller/general_controller_state.hpp"
#include "device/shared/components/finger_sensor/two_pose_calibration.hpp"
#include "device/shared/components/haptics/hand_timer.hpp"
#include "device/shared/components/pose/gesture.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"
#include "device/shared/handheld_controller/version/version.hpp"
#include "device/verlane/calibration_phase.hpp"

namespace tessaron::device::verlane {

using shared::components::MonotonicClock;
using shared::components::MonotonicTime;
using shared::components::controller::GeneralControllerState;
using shared::components::finger_sensor::FingerCalibrationOutcome;
using shared::components::pose::Gesture;
using shared::components::pose::HandSkeleton;
using shared::handheld_controller::version::HandLinkState;

inline constexpr std::uint32_t kHandTimeoutMs = 3000;
inline constexpr std::size_t kSheetChannels = 10;

// One raw reading of a sheet: ten channels, five pairs.
using SheetReading = std::array<float, kSheetChannels>;

struct VerlaneHandState {
  HandLinkState device;
  // The VR controller held in this hand, as the VR driver last reported it.
  GeneralControllerState controller_state;
  Gesture gesture = Gesture::Neutral;
  HandSkeleton pose;
  FingerCalibrationOutcome finger_calibration;
  bool operator==(const VerlaneHandState&) const = default;
};
TESSARON_RECORD(VerlaneHandState, device, controller_state, gesture, pose, finger_calibration)

struct VerlaneHandRuntime {
  std::string hand_id;  // the configuration key and the serial the VR driver knows the hand by
  std::deque<SheetReading> samples;  // the newest reading only
  CalibrationPhase phase = CalibrationPhase::Idle;
  // The straight pose first; the bent one completes the calibration.
  shared::components::finger_sensor::TwoPoseCalibration<config_entity::v27::verlane::CalibrationResult> calibration_run;
  shared::components::haptics::HandTimer disconnect_timer;
  bool is_thumb_trackpad_pressed = false;
  std::optional<std::uint32_t> vr_device_index;
};

// The link state's defaults under the hand's id, an idle controller, Neutral and the rest pose.
VerlaneHandState default_verlane_hand_state(const std::string& hand_id);

VerlaneHandRuntime create_verlane_hand_runtime(std::string hand_id, MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::verlane
