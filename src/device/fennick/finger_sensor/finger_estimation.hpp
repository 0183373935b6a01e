#pragma once
// The finger estimation of one hand of a first-generation glove: its ten filtered
// finger-sensor values, normalised against the hand's calibration, feed the hand's
// finger model; the model's output, blended with its input, gives the fifteen finger
// values of the skeleton solver.
#include <array>
#include <cstddef>

#include "config_entity/v27/fennick_config.hpp"
#include "device/fennick/finger_sensor/finger_model.hpp"

namespace tessaron::device::fennick {

using CalibrationResult = config_entity::v27::fennick::CalibrationResult;

inline constexpr std::size_t kChannelCount = 10;
// One filtered frame, one value per finger-sensor channel.
using FingerSensorFrame = std::array<float, kChannelCount>;

// Entry j names the sensor channel whose normalised value is model input j: index from
// channels 6 and 7, middle from 4 and 5, ring from 2 and 3, little from 1 and 0, thumb
// from 9 and 8; a finger's first value from one channel, the other two from the second.
inline constexpr std::array<std::size_t, kModelValueCount> kFennickFingerInputTable{6, 7, 7, 4, 5, 5, 2, 3, 3,
                                                                                   1, 0, 0, 9, 8, 8};

// Fifteen finger values in the skeleton solver's order: thumb, index, middle, ring,
// little, three each.
using FingerValues = std::array<float, kModelValueCount>;

// The model input of a frame: each channel normalised between its straight and bend
// values (the thumb channels 8 and 9 read the other way), 0 when those are equal or the
// result is not finite, clamped to [0, 1]; channel 0 then curved by channel 1.
FingerModelValues fennick_finger_model_input(const FingerSensorFrame& frame, const CalibrationResult& calibration);

// The finger values of a model input and the model's output for it.
FingerValues fennick_finger_values(const FingerModelValues& input, const FingerModelValues& output);

// The estimation of one hand from its newest frame: writes `values`, or leaves them as
// they were (the hand keeps its last pose) when the hand's model gives nothing.
void estimate_fennick_fingers(FennickFingerModel& model, const FingerSensorFrame& newest,
                              const CalibrationResult& calibration, FingerValues& values);

}  // namespace tessaron::device::fennick
