#include "device/fennick2/finger_sensor/finger_sensor.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace tessaron::device::fennick2::finger_sensor {
namespace {

bool check_byte_accepted(std::uint8_t byte) {
  const unsigned low = byte & 0x7Fu;
  return low == 127u || low <= 16u;
}

FingerSensorValue finger_at(const FingerSensorFrame& raw, std::size_t first) {
  return {raw[first], raw[first + 1], raw[first + 2]};
}

}  // namespace

prelude::Result<FingerSensorValues> decode_fennick2_finger_sensor(FingerSensorFilter& filter,
                                                                  const FingerSensorPayload& payload) {
  if (!check_byte_accepted(payload[1])) return prelude::make_error("Invalid sensor data: {}", payload);
  if (payload[0] != 2 && payload[0] != 3) return prelude::make_error("Unsupported mode: {}", payload);

  FingerSensorFrame raw{};
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    const auto value = static_cast<std::uint16_t>(payload[2 + 2 * i] | (payload[3 + 2 * i] << 8));
    raw[i] = static_cast<float>(value);
  }
  shared::components::finger_sensor::push_filtered_frame(filter, raw);

  return FingerSensorValues{
      .thumb = finger_at(raw, 12),
      .index = finger_at(raw, 9),
      .middle = finger_at(raw, 6),
      .ring = finger_at(raw, 3),
      .little = finger_at(raw, 0),
      .thumb_cmc = raw[15],
  };
}

}  // namespace tessaron::device::fennick2::finger_sensor
