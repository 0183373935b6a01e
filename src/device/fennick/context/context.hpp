#pragma once
// The state of one first-generation glove device (a dongle with a left and a
// right glove): the per-hand runtime, the copy of the configuration, the live
// state the outputs and the front end see, and the ping bookkeeping. Shared
// behind one mutex by the device task, the ticker, the outputs, the
// device-state session and the commands.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config_entity/v27/fennick_config.hpp"
#include "config_entity/vocabulary.hpp"
#include "device/external/codec/vmc/previous_states.hpp"
#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick/context/finger_model.hpp"
#include "device/fennick/context/hand_state.hpp"
#include "device/fennick/controller/joystick_calibration_phase.hpp"
#include "device/fennick/finger_sensor/calibration_capture.hpp"
#include "device/fennick/finger_sensor/calibration_phase.hpp"
#include "device/fennick/finger_sensor/finger_sensor.hpp"
#include "device/shared/components/haptics/hand_timer.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"
#include "device/shared/components/pose/wrist/wrist_calibration_phase.hpp"
#include "device/shared/components/pose/wrist/wrist_pose_history.hpp"
#include "device/shared/components/vr_tracker_pairing.hpp"
#include "device/shared/components/warning_limiter.hpp"
#include "device/shared/handheld_controller/ping/ping_monitor.hpp"
#include "device/shared/handheld_controller/version/version.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::fennick {

using DongleConfig = config_entity::v27::fennick::DongleConfig;
using SingleGloveConfig = config_entity::v27::fennick::SingleGloveConfig;
using shared::components::MonotonicClock;
using shared::components::MonotonicTime;
using shared::components::VrTrackerPairingState;
using shared::components::pose::wrist::WristCalibrationPhase;
using shared::handheld_controller::version::DongleState;

inline constexpr std::uint32_t kHandTimeoutMs = 3000;

// The configuration the device works with, persisted by the device task.
struct FennickDeviceConfig {
  DongleConfig dongle = config_entity::v27::default_fennick_dongle_config();
  SingleGloveConfig left;
  SingleGloveConfig right;
  bool operator==(const FennickDeviceConfig&) const = default;
};
TESSARON_RECORD(FennickDeviceConfig, dongle, left, right)

// The part of the context the front end sees, copied whole by the device-state session.
struct FennickDeviceState {
  bool has_firmware_update = false;
  bool should_downgrade_firmware = false;
  FennickDeviceConfig config;
  DongleState dongle;
  FennickHandState left;
  FennickHandState right;
  VrTrackerPairingState vr_tracker_pairing = VrTrackerPairingState::Idle;
  bool operator==(const FennickDeviceState&) const = default;
};
TESSARON_RECORD(FennickDeviceState, has_firmware_update, should_downgrade_firmware, config, dongle, left, right,
                vr_tracker_pairing)

// The runtime of one hand that the front end does not see.
struct FennickHandEstimator {
  finger_sensor::FingerSensorFilter filter;
  std::unique_ptr<FennickFingerModel> model;  // none: the hand keeps its poses
  CalibrationPhase phase = CalibrationPhase::Idle;
  finger_sensor::FingerCalibrationRun calibration_run;
  shared::components::haptics::HapticsState haptics;
  std::string hand_id;
  shared::components::pose::wrist::WristPoseHistory wrist_history;
  WristCalibrationPhase wrist_calibration_phase = WristCalibrationPhase::Uncalibrated;
  std::optional<std::uint32_t> vr_device_index;
  shared::components::haptics::HandTimer disconnect_timer;
  std::optional<MonotonicTime> quorix_changed_at;
  bool is_finger_input_enabled = true;
  bool is_trigger_suppressed = false;
  bool was_finger_bend_switch_pressed = false;
  bool was_vrc_gesture_switch_pressed = false;
  bool was_wrist_calibrate_pressed = false;
  JoystickCalibrationPhase joystick_phase = JoystickCalibrationPhase::Idle;
  std::optional<config_entity::v27::fennick::JoystickConfig> joystick_draft;  // until the front point completes it
};

FennickHandEstimator new_fennick_hand_estimator(std::string hand_id, MonotonicTime now = MonotonicClock::now());

struct FennickContext {
  FennickHandEstimator left_runtime;
  FennickHandEstimator right_runtime;
  external::vr::VrRequestQueue vr_requests;
  FennickDeviceState state;
  shared::handheld_controller::ping::PingMonitor ping_monitor;
  external::vmc::VmcPreviousStates vmc_last_controller_states;  // written back by the VMC output each tick
  bool is_controller_enabled = true;
  // A dongle of another family, or a firmware that speaks a newer protocol, sends its
  // packets on every cycle: each kind is warned about at most once a second.
  shared::components::PerKindWarningLimiter<std::uint8_t> unsupported_events{std::chrono::seconds(1)};

  FennickHandState& hand(bool is_left) { return is_left ? state.left : state.right; }
  FennickHandEstimator& runtime(bool is_left) { return is_left ? left_runtime : right_runtime; }
  SingleGloveConfig& glove(bool is_left) { return is_left ? state.config.left : state.config.right; }
};

using SharedFennickContext = std::shared_ptr<prelude::MutexLocked<FennickContext>>;

// "<id>_LEFT" / "<id>_RIGHT".
std::string fennick_hand_id(const std::string& device_id, bool is_left);

// Both hands' wrist calibration phase.
void set_fennick_wrist_calibration_phase(FennickContext& context, WristCalibrationPhase phase);

// Each hand's newest wrist sample becomes the reference its later samples are measured
// from (left, then right; an empty history stays empty); both hands are then Calibrated.
void calibrate_fennick_wrists(FennickContext& context);

// A complete copy of the part the front end sees; the caller holds the context's lock.
inline FennickDeviceState clone_fennick_state(const FennickContext& context) { return context.state; }

// Two hands named after the device, configuration at its defaults; no finger model yet.
FennickContext new_fennick_context(const std::string& device_id, MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::fennick
