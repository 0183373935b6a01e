/*
 * Holds one hand's pose, sensor, link and controller data in a single comparable value. The
 * controller input step reads the pose and is_quorix_enabled from it and writes controller_state
 * back.
 */
#pragma once
// The live state of one second-generation hand as the front end sees it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config_entity/vocabulary.hpp"
#include "device/fennick2/controller/controller_state.hpp"
#include "device/fennick2/finger_sensor/finger_sensor.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"
#include "device/shared/handheld_controller/version/version.hpp"

namespace tessaron::device::fennick2 {

using shared::components::pose::HandSkeleton;
using shared::components::pose::rest_hand_skeleton;
using shared::handheld_controller::version::HandLinkState;

inline constexpr std::size_t kCandidatePoseCount = 3;

struct CandidatePose {
  std::uint32_t model_idx = 0;
  HandSkeleton pose;
  bool operator==(const CandidatePose&) const = default;
};
TESSARON_RECORD(CandidatePose, model_idx, pose)

using CandidatePoses = std::array<CandidatePose, kCandidatePoseCount>;

// Constructing this directly leaves both poses at HandSkeleton's own defaults;
// default_fennick2_hand_state() is what puts them in the rest pose.
struct Fennick2HandState {
  HandLinkState device;
  bool is_haptics_stable = true;
  HandSkeleton pose;
  HandSkeleton pose_vrm;
  // Either absent or exactly kCandidatePoseCount entries: the fixed array cannot express a shorter
  // list.
  std::optional<CandidatePoses> candidate_poses;
  finger_sensor::FingerSensorValues finger_sensors;
  controller::Fennick2ControllerState controller_state;
  bool is_quorix_enabled = false;
  std::optional<std::string> paired_vr_tracker;
  bool operator==(const Fennick2HandState&) const = default;
};
// The defaulted comparison picks up a new field by itself, but this list names fields by hand and
// has to be extended with it.
TESSARON_RECORD(Fennick2HandState, device, is_haptics_stable, pose, pose_vrm, candidate_poses, finger_sensors,
                controller_state, is_quorix_enabled, paired_vr_tracker)

Fennick2HandState default_fennick2_hand_state();

// The default state carrying the glove's id.
Fennick2HandState reset_fennick2_hand_state(const std::string& glove_id);

}  // namespace tessaron::device::fennick2
