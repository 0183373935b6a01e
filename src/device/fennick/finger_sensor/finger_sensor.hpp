#pragma once
// Frames of the ten finger-sensor channels a first-generation glove streams,
// smoothed channel by channel by a one-dimensional Kalman filter whose output
// the calibration and the finger model use.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace tessaron::device::fennick::finger_sensor {

inline constexpr std::size_t kChannelCount = 10;
inline constexpr std::size_t kFrameQueueCapacity = 10;
inline constexpr std::size_t kPayloadSize = 20;

using FingerSensorFrame = std::array<float, kChannelCount>;
using FingerSensorPayload = std::array<std::uint8_t, kPayloadSize>;

struct KalmanChannel {
  float estimate = 0.0f;
  float variance = 0.0f;
  bool operator==(const KalmanChannel&) const = default;
};

// Per-hand filter state and the newest filtered frames, newest first.
struct FingerSensorFilter {
  std::array<KalmanChannel, kChannelCount> kalman{};
  std::deque<FingerSensorFrame> frames;
};

// Ten little-endian u16 values, channel 0 first: filtered into a new front frame.
void filter_fennick_finger_sensor(FingerSensorFilter& filter, const FingerSensorPayload& payload);

// The newest filtered frame, if any arrived yet.
inline const FingerSensorFrame* newest_filtered_frame(const FingerSensorFilter& filter) {
  return filter.frames.empty() ? nullptr : &filter.frames.front();
}

}  // namespace tessaron::device::fennick::finger_sensor
