#pragma once
// VMC-protocol messages of the main glove: the time, the finger and hand bones of both
// hands, controller events for inputs that changed since the previous tick, and the
// avatar and calibration status.
#include <array>
#include <chrono>
#include <string_view>
#include <vector>

#include "config_entity/v27/app_config.hpp"
#include "device/external/codec/vmc/previous_states.hpp"
#include "device/shared/components/controller/general_controller_state.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"
#include "device/shared/components/pose/wrist/wrist_calibration_phase.hpp"
#include "ipc/osc/packet.hpp"

namespace tessaron::device::external::vmc {

using config_entity::v27::VrmState;
using ipc::osc::OscMessage;
using ipc::osc::OutgoingOscPacket;
using shared::components::controller::GeneralControllerState;
using shared::components::pose::FingerSkeleton;
using shared::components::pose::HandSkeleton;
using shared::components::pose::Quaternion;
using shared::components::pose::wrist::WristCalibrationPhase;

enum class Side : bool { Left, Right };

struct VmcHands {
  const HandSkeleton& left_skeleton;
  const HandSkeleton& right_skeleton;
  const Quaternion& left_wrist;  // the wrist samples' current rotations
  const Quaternion& right_wrist;
  const GeneralControllerState& left_state;
  const GeneralControllerState& right_state;
};

// Whole milliseconds since the program started, as seconds in single precision.
float vmc_time_seconds(std::chrono::steady_clock::duration since_start);

// The time since the program started, from the monotonic clock.
std::chrono::steady_clock::duration time_since_program_start();

// Time, 32 bone messages, controller events, "/VMC/Ext/OK"; then the current states
// become the previous ones.
OutgoingOscPacket build_vmc_messages(VmcPreviousStates& previous, const VmcHands& hands, const VrmState& vrm,
                                     WristCalibrationPhase right_calibration,
                                     std::chrono::steady_clock::duration since_start = time_since_program_start());

// 16 "/VMC/Ext/Bone/Pos" messages of one hand, the hand itself last.
std::vector<OscMessage> build_vmc_bone_messages(const HandSkeleton& skeleton, const Quaternion& wrist,
                                                const VrmState& vrm, Side side);

// The bone's position from the VRM state, mirrored for the side; (0, 0, 0) for a name
// that is not a VRM bone or whose triple the list lacks.
std::array<float, 3> lookup_vrm_bone_position(const VrmState& vrm, std::string_view bone, Side side);

// 0 to 17 "/VMC/Ext/Con" messages for the inputs that differ from the previous state.
std::vector<OscMessage> build_vmc_controller_messages(const GeneralControllerState& previous,
                                                      const GeneralControllerState& current, Side side);

}  // namespace tessaron::device::external::vmc
