#pragma once
// The finger estimation of one hand of a first-generation glove: its ten filtered
// finger-sensor values, normalised against the hand's calibration, feed the hand's
// finger model; the model's output, blended with its input, gives the fifteen finger
// values of the skeleton solver.
#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "config_entity/v27/fennick_config.hpp"
#include "device/fennick/context/finger_model.hpp"
#include "device/fennick/finger_sensor/finger_model.hpp"
#include "device/fennick/finger_sensor/finger_sensor.hpp"

namespace tessaron::device::fennick {

using CalibrationResult = config_entity::v27::fennick::CalibrationResult;
using finger_sensor::FingerSensorFrame;

// Entry j names the sensor channel whose normalised value is model input j: index from
// channels 6 and 7, middle from 4 and 5, ring from 2 and 3, little from 1 and 0, thumb
// from 9 and 8; a finger's first value from one channel, the other two from the second.
inline constexpr std::array<std::size_t, kModelValueCount> kFennickFingerInputTable{6, 7, 7, 4, 5, 5, 2, 3, 3,
                                                                                   1, 0, 0, 9, 8, 8};

// Fifteen finger values in the skeleton solver's order: thumb, index, middle, ring,
// little, three each.
using FingerValues = shared::components::pose::FingerFlexValues;

// The model input of a frame: each channel normalised between its straight and bend
// values (the thumb channels 8 and 9 read the other way), 0 when those are equal or the
// result is not finite, clamped to [0, 1]; channel 0 then curved by channel 1.
FingerModelValues fennick_finger_model_input(const FingerSensorFrame& frame, const CalibrationResult& calibration);

// The finger values of a model input and the model's output for it.
FingerValues fennick_finger_values(const FingerModelValues& input, const FingerModelValues& output);

// The estimation of one hand from its newest frame: writes `values` and says so, or leaves
// them as they were (the hand keeps its last pose) when the hand's model gives nothing.
bool estimate_fennick_fingers(FennickTfliteModel& model, const FingerSensorFrame& newest,
                              const CalibrationResult& calibration, FingerValues& values);

// A hand's finger model as its estimation tick takes it: the embedded model, the hand's own.
class FennickTfliteFingerModel final : public FennickFingerModel {
 public:
  explicit FennickTfliteFingerModel(FennickTfliteModel model) : model_(std::move(model)) {}
  std::optional<FingerValues> estimate(const FingerSensorFrame& frame, const CalibrationResult& calibration) override;

 private:
  FennickTfliteModel model_;
};

// The factory a device's set-up takes: each hand gets its own model.
std::unique_ptr<FennickFingerModel> make_fennick_tflite_finger_model(const std::string& hand_id, bool is_left);

}  // namespace tessaron::device::fennick
