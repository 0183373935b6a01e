#include "device/fennick/finger_sensor/finger_sensor.hpp"

namespace tessaron::device::fennick::finger_sensor {
namespace {

constexpr float kNoise = 15.0f;  // both the measurement and the process noise

}  // namespace

void filter_fennick_finger_sensor(FingerSensorFilter& filter, const FingerSensorPayload& payload) {
  FingerSensorFrame frame{};
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    const auto z = static_cast<float>(static_cast<std::uint16_t>(payload[2 * i] | (payload[2 * i + 1] << 8)));
    KalmanChannel& k = filter.kalman[i];
    const float gain = k.variance / (k.variance + kNoise);
    k.estimate += gain * (z - k.estimate);
    k.variance = (1.0f - gain) * k.variance + kNoise;
    frame[i] = k.estimate;
  }
  filter.frames.push_front(frame);
  if (filter.frames.size() > kFrameQueueCapacity) filter.frames.pop_back();
}

}  // namespace tessaron::device::fennick::finger_sensor
