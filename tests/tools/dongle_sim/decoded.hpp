#pragma once
// A simulated dongle's payload as the program decodes it; a payload the program refuses
// fails the test.
#include <gtest/gtest.h>

#include "device/shared/handheld_controller/packet_decoder.hpp"
#include "dongle_messages.hpp"

namespace tessaron::tools::dongle_sim {

inline device::shared::handheld_controller::HandheldControllerPacket decoded(const Payload& payload) {
  auto packet = device::shared::handheld_controller::decode_dongle_message(payload);
  EXPECT_TRUE(packet.ok()) << payload.size();
  return packet.ok() ? packet.value() : device::shared::handheld_controller::HandheldControllerPacket{};
}

}  // namespace tessaron::tools::dongle_sim
