#include "device/fennick/finger_sensor/finger_estimation.hpp"

#include <algorithm>
#include <cmath>

namespace tessaron::device::fennick {
namespace {

// The thumb sensors, which grow as the thumb straightens.
constexpr std::size_t kFirstThumbChannel = 8;
// The blend of input and output. The input's weight is the single-precision number one
// step below 0.2f, not 0.2f itself; it is kept to the bit so that the finger values are
// the same as the glove has always given.
constexpr float kInputWeight = 0.19999999f;
constexpr float kOutputWeight = 0.8f;

float normalise(float value, float lo, float hi) {
  const float span = hi - lo;
  if (span == 0.0f) return 0.0f;
  const float n = (value - lo) / span;
  if (!std::isfinite(n)) return 0.0f;
  return std::clamp(n, 0.0f, 1.0f);
}

}  // namespace

FingerModelValues fennick_finger_model_input(const FingerSensorFrame& frame, const CalibrationResult& calibration) {
  const auto& straight = calibration.pose_straight;
  const auto& bend = calibration.pose_bend;
  FingerSensorFrame n{};
  for (std::size_t c = 0; c < finger_sensor::kChannelCount; ++c) {
    n[c] = c < kFirstThumbChannel ? normalise(frame[c], straight[c], bend[c]) : normalise(frame[c], bend[c], straight[c]);
  }
  n[0] = std::pow(n[0], 0.5f * n[1] + 0.5f);
  FingerModelValues input{};
  for (std::size_t j = 0; j < kModelValueCount; ++j) input[j] = n[kFennickFingerInputTable[j]];
  return input;
}

FingerValues fennick_finger_values(const FingerModelValues& input, const FingerModelValues& output) {
  FingerModelValues r{};
  for (std::size_t j = 0; j < kModelValueCount; ++j) r[j] = kInputWeight * input[j] + kOutputWeight * output[j];
  // The model's thumb values come last; the solver takes the thumb first, from two of them.
  FingerValues values{0.2f * r[12], std::min(1.2f * r[12], 1.0f), std::min(1.5f * r[13], 1.0f)};
  std::copy(r.begin(), r.begin() + 12, values.begin() + 3);
  return values;
}

bool estimate_fennick_fingers(FennickTfliteModel& model, const FingerSensorFrame& newest,
                              const CalibrationResult& calibration, FingerValues& values) {
  const auto input = fennick_finger_model_input(newest, calibration);
  const auto output = model.run(input);
  if (output) values = fennick_finger_values(input, *output);
  return output.has_value();
}

std::optional<FingerValues> FennickTfliteFingerModel::estimate(const FingerSensorFrame& frame,
                                                               const CalibrationResult& calibration) {
  FingerValues values{};
  if (!estimate_fennick_fingers(model_, frame, calibration, values)) return std::nullopt;
  return values;
}

std::unique_ptr<FennickFingerModel> make_fennick_tflite_finger_model(const std::string& hand_id, bool) {
  return std::make_unique<FennickTfliteFingerModel>(create_fennick_tflite_model(hand_id));
}

}  // namespace tessaron::device::fennick
