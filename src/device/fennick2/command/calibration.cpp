#include "device/fennick2/command/calibration.hpp"

#include <array>

#include "device/fennick2/command/persist.hpp"

namespace tessaron::device::fennick2::command {
namespace {

using config_entity::v27::FingerSensorOffset;
using config_entity::v27::FingerSensorOffsets;
using shared::handheld_controller::version::ConnectionStatus;

bool is_connected(Fennick2Context& context, bool is_left) {
  return context.hand(is_left).device.connection == ConnectionStatus::Connected;
}

// Runs the step for each enabled hand that is connected, left first.
template <class Step>
void on_enabled_connected_hands(Fennick2DeviceParts& device, bool is_left_enabled, bool is_right_enabled,
                                Step&& step) {
  change_context(device, [&](Fennick2Context& context) {
    for (const auto& [is_left, is_enabled] : {std::pair{true, is_left_enabled}, {false, is_right_enabled}}) {
      if (is_enabled && is_connected(context, is_left)) step(context.runtime(is_left));
    }
  });
}

constexpr std::array<FingerSensorOffset FingerSensorOffsets::*, 5> kFingerOffsets = {
    &FingerSensorOffsets::thumb, &FingerSensorOffsets::index, &FingerSensorOffsets::middle,
    &FingerSensorOffsets::ring, &FingerSensorOffsets::little};
constexpr std::uint8_t kThumbCmcOffset = 5;

}  // namespace

void calibrate(Fennick2DeviceParts& device, CalibrationPhase phase, bool is_left_enabled, bool is_right_enabled) {
  on_enabled_connected_hands(device, is_left_enabled, is_right_enabled,
                             [&](Fennick2HandRuntime& hand) { hand.calibration_phase = phase; });
}

void calibrate_trigger(Fennick2DeviceParts& device, bool is_left, TriggerCalibrationInstruction instruction) {
  on_enabled_connected_hands(device, is_left, !is_left, [&](Fennick2HandRuntime& hand) {
    hand.controller.trigger_calibration_instruction = instruction;
  });
}

void calibrate_joystick(Fennick2DeviceParts& device, JoystickCalibrationPhase phase, bool is_left_enabled,
                        bool is_right_enabled) {
  on_enabled_connected_hands(device, is_left_enabled, is_right_enabled, [&](Fennick2HandRuntime& hand) {
    hand.controller.joystick_calibration_phase = phase;
  });
}

void wrist_calibrate(Fennick2DeviceParts& device) {
  change_context(device, [](Fennick2Context& context) {
    for (bool is_left : {true, false}) {
      shared::components::pose::wrist::wrist_pose_history_rebase(context.runtime(is_left).wrist_pose_history);
    }
    for (bool is_left : {true, false}) {
      context.runtime(is_left).controller.wrist_calibration_phase = WristCalibrationPhase::Calibrated;
    }
  });
}

void set_wrist_calibration_state(Fennick2DeviceParts& device, WristCalibrationPhase phase) {
  change_context(device, [&](Fennick2Context& context) {
    for (bool is_left : {true, false}) context.runtime(is_left).controller.wrist_calibration_phase = phase;
  });
}

void set_finger_offset(Fennick2DeviceParts& device, bool is_left, std::uint8_t finger, bool is_bend, float offset) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) {
    FingerSensorOffsets& offsets = glove.hand.finger_sensor_offsets;
    if (finger < kFingerOffsets.size()) {
      FingerSensorOffset& record = offsets.*kFingerOffsets[finger];
      (is_bend ? record.bend : record.neko) = offset;
    } else if (finger == kThumbCmcOffset) {
      offsets.thumb_cmc = offset;
    }
  });
}

void reset_finger_offsets(Fennick2DeviceParts& device, bool is_left) {
  change_glove(device, is_left, [](SingleGloveConfig& glove) { glove.hand.finger_sensor_offsets = {}; });
}

void switch_quick_calibration(Fennick2DeviceParts& device, bool is_enabled) {
  change_shared(device, [&](Fennick2Context& context) { context.state.config.shared.quick_calibration = is_enabled; });
}

}  // namespace tessaron::device::fennick2::command
