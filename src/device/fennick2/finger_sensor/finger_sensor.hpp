#pragma once
// Frames of the sixteen finger-sensor channels a second-generation glove
// streams: checked, shown raw, and smoothed channel by channel by a
// shared Kalman filter whose output calibration and pose estimation use.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config_entity/vocabulary.hpp"
#include "device/shared/components/finger_sensor/sensor_filter.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::fennick2::finger_sensor {

inline constexpr std::string_view kLogTarget = "tessaron::device::fennick2::finger_sensor";
inline constexpr std::size_t kChannelCount = 16;
using shared::components::finger_sensor::kFrameQueueCapacity;
using shared::components::finger_sensor::newest_filtered_frame;
inline constexpr std::size_t kPayloadSize = 34;

// Sixteen channels in wire order: little (0-2), ring, middle, index, thumb (12-14), thumb CMC (15).
using FingerSensorFrame = std::array<float, kChannelCount>;

struct FingerSensorValue {
  float proximal_little = 0.0f;
  float distal = 0.0f;
  float proximal_thumb = 0.0f;
  bool operator==(const FingerSensorValue&) const = default;
};
TESSARON_RECORD(FingerSensorValue, proximal_little, distal, proximal_thumb)

// The newest raw frame in the order the front end shows it.
struct FingerSensorValues {
  FingerSensorValue thumb;
  FingerSensorValue index;
  FingerSensorValue middle;
  FingerSensorValue ring;
  FingerSensorValue little;
  float thumb_cmc = 0.0f;
  bool operator==(const FingerSensorValues&) const = default;
};
TESSARON_RECORD(FingerSensorValues, thumb, index, middle, ring, little, thumb_cmc)

using FingerSensorFilter = shared::components::finger_sensor::SensorFilter<kChannelCount>;

using FingerSensorPayload = std::array<std::uint8_t, kPayloadSize>;

// Checks the frame, filters it into the queue and returns its raw values; a
// rejected frame leaves the filter and the queue as they were.
prelude::Result<FingerSensorValues> decode_fennick2_finger_sensor(FingerSensorFilter& filter,
                                                                  const FingerSensorPayload& payload);

}  // namespace tessaron::device::fennick2::finger_sensor
