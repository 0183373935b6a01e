/*
 * Turns payloads into serial frames and back. Encoding appends a CRC-8, replaces zero bytes by
 * COBS block codes and ends with 0x00, so that zero appears nowhere else in a frame. Decoding
 * undoes the stuffing first, then compares the check byte. The batch form logs bad frames and
 * carries on with the rest.
 */
#include "serial_device/communicator/frame_codec.hpp"

#include <array>

#include "app_log/log.hpp"
#include "serial_device/communicator/log_target.hpp"

namespace tessaron::serial_device::communicator {
namespace {

// Entry i is the CRC of the single byte i, so crc8 needs one lookup per byte. For i = 1, seven
// shifts give 0x80 and the eighth gives 0x100 ^ 0x07; the cast drops the high bit and leaves 0x07.
constexpr std::array<std::uint8_t, 256> make_crc8_table() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) : (crc << 1);
    table[i] = static_cast<std::uint8_t>(crc);
  }
  return table;
}

constexpr auto kCrc8Table = make_crc8_table();

FrameError stuffing_error(std::string cause) {
  return FrameError{"Failed to decode COBS data", std::move(cause)};
}

}  // namespace

std::string format_byte_list(std::span<const std::uint8_t> bytes) {
  std::string text = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) text += ", ";
    text += std::to_string(bytes[i]);
  }
  text += ']';
  return text;
}

std::uint8_t crc8(std::span<const std::uint8_t> data) {
  std::uint8_t crc = 0;
  for (std::uint8_t b : data) crc = kCrc8Table[crc ^ b];
  return crc;
}

prelude::Result<Bytes> encode_frame(std::span<const std::uint8_t> payload) {
  // The check byte counts towards the limit, so the longest payload is 254 bytes.
  if (payload.size() + 1 > kMaxFrameData) return prelude::Error{"The length of data exceeded"};
  Bytes data(payload.begin(), payload.end());
  data.push_back(crc8(payload));

  Bytes out;
  out.reserve(data.size() + 3);
  std::size_t block_start = 0;
  std::uint8_t code = 1;
  out.push_back(0);  // code placeholder of the first block
  // Each code is the distance to the next code. Payload 01 00 has check 15 (hex), so 01 00 15
  // becomes 02 01 02 15 00.
  for (std::uint8_t b : data) {
    if (b == 0) {
      out[block_start] = code;
      block_start = out.size();
      out.push_back(0);
      code = 1;
      continue;
    }
    out.push_back(b);
    // A block holds at most 254 data bytes; a full one is closed with 0xFF, and no zero is implied
    // after it.
    if (++code == 0xFF) {
      out[block_start] = code;
      block_start = out.size();
      out.push_back(0);
      code = 1;
    }
  }
  out[block_start] = code;
  out.push_back(0x00);
  return out;
}

std::string FrameError::debug_form() const {
  if (!cause) return message;
  return message + "\n\nCaused by:\n    " + *cause;
}

std::variant<Bytes, FrameError> decode_cobs_frame(std::span<const std::uint8_t> frame) {
  const std::size_t len = frame.size();
  if (len > kMaxFrameLength) return stuffing_error("The length of cobs data exceeded");
  if (len == 0) return stuffing_error("Invalid cobs data");

  Bytes out;
  out.reserve(len);
  std::size_t j = 0;
  while (j < len) {
    const std::uint8_t c = frame[j];
    if (c == 0 && j == len - 1) break;
    // A zero before the end or a code pointing past it is refused before the copy below, which
    // would otherwise read outside the frame.
    if (c == 0 || j + c > len) return stuffing_error("Invalid cobs data format");
    out.insert(out.end(), frame.begin() + static_cast<std::ptrdiff_t>(j + 1),
               frame.begin() + static_cast<std::ptrdiff_t>(j + c));
    // The last block before the delimiter gets a zero as well, so out ends in one extra 0: 02 01
    // 02 15 00 gives 01 00 15 00. That is why the check sits at n - 2.
    if (j + c < len) out.push_back(0);
    j += c;
  }

  const std::size_t n = out.size();
  if (n == 0) return stuffing_error("Invalid cobs data");
  if (n == 1) return FrameError{"Invalid data", std::nullopt};
  const std::uint8_t check = out[n - 2];
  out.resize(n - 2);
  const std::uint8_t computed = out.empty() ? 0 : crc8(out);
  // An encoded empty payload, 01 01 00, ends up here and is reported as an error, not as an empty
  // result.
  if (out.empty() && check == 0) return FrameError{"Empty data", std::nullopt};
  if (computed != check) {
    return FrameError{fmt::format("CRC Error : check num is {}, computed value is {}", check, computed),
                      std::nullopt};
  }
  return out;
}

// Skipped frames leave no gap, so a payload's index need not match its frame's.
std::vector<Bytes> decode_cobs_frames(std::span<const Bytes> frames) {
  std::vector<Bytes> payloads;
  payloads.reserve(frames.size());
  for (const Bytes& frame : frames) {
    auto decoded = decode_cobs_frame(frame);
    if (auto* payload = std::get_if<Bytes>(&decoded)) {
      payloads.push_back(std::move(*payload));
    } else {
      app_log::warn(kLogTarget, "{}", std::get<FrameError>(decoded).debug_form());
    }
  }
  return payloads;
}

}  // namespace tessaron::serial_device::communicator
