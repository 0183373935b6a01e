#pragma once
// Dongle message payloads to typed packets. Pure code: no I/O.
#include <cstdint>
#include <span>
#include <vector>

#include "device/shared/handheld_controller/packet.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::shared::handheld_controller {

using Payload = std::vector<std::uint8_t>;

// One payload (id byte and body) to its packet, or the reason it is refused.
prelude::Result<HandheldControllerPacket> decode_dongle_message(std::span<const std::uint8_t> payload);

// The packets of the payloads that decode, in order; the others are dropped without a trace.
std::vector<HandheldControllerPacket> parse_dongle_message(std::span<const Payload> payloads);

// Field decoders, each given the body (id removed).
prelude::Result<RawControllerInput> decode_raw_controller_input(std::span<const std::uint8_t> body);
prelude::Result<RawQuorix2Input> decode_raw_quorix2_input(std::span<const std::uint8_t> body);
prelude::Result<RawWristPose> decode_raw_wrist_pose(std::span<const std::uint8_t> body);
prelude::Result<PingDataFragment> decode_ping_data(std::span<const std::uint8_t> body);

}  // namespace tessaron::device::shared::handheld_controller
