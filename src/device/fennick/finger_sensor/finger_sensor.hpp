#pragma once
// Frames of the ten finger-sensor channels a first-generation glove streams,
// smoothed channel by channel by the shared Kalman filter whose output the
// calibration and the finger model use.
#include <array>
#include <cstddef>
#include <cstdint>

#include "device/shared/components/finger_sensor/sensor_filter.hpp"

namespace tessaron::device::fennick::finger_sensor {

using shared::components::finger_sensor::KalmanChannel;
using shared::components::finger_sensor::kFrameQueueCapacity;
using shared::components::finger_sensor::newest_filtered_frame;

inline constexpr std::size_t kChannelCount = 10;
inline constexpr std::size_t kPayloadSize = 20;

using FingerSensorFrame = std::array<float, kChannelCount>;
using FingerSensorPayload = std::array<std::uint8_t, kPayloadSize>;

using FingerSensorFilter = shared::components::finger_sensor::SensorFilter<kChannelCount>;

// Ten little-endian u16 values, channel 0 first: filtered into a new front frame.
void filter_fennick_finger_sensor(FingerSensorFilter& filter, const FingerSensorPayload& payload);

}  // namespace tessaron::device::fennick::finger_sensor
