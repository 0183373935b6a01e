#pragma once
// The smoothing every glove's finger-sensor channels go through before calibration
// and pose estimation read them: a one-dimensional Kalman filter per channel, with
// both the process and the measurement noise at 15, and the newest filtered frames.
#include <array>
#include <cstddef>
#include <deque>

namespace tessaron::device::shared::components::finger_sensor {

inline constexpr std::size_t kFrameQueueCapacity = 10;

struct KalmanChannel {
  float estimate = 0.0f;
  float variance = 0.0f;
  bool operator==(const KalmanChannel&) const = default;
};

// Takes one measurement into the channel and returns the new estimate.
inline float kalman_step(KalmanChannel& channel, float measurement) {
  constexpr float kNoise = 15.0f;
  const float gain = channel.variance / (channel.variance + kNoise);
  channel.estimate += gain * (measurement - channel.estimate);
  channel.variance = (1.0f - gain) * channel.variance + kNoise;
  return channel.estimate;
}

// Per-hand filter state and the newest filtered frames, newest first.
template <std::size_t Channels>
struct SensorFilter {
  std::array<KalmanChannel, Channels> kalman{};
  std::deque<std::array<float, Channels>> frames;
};

// Filters a raw frame into a new front frame; the oldest beyond the capacity is dropped.
template <std::size_t Channels>
void push_filtered_frame(SensorFilter<Channels>& filter, const std::array<float, Channels>& raw) {
  std::array<float, Channels> frame{};
  for (std::size_t i = 0; i < Channels; ++i) frame[i] = kalman_step(filter.kalman[i], raw[i]);
  filter.frames.push_front(frame);
  if (filter.frames.size() > kFrameQueueCapacity) filter.frames.pop_back();
}

// The newest filtered frame, if any arrived yet.
template <std::size_t Channels>
const std::array<float, Channels>* newest_filtered_frame(const SensorFilter<Channels>& filter) {
  return filter.frames.empty() ? nullptr : &filter.frames.front();
}

}  // namespace tessaron::device::shared::components::finger_sensor
