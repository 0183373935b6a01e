/*
 * Checks the byte layout of serial frames and the errors given for malformed ones. A payload gets
 * a one-byte check, both are COBS-encoded together so that no zero is left inside, and a 0x00
 * closes the frame. Decoding goes the other way and yields either the payload or a FrameError. The
 * example table feeds both the single-frame test and the batch test.
 */
#include "serial_device/communicator/frame_codec.hpp"

#include <gtest/gtest.h>

namespace tessaron::serial_device::communicator {
namespace {

TEST(Crc8, StandardCheckValueAndTableStart) {
  const std::string digits = "123456789";
  EXPECT_EQ(crc8({reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()}), 0xF4);
  const std::uint8_t first[] = {0x00, 0x07, 0x0E, 0x09, 0x1C, 0x1B, 0x12, 0x15};
  // The check starts from zero, so a single byte i yields entry i of the lookup table.
  for (std::uint8_t i = 0; i < 8; ++i) {
    const std::uint8_t one[] = {i};
    EXPECT_EQ(crc8(one), first[i]) << int(i);
  }
}

struct FrameExample {
  Bytes payload;
  Bytes frame;
};

// In the last row the check of 08 05 00 00 is 70. Each COBS block opens with the distance to the
// next zero: 03 covers 08 05, 01 stands for the second zero with nothing before it, 02 covers the
// check.
const FrameExample kExamples[] = {
    {{0x01}, {0x03, 0x01, 0x07, 0x00}},
    {{0x02, 0x52}, {0x04, 0x02, 0x52, 0x93, 0x00}},
    {{0x07, 0x00}, {0x02, 0x07, 0x02, 0x6B, 0x00}},
    {{0x08, 0x05, 0x00, 0x00}, {0x03, 0x08, 0x05, 0x01, 0x02, 0x70, 0x00}},
};

TEST(FrameCodec, ExampleFramesEncodeAndDecodeBack) {
  for (const auto& example : kExamples) {
    auto encoded = encode_frame(example.payload);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.value(), example.frame);
    EXPECT_EQ(std::get<Bytes>(decode_cobs_frame(example.frame)), example.payload);
  }
}

TEST(FrameCodec, EncoderLengthLimit) {
  const Bytes longest(254, 0x41);
  auto accepted = encode_frame(longest);
  ASSERT_TRUE(accepted.ok());
  EXPECT_EQ(accepted.value().back(), 0x00);
  EXPECT_EQ(std::count(accepted.value().begin(), accepted.value().end(), 0), 1);

  // The limit counts the payload without its check: 254 bytes pass, 255 do not.
  auto refused = encode_frame(Bytes(255, 0x41));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "The length of data exceeded");
}

TEST(FrameCodec, RunOf254NonZeroBytesClosesItsBlockWith0xFF) {
  const Bytes payload(253, 0x41);
  // A zero check would end the block early and shift the positions tested below. With a non-zero
  // one, 253 + 1 bytes fill the 0xFF block at 0 to 254, then come an empty 0x01 block and the
  // delimiter.
  ASSERT_NE(crc8(payload), 0);
  auto frame = encode_frame(payload);
  ASSERT_TRUE(frame.ok());
  ASSERT_EQ(frame.value().size(), 257u);
  EXPECT_EQ(frame.value()[0], 0xFF);
  EXPECT_EQ(frame.value()[255], 0x01);
  EXPECT_EQ(frame.value()[256], 0x00);
}

TEST(FrameCodec, PayloadsWithZeroBytesRoundTrip) {
  Bytes payload(200);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i % 7 == 3 ? 0 : i);
  auto frame = encode_frame(payload);
  ASSERT_TRUE(frame.ok());
  EXPECT_EQ(std::count(frame.value().begin(), frame.value().end(), 0), 1);
  EXPECT_EQ(std::get<Bytes>(decode_cobs_frame(frame.value())), payload);
}

TEST(FrameCodec, DecodeErrors) {
  struct Case {
    Bytes frame;
    FrameError error;
  };
  const std::string wrapped = "Failed to decode COBS data";
  // Once unstuffed, a delimited frame ends in a zero with the check just before it. 02 05 00 gives
  // 05 00: check 5 against 0 for no payload, so the mismatch is reported before the emptiness. 01
  // 01 00 gives 00 00, where the check matches and the empty payload is the error.
  const Case cases[] = {
      {{0x00}, {wrapped, "Invalid cobs data"}},
      {{}, {wrapped, "Invalid cobs data"}},
      {Bytes(256, 0x01), {wrapped, "The length of cobs data exceeded"}},
      {{0x00, 0x00}, {wrapped, "Invalid cobs data format"}},
      {{0x05, 0x01, 0x00}, {wrapped, "Invalid cobs data format"}},
      {{0x01, 0x00}, {"Invalid data", std::nullopt}},
      {{0x02, 0x05, 0x00}, {"CRC Error : check num is 5, computed value is 0", std::nullopt}},
      {{0x01, 0x01, 0x00}, {"Empty data", std::nullopt}},
      {{0x03, 0x01, 0x08, 0x00}, {"CRC Error : check num is 8, computed value is 7", std::nullopt}},
  };
  for (const auto& c : cases) {
    auto result = decode_cobs_frame(c.frame);
    ASSERT_TRUE(std::holds_alternative<FrameError>(result)) << format_byte_list(c.frame);
    EXPECT_EQ(std::get<FrameError>(result), c.error) << format_byte_list(c.frame);
  }
}

TEST(FrameCodec, FrameWithoutDelimiterUsesSecondToLastByteAsCheck) {
  // 04 01 07 09 unstuffs to 01 07 09: no trailing zero, so 07 is the check and 09 is dropped.
  auto result = decode_cobs_frame(Bytes{0x04, 0x01, 0x07, 0x09});
  ASSERT_TRUE(std::holds_alternative<Bytes>(result));
  EXPECT_EQ(std::get<Bytes>(result), (Bytes{0x01}));
}

TEST(FrameCodec, DebugFormShowsCause) {
  EXPECT_EQ((FrameError{"Failed to decode COBS data", "Invalid cobs data"}).debug_form(),
            "Failed to decode COBS data\n\nCaused by:\n    Invalid cobs data");
  EXPECT_EQ((FrameError{"Empty data", std::nullopt}).debug_form(), "Empty data");
}

TEST(FrameCodec, BadFramesAreSkippedAndTheOthersDelivered) {
  const std::vector<Bytes> frames = {kExamples[0].frame, {0x00}, {0x02, 0x05, 0x00}, kExamples[3].frame};
  EXPECT_EQ(decode_cobs_frames(frames), (std::vector<Bytes>{kExamples[0].payload, kExamples[3].payload}));
}

TEST(ByteList, Form) {
  EXPECT_EQ(format_byte_list(Bytes{}), "[]");
  EXPECT_EQ(format_byte_list(Bytes{3, 1}), "[3, 1]");
}

}  // namespace
}  // namespace tessaron::serial_device::communicator
