/*
 * Builds raw finger-sensor payloads by hand and checks how decoding accepts, rejects and filters
 * them. Each test starts with an empty filter, and repeated decodes on the same filter show its
 * state carrying over: every accepted payload updates the per-channel Kalman state and puts a
 * filtered frame at the front of the queue. Rejected payloads must leave that state as it was.
 */
#include "device/fennick2/finger_sensor/finger_sensor.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::fennick2::finger_sensor {
namespace {

// Channel i carries the value base + i.
FingerSensorPayload frame_of(std::uint16_t base, std::uint8_t mode = 2, std::uint8_t check = 0) {
  FingerSensorPayload p{};
  p[0] = mode;
  p[1] = check;
  // Channels start at byte 2, low byte first: 1000 is 0x03E8, so channel 0 is stored as E8 03.
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    const auto v = static_cast<std::uint16_t>(base + i);
    p[2 + 2 * i] = static_cast<std::uint8_t>(v & 0xFF);
    p[3 + 2 * i] = static_cast<std::uint8_t>(v >> 8);
  }
  return p;
}

TEST(FingerSensorFrame, CheckByteAcceptsLowSevenBitsOf127Or0To16) {
  struct Case { std::uint8_t check; bool accepted; };
  // The top bit is ignored: 144 & 127 is 16 and passes, while 145 & 127 is 17 and fails.
  for (Case c : {Case{0, true}, {16, true}, {127, true}, {128, true}, {144, true}, {255, true}, {17, false},
                 {126, false}, {145, false}}) {
    FingerSensorFilter filter;
    auto result = decode_fennick2_finger_sensor(filter, frame_of(100, 3, c.check));
    EXPECT_EQ(result.ok(), c.accepted) << int(c.check);
    if (!c.accepted) {
      EXPECT_EQ(result.error().message.rfind("Invalid sensor data: [3, ", 0), 0u) << result.error().message;
      EXPECT_TRUE(filter.frames.empty());
      EXPECT_EQ(filter.kalman[0].variance, 0.0f);
    }
  }
}

TEST(FingerSensorFrame, UnknownModeIsRejectedWithTheWholeFrame) {
  FingerSensorFilter filter;
  FingerSensorPayload p{};
  p[0] = 4;
  p[2] = 7;
  auto result = decode_fennick2_finger_sensor(filter, p);
  ASSERT_FALSE(result.ok());
  std::string expected = "Unsupported mode: [4, 0, 7";
  // Three bytes are already listed, so 31 zeros complete the 34 bytes: mode, check and 16 two-byte
  // channels.
  for (int i = 0; i < 31; ++i) expected += ", 0";
  EXPECT_EQ(result.error().message, expected + "]");
  EXPECT_TRUE(filter.frames.empty());
}

TEST(FingerSensorFrame, RawValuesComeBackInFrontEndOrder) {
  FingerSensorFilter filter;
  auto result = decode_fennick2_finger_sensor(filter, frame_of(1000));
  ASSERT_TRUE(result.ok());
  const FingerSensorValues& v = result.value();
  EXPECT_EQ(v.little, (FingerSensorValue{1000, 1001, 1002}));
  EXPECT_EQ(v.ring, (FingerSensorValue{1003, 1004, 1005}));
  EXPECT_EQ(v.middle, (FingerSensorValue{1006, 1007, 1008}));
  EXPECT_EQ(v.index, (FingerSensorValue{1009, 1010, 1011}));
  EXPECT_EQ(v.thumb, (FingerSensorValue{1012, 1013, 1014}));
  EXPECT_EQ(v.thumb_cmc, 1015.0f);
}

TEST(FingerSensorFilter, FirstFrameFiltersToZeroAndTheSecondToHalfTheValue) {
  FingerSensorFilter filter;
  ASSERT_TRUE(decode_fennick2_finger_sensor(filter, frame_of(300)).ok());
  // Variance starts at 0, so the first gain is 0 and the estimate stays 0, while the variance
  // grows to 15. The second gain is then 15 / (15 + 15) = 0.5.
  EXPECT_EQ(filter.frames.front()[0], 0.0f);
  EXPECT_EQ(filter.kalman[5].variance, 15.0f);
  ASSERT_TRUE(decode_fennick2_finger_sensor(filter, frame_of(300)).ok());
  EXPECT_EQ(filter.frames.front()[0], 150.0f);
  EXPECT_EQ(filter.frames.front()[15], 157.5f);
  EXPECT_EQ(filter.kalman[0].variance, 22.5f);  // (1 - 0.5) * 15 + 15
  // Third step: g = 22.5 / 37.5 = 0.6, x = 150 + 0.6 * 150.
  ASSERT_TRUE(decode_fennick2_finger_sensor(filter, frame_of(300)).ok());
  EXPECT_FLOAT_EQ(filter.frames.front()[0], 240.0f);
}

TEST(FingerSensorFilter, QueueKeepsTheTenNewestFramesNewestFirst) {
  FingerSensorFilter filter;
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(decode_fennick2_finger_sensor(filter, frame_of(100)).ok());
  ASSERT_EQ(filter.frames.size(), kFrameQueueCapacity);
  EXPECT_EQ(filter.frames.front()[0], filter.kalman[0].estimate);
  // Under a steady input the estimate climbs from 0 towards 100, so a larger front value means the
  // newest frame is in front.
  EXPECT_GT(filter.frames.front()[0], filter.frames.back()[0]);
}

}  // namespace
}  // namespace tessaron::device::fennick2::finger_sensor
