#include "device/fennick2/hand_estimation_model/zephra/inference.hpp"

#include <algorithm>
#include <cmath>

namespace tessaron::device::fennick2::hand_estimation_model::zephra {

SensorFrame normalise_frame(const SensorFrame& frame, const CalibrationResult& calibration) {
  SensorFrame n{};
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    float value = (frame[i] - calibration.pose_min[i]) / (calibration.pose_max[i] - calibration.pose_min[i]);
    n[i] = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  }
  return n;
}

std::array<float, kInputSize> model_input(const SensorFrame& normalised, const SensorFrame& previous_input) {
  std::array<float, kInputSize> input{};
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    input[i] = normalised[i];
    input[kChannelCount + i] = normalised[i] - previous_input[i];
  }
  return input;
}

prelude::Result<ZephraInference> run_zephra_inference(ZephraSession& session, const SensorFrame& frame,
                                                      const CalibrationResult& calibration,
                                                      const SensorFrame& previous_input, const ZephraHidden& hidden) {
  ZephraInference result;
  result.normalised = normalise_frame(frame, calibration);
  auto input = model_input(result.normalised, previous_input);
  if (auto done = session.run(input, hidden, result.output, result.hn); !done.ok()) return done.error();
  return result;
}

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
