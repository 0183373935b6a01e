/*
 * Checks the avatar parameters sent to VRChat for finger bend, bent flags, splay and gestures.
 * Builders return lists of messages that the tests search by address, and the packet test then
 * fixes the complete order for both hands. Several results are compared as float bits, because the
 * arithmetic has to match single precision exactly.
 */
#include "device/external/codec/vrchat/parameters.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "support/osc_bytes.hpp"

namespace tessaron::device::external::vrchat {
namespace {

using ipc::osc::OscArgument;

float float_of(const OscMessage& m) { return std::get<float>(m.arguments.at(0)); }
bool bool_of(const OscMessage& m) { return std::get<bool>(m.arguments.at(0)); }

// Returns a reference into messages. With a temporary vector it is valid only within the same full
// expression, as in the nested calls below.
const OscMessage& find(const std::vector<OscMessage>& messages, std::string_view address) {
  for (const auto& m : messages) {
    if (m.address == address) return m;
  }
  throw std::runtime_error("no message " + std::string(address));
}

TEST(VrchatParameters, AStraightFingerIsSentAsTheseBytes) {
  // (1 - 0) × 0.55 + 0.15 in single precision lies halfway between two floats and rounds
  // to the even one, 0x3F333334 (numpy: float32(0.55) + float32(0.15)).
  const std::vector<std::uint8_t> expected = {
      '/', 'a', 'v', 'a', 't', 'a', 'r', '/', 'p', 'a', 'r', 'a', 'm', 'e', 't', 'e', 'r', 's', '/', 'L',
      'H', 'I', 'n', 'd', 'e', 'x', '1', 0,   ',', 'f', 0,   0,   0x3F, 0x33, 0x33, 0x34};
  const auto messages = build_vrchat_finger_parameters(HandSkeleton{}, VRChatConfig{}, Side::Left);
  EXPECT_EQ(ipc::osc::encode_osc_message(find(messages, "/avatar/parameters/LHIndex1")).value(), expected);
}

TEST(VrchatParameters, BendValuesAreNotClamped) {
  struct Case {
    float flex;
    std::uint32_t bits;  // numpy float32 (1 - v) * 0.55 + 0.15
  };
  // A bend v is sent as (1 - v) × 0.55 + 0.15: 0 gives 0.7, 1 gives 0.15 and 2 runs on to -0.4.
  for (const auto& c : {Case{0.0f, 0x3f333334}, Case{1.0f, 0x3e19999a}, Case{2.0f, 0xbecccccd}}) {
    HandSkeleton pose;
    pose.middle.flex.pip = c.flex;
    const auto messages = build_vrchat_finger_parameters(pose, VRChatConfig{}, Side::Right);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(float_of(find(messages, "/avatar/parameters/RHMiddle2"))), c.bits) << c.flex;
  }
}

TEST(VrchatParameters, TheBentFlagComparesTheSentValue) {
  struct Case {
    float flex;
    bool bent;
  };
  // With a threshold of 0.5, flex 0.4 is sent as 0.48 and stays below it, while 0.3 is sent as
  // 0.535 and sets the flag. An ordered comparison with NaN is false, whether the NaN is the value
  // or the threshold.
  for (const auto& c : {Case{0.4f, false}, Case{0.3f, true}, Case{std::numeric_limits<float>::quiet_NaN(), false}}) {
    HandSkeleton pose;
    pose.ring.flex.mcp = c.flex;
    VRChatConfig vrc;
    vrc.ring1_threshold = 0.5f;
    const auto messages = build_vrchat_finger_parameters(pose, vrc, Side::Left);
    EXPECT_EQ(bool_of(find(messages, "/avatar/parameters/LHRing1B")), c.bent) << c.flex;
  }
  VRChatConfig nan_threshold;
  nan_threshold.little2_threshold = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(bool_of(find(build_vrchat_finger_parameters({}, nan_threshold, Side::Left), "/avatar/parameters/LHLittle2B")));
}

TEST(VrchatParameters, ThumbTwoIsTheMeanOfMcpAndIp) {
  HandSkeleton pose;
  pose.thumb.flex.mcp = 0.2f;
  pose.thumb.flex.ip = 0.7f;  // numpy float32: mean 0.45, then 0.45250002
  EXPECT_EQ(std::bit_cast<std::uint32_t>(
                float_of(find(build_vrchat_finger_parameters(pose, {}, Side::Left), "/avatar/parameters/LHThumb2"))),
            0x3ee7ae15u);
}

TEST(VrchatParameters, SplayIsScaledAndClamped) {
  struct Case {
    float splay;
    float sent;
  };
  // The sent value is splay / -25, held between -1 and 1: 50 gives -2 and is cut to -1, -12.5
  // gives 0.5. For 0 the comparison accepts either sign of zero.
  for (const auto& c : {Case{50.0f, -1.0f}, Case{-12.5f, 0.5f}, Case{-100.0f, 1.0f}, Case{0.0f, -0.0f}}) {
    HandSkeleton pose;
    pose.index.splay = c.splay;
    EXPECT_EQ(float_of(find(build_vrchat_finger_parameters(pose, {}, Side::Left), "/avatar/parameters/LHIndexS")), c.sent);
  }
  HandSkeleton nan_pose;
  nan_pose.thumb.splay = std::numeric_limits<float>::quiet_NaN();
  // A NaN splay passes through the clamp and is sent as NaN.
  EXPECT_TRUE(std::isnan(float_of(find(build_vrchat_finger_parameters(nan_pose, {}, Side::Left), "/avatar/parameters/LHThumbS"))));
}

TEST(VrchatParameters, GestureWeight) {
  struct Case {
    float value, threshold;
    std::uint32_t weight_bits;  // numpy float32
  };
  // The weight is (value - threshold) / (1 - threshold), limited to 0 to 1: 0.35 / 0.7 is about
  // 0.5, and 1.1 / 0.7 is cut to 1. At a threshold of 0.9995 the quotient would be about 0.8, yet
  // 0 is expected: a threshold this near 1 switches the weight off.
  for (const auto& c : {Case{0.3f, 0.3f, 0}, Case{0.65f, 0.3f, 1056964607u /* 0.49999997 */},
                        Case{1.4f, 0.3f, 0x3f800000}, Case{0.9999f, 0.9995f, 0}, Case{-1.0f, 0.3f, 0}}) {
    const auto messages = build_vrchat_gesture_parameters(c.value, Gesture::Victory, Side::Right, c.threshold);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (OscMessage{"/avatar/parameters/FKGestureRight", {std::int32_t{4}}}));
    EXPECT_EQ(messages[1].address, "/avatar/parameters/FKGestureRightWeight");
    EXPECT_EQ(std::bit_cast<std::uint32_t>(float_of(messages[1])), c.weight_bits) << c.value << " " << c.threshold;
  }
}

TEST(VrchatParameters, PacketOrderAndAddresses) {
  HandSkeleton left;
  left.index.flex.mcp = 0.65f;
  const auto packet = build_vrchat_parameters(left, {}, {}, {}, Gesture::Fist, Gesture::ThumbsUp, 0.3f, 0.3f);
  EXPECT_EQ(packet.target, ipc::osc::OscTarget::VRChat);
  // 20 parameters per hand, then a gesture number and a weight for each: 2 × 20 + 2 × 2 = 44.
  ASSERT_EQ(packet.messages.size(), 44u);
  const std::vector<std::string> one_hand = {
      "LHThumb2", "LHThumb2B", "LHIndex1", "LHIndex2", "LHMiddle1", "LHMiddle2", "LHRing1", "LHRing1B",
      "LHRing2",  "LHRing2B",  "LHLittle1", "LHLittle1B", "LHLittle2", "LHLittle2B", "LHThumbS", "LHIndexS",
      "LHMiddleS", "LHRingS", "LHLittleS", "Default"};
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(packet.messages[i].address, "/avatar/parameters/" + one_hand[i]);
    std::string right = one_hand[i];
    // Default has no hand prefix, so the same address occurs once in each hand's twenty.
    if (right[0] == 'L' && right != "Default") right[0] = 'R';
    EXPECT_EQ(packet.messages[20 + i].address, "/avatar/parameters/" + right);
  }
  EXPECT_EQ(packet.messages[40], (OscMessage{"/avatar/parameters/FKGestureLeft", {std::int32_t{1}}}));
  // The Fist weight follows the left index mcp bend: 0.65 at threshold 0.3 gives the same
  // 0.49999997 as in GestureWeight.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(float_of(packet.messages[41])), 1056964607u);
  EXPECT_EQ(packet.messages[42], (OscMessage{"/avatar/parameters/FKGestureRight", {std::int32_t{7}}}));
  EXPECT_EQ(packet.messages[43], (OscMessage{"/avatar/parameters/FKGestureRightWeight", {0.0f}}));
  EXPECT_EQ(packet.messages[19], (OscMessage{"/avatar/parameters/Default", {1.0f}}));
}

}  // namespace
}  // namespace tessaron::device::external::vrchat
