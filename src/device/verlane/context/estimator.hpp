#pragma once
// The finger estimate of one sheet hand: its newest raw reading placed on the
// calibrated range of each channel and bent through the sheet's curve, the
// thumb taken from the VR controller's buttons when one is touched, index and
// middle mixed with its trigger and grip. Pure, single precision, no allocation.
#include <deque>
#include <optional>

#include "config_entity/v27/verlane_config.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"
#include "device/verlane/context/hand_state.hpp"

namespace tessaron::device::verlane {

using CalibrationResult = config_entity::v27::verlane::CalibrationResult;
using shared::components::pose::FingerFlexValues;

struct VerlaneFingerEstimate {
  FingerFlexValues joints{};  // thumb, index, middle, ring, little; three each, as the skeleton solver takes them
  float thumb_sensor = 0.0f;  // the thumb channel's own value, clamped
  bool operator==(const VerlaneFingerEstimate&) const = default;
};

// The curve every channel goes through: 0 at the straight reading (m = -3),
// pi/3 at the bent one (m = 3).
float sheet_sigmoid(float m);

// Where the reading lies on the channel's calibrated range, spread onto [-3, 3];
// 0 when the two calibration values (almost) coincide.
float sheet_channel_position(float reading, float straight, float bend);

// None without a reading; otherwise the estimate of the newest one.
std::optional<VerlaneFingerEstimate> estimate_verlane_finger_values(const std::deque<SheetReading>& samples,
                                                                    const GeneralControllerState& controller,
                                                                    const CalibrationResult& calibration,
                                                                    bool is_vr_input_recent);

}  // namespace tessaron::device::verlane
