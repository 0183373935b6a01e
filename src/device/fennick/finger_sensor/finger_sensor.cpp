/*
 * Decodes a raw payload into floats and pushes them through the filter as one frame.
 */
#include "device/fennick/finger_sensor/finger_sensor.hpp"

namespace tessaron::device::fennick::finger_sensor {

void filter_fennick_finger_sensor(FingerSensorFilter& filter, const FingerSensorPayload& payload) {
  FingerSensorFrame raw{};
  // The low byte comes first: 0x34 then 0x12 gives 0x1234, or 4660.0f.
  for (std::size_t i = 0; i < kChannelCount; ++i)
    raw[i] = static_cast<float>(static_cast<std::uint16_t>(payload[2 * i] | (payload[2 * i + 1] << 8)));
  shared::components::finger_sensor::push_filtered_frame(filter, raw);
}

}  // namespace tessaron::device::fennick::finger_sensor
