#pragma once
// The state of one second-generation glove device (a dongle with a left and a
// right glove): its copy of the configuration, the live state the front end
// sees and the per-hand runtime records. Shared behind one mutex by the device
// task, the ticker, the outputs, the device-state session and the commands.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config_entity/v27/fennick2_bindings.hpp"
#include "config_entity/v27/fennick2_config.hpp"
#include "config_entity/vocabulary.hpp"
#include "device/external/codec/vmc/previous_states.hpp"
#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick2/context/hand_pose_estimator.hpp"
#include "device/fennick2/context/hand_state.hpp"
#include "device/fennick2/controller/controller_state.hpp"
#include "device/fennick2/calibration_phases.hpp"
#include "device/fennick2/finger_sensor/finger_sensor.hpp"
#include "device/shared/components/controller/input/binding_evaluation.hpp"
#include "device/shared/components/haptics/hand_timer.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"
#include "device/shared/components/pose/wrist/wrist_pose_history.hpp"
#include "device/shared/components/vr_tracker_pairing.hpp"
#include "device/shared/handheld_controller/dongle_reports.hpp"
#include "device/shared/handheld_controller/ping/ping_monitor.hpp"
#include "device/shared/handheld_controller/version/version.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::fennick2 {

using config_entity::v27::ControllerBindingSetId;
using config_entity::v27::SharedConfig;
using DongleConfig = config_entity::v27::fennick2::DongleConfig;
using SingleGloveConfig = config_entity::v27::fennick2::SingleGloveConfig;
using shared::components::MonotonicClock;
using shared::components::MonotonicTime;
using shared::components::VrTrackerPairingState;

inline constexpr std::uint32_t kHandTimeoutMs = 3000;

struct Fennick2DeviceConfig {
  SharedConfig shared;
  DongleConfig dongle;
  SingleGloveConfig left;
  SingleGloveConfig right;
  bool operator==(const Fennick2DeviceConfig&) const = default;
};
TESSARON_RECORD(Fennick2DeviceConfig, shared, dongle, left, right)

// The part of the context the front end sees.
struct Fennick2DeviceState {
  bool has_firmware_update = false;
  bool should_downgrade_firmware = false;
  Fennick2DeviceConfig config;
  shared::handheld_controller::version::DongleState dongle;
  Fennick2HandState left;
  Fennick2HandState right;
  bool is_gesture_fixed = false;
  std::optional<ControllerBindingSetId> binding_set_id;
  VrTrackerPairingState vr_tracker_pairing = VrTrackerPairingState::Idle;
  bool operator==(const Fennick2DeviceState&) const = default;
};
TESSARON_RECORD(Fennick2DeviceState, has_firmware_update, should_downgrade_firmware, config, dongle, left, right,
                is_gesture_fixed, binding_set_id, vr_tracker_pairing)

// The runtime record of one hand that the front end does not see.
struct Fennick2HandRuntime {
  bool is_left = false;
  std::string glove_id;
  finger_sensor::FingerSensorFilter filter;
  CalibrationPhase calibration_phase = CalibrationPhase::Idle;
  shared::components::haptics::HapticsState haptics;
  std::unique_ptr<HandPoseEstimator> estimator;  // none: the hand keeps its rest pose
  shared::components::pose::wrist::WristPoseHistory wrist_pose_history;
  std::optional<std::uint32_t> vr_device_index;
  shared::components::haptics::HandTimer disconnect_timer;
  controller::HandControllerRuntime controller;
};

Fennick2HandRuntime new_fennick2_hand_runtime(std::string glove_id, bool is_left,
                                              MonotonicTime now = MonotonicClock::now());

struct Fennick2Context {
  Fennick2DeviceState state;
  Fennick2HandRuntime left;
  Fennick2HandRuntime right;
  shared::handheld_controller::ping::PingMonitor ping_monitor;
  std::optional<MonotonicTime> last_vr_message;
  bool is_vr_link_active = false;
  bool is_haptics_suspended = false;
  // A command changed the copy of the shared section and its write is still to come:
  // until then no reload replaces the copy, or the change would be lost.
  bool has_unsaved_shared_change = false;
  shared::components::controller::input::MissingBindingSetWarning missing_binding_set;
  external::vmc::VmcPreviousStates vmc_previous;  // written back by the VMC output each tick
  external::vr::VrRequestQueue vr_requests;  // sent by the VR sender while this is the main device
  // Entries it cannot process, each kind warned about at most once a second.
  shared::handheld_controller::UnsupportedEventLimiter unsupported_events{std::chrono::seconds(1)};

  Fennick2HandState& hand(bool is_left) { return is_left ? state.left : state.right; }
  Fennick2HandRuntime& runtime(bool is_left) { return is_left ? left : right; }
  SingleGloveConfig& glove(bool is_left) { return is_left ? state.config.left : state.config.right; }
};

using SharedFennick2Context = std::shared_ptr<prelude::MutexLocked<Fennick2Context>>;

// "<id>_LEFT" / "<id>_RIGHT".
std::string fennick2_glove_id(const std::string& device_id, bool is_left);

// A complete copy of the part the front end sees; the caller holds the context's lock.
inline Fennick2DeviceState clone_fennick2_state(const Fennick2Context& context) { return context.state; }

// Two default hands named after the device, configuration at its defaults.
Fennick2Context new_fennick2_context(const std::string& device_id, MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::fennick2
