#include "device/fennick/command/calibration.hpp"

#include <utility>

#include "device/fennick/command/persist.hpp"

namespace tessaron::device::fennick::command {
namespace {

using shared::handheld_controller::version::ConnectionStatus;

// Sets the runtime's phase field on each selected hand that is connected, left first.
template <auto Phase, class Value>
void set_on_selected_connected_hands(FennickDeviceParts& device, Value phase, bool is_left_enabled,
                                     bool is_right_enabled) {
  change_context(device, [&](FennickContext& context) {
    for (const auto& [is_left, is_selected] : {std::pair{true, is_left_enabled}, {false, is_right_enabled}}) {
      if (is_selected && context.hand(is_left).device.connection == ConnectionStatus::Connected) {
        context.runtime(is_left).*Phase = phase;
      }
    }
  });
}

}  // namespace

void calibrate(FennickDeviceParts& device, CalibrationPhase phase, bool is_left_enabled, bool is_right_enabled) {
  set_on_selected_connected_hands<&FennickHandEstimator::phase>(device, phase, is_left_enabled, is_right_enabled);
}

void calibrate_joystick(FennickDeviceParts& device, JoystickCalibrationPhase phase, bool is_left_enabled,
                        bool is_right_enabled) {
  set_on_selected_connected_hands<&FennickHandEstimator::joystick_phase>(device, phase, is_left_enabled,
                                                                         is_right_enabled);
}

void set_wrist_calibration_state(FennickDeviceParts& device, WristCalibrationPhase phase) {
  change_context(device, [&](FennickContext& context) { set_fennick_wrist_calibration_phase(context, phase); });
}

void wrist_calibrate(FennickDeviceParts& device) {
  change_context(device, calibrate_fennick_wrists);
}

}  // namespace tessaron::device::fennick::command
