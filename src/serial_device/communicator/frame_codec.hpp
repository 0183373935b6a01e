#pragma once
// The serial frame: COBS-stuffed payload plus CRC-8, ended by one 0x00 byte.
// Pure code: no I/O, so every rule is unit-testable.
#include <cstdint>
#include <optional>
#include <variant>
#include <span>
#include <string>
#include <vector>

#include "prelude/result.hpp"
#include "serial_device/communicator/bytes.hpp"

namespace tessaron::serial_device::communicator {

inline constexpr std::size_t kMaxFrameData = 255;  // payload plus check, before stuffing
inline constexpr std::size_t kMaxFrameLength = 255;  // received frame, delimiter included

// CRC-8 with polynomial 0x07, initial 0, not reflected, no final XOR.
std::uint8_t crc8(std::span<const std::uint8_t> data);

// The complete frame, delimiter included, or "The length of data exceeded".
prelude::Result<Bytes> encode_frame(std::span<const std::uint8_t> payload);

// Why one received frame did not yield a payload: the message and, for the
// stuffing errors, the specific error as its cause.
struct FrameError {
  std::string message;
  std::optional<std::string> cause;
  bool operator==(const FrameError&) const = default;
  // The message followed by its cause chain.
  std::string debug_form() const;
};

// One frame (ending in its 0x00 delimiter) to its payload.
std::variant<Bytes, FrameError> decode_cobs_frame(std::span<const std::uint8_t> frame);

// The payloads of the frames that decode and pass the check, in order; every
// other frame is logged at warning level and skipped.
std::vector<Bytes> decode_cobs_frames(std::span<const Bytes> frames);

}  // namespace tessaron::serial_device::communicator
