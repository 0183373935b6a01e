#pragma once
// One step of a hand-pose model: the frame normalised by the hand's calibration, its
// change since the previous step, and the recurrent state carried to the next step.
#include <array>

#include "config_entity/v27/fennick2_config.hpp"
#include "device/fennick2/finger_sensor/finger_sensor.hpp"
#include "device/fennick2/hand_estimation_model/zephra/session.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {

using finger_sensor::kChannelCount;
using SensorFrame = finger_sensor::FingerSensorFrame;
using CalibrationResult = config_entity::v27::fennick2::CalibrationResult;

struct ZephraInference {
  std::array<float, kOutputSize> output{};
  ZephraHidden hn{};
  SensorFrame normalised{};
};

// (v - pose_min) / (pose_max - pose_min) per channel; NaN gives 0, the rest is clamped to [0, 1].
SensorFrame normalise_frame(const SensorFrame& frame, const CalibrationResult& calibration);

// The 32 model inputs: the normalised channels, then each one's change since previous_input.
std::array<float, kInputSize> model_input(const SensorFrame& normalised, const SensorFrame& previous_input);

prelude::Result<ZephraInference> run_zephra_inference(ZephraSession& session, const SensorFrame& frame,
                                                      const CalibrationResult& calibration,
                                                      const SensorFrame& previous_input, const ZephraHidden& hidden);

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
