/*
 * Maps skeleton angles and gestures to OSC messages under one address prefix. Two tables list the
 * bend and splay parameters, and the append functions write into a vector that the caller owns, so
 * the packet for both hands is filled without temporary lists. Nothing is kept between calls: each
 * call produces its full set, whether or not a value changed.
 */
#include "device/external/codec/vrchat/parameters.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace tessaron::device::external::vrchat {
namespace {

constexpr std::string_view kPrefix = "/avatar/parameters/";

// A bend parameter: its name, where its value comes from and which threshold, if any,
// decides its bent flag.
struct BendParameter {
  std::string_view name;
  float (*value)(const HandSkeleton&);
  float VRChatConfig::*threshold;  // null: no bent flag
};

// Five of the nine rows have a threshold, which makes 14 messages per hand. The thumb row averages
// two joints: mcp 0.4 and ip 0.8 give 0.6.
constexpr std::array<BendParameter, 9> kBendParameters{{
    {"HThumb2", [](const HandSkeleton& p) { return (p.thumb.flex.mcp + p.thumb.flex.ip) / 2.0f; },
     &VRChatConfig::thumb2_threshold},
    {"HIndex1", [](const HandSkeleton& p) { return p.index.flex.mcp; }, nullptr},
    {"HIndex2", [](const HandSkeleton& p) { return p.index.flex.pip; }, nullptr},
    {"HMiddle1", [](const HandSkeleton& p) { return p.middle.flex.mcp; }, nullptr},
    {"HMiddle2", [](const HandSkeleton& p) { return p.middle.flex.pip; }, nullptr},
    {"HRing1", [](const HandSkeleton& p) { return p.ring.flex.mcp; }, &VRChatConfig::ring1_threshold},
    {"HRing2", [](const HandSkeleton& p) { return p.ring.flex.pip; }, &VRChatConfig::ring2_threshold},
    {"HLittle1", [](const HandSkeleton& p) { return p.little.flex.mcp; }, &VRChatConfig::little1_threshold},
    {"HLittle2", [](const HandSkeleton& p) { return p.little.flex.pip; }, &VRChatConfig::little2_threshold},
}};

struct SplayParameter {
  std::string_view digit;
  float (*splay)(const HandSkeleton&);
};

constexpr std::array<SplayParameter, 5> kSplayParameters{{
    {"Thumb", [](const HandSkeleton& p) { return p.thumb.splay; }},
    {"Index", [](const HandSkeleton& p) { return p.index.splay; }},
    {"Middle", [](const HandSkeleton& p) { return p.middle.splay; }},
    {"Ring", [](const HandSkeleton& p) { return p.ring.splay; }},
    {"Little", [](const HandSkeleton& p) { return p.little.splay; }},
}};

std::string_view side_letter(Side side) { return side == Side::Left ? "L" : "R"; }
std::string_view side_word(Side side) { return side == Side::Left ? "Left" : "Right"; }

// Parts left out are empty and add nothing, so names of different lengths share this function:
// "L", "HRing1" and "B" give "/avatar/parameters/LHRing1B".
std::string address(std::string_view a, std::string_view b = {}, std::string_view c = {}, std::string_view d = {}) {
  std::string text;
  text.reserve(kPrefix.size() + a.size() + b.size() + c.size() + d.size());
  text.append(kPrefix).append(a).append(b).append(c).append(d);
  return text;
}

// A NaN stays NaN: neither bound moves it.
float splay_value(float splay) {
  // The negative divisor flips the sign: a splay of 10 becomes -0.4, while -50 becomes 2 and is
  // then held at 1.
  const float v = splay / -25.0f;
  if (std::isnan(v)) return v;
  return std::min(std::max(v, -1.0f), 1.0f);
}

// The hand's bend, bent-flag and splay parameters and "Default", appended to `messages`.
void append_vrchat_finger_parameters(std::vector<OscMessage>& messages, const HandSkeleton& pose,
                                     const VRChatConfig& vrc, Side side) {
  const auto s = side_letter(side);
  for (const auto& bend : kBendParameters) {
    // The value is inverted and squeezed into a narrower range: a flex of 0 gives 0.7, 0.5 gives
    // 0.425 and 1 gives 0.15.
    const float p = (1.0f - bend.value(pose)) * 0.55f + 0.15f;
    messages.push_back(ipc::osc::make_osc_message(address(s, bend.name), p));
    // The flag compares the sent value p, not the raw flex, so a threshold must be chosen on p's
    // scale. With a threshold of 0.4, a flex of 0.5 gives 0.425 and true, while 0.6 gives 0.37 and
    // false.
    if (bend.threshold) messages.push_back(ipc::osc::make_osc_message(address(s, bend.name, "B"), p >= vrc.*bend.threshold));
  }
  for (const auto& splay : kSplayParameters) {
    messages.push_back(ipc::osc::make_osc_message(address(s, "H", splay.digit, "S"), splay_value(splay.splay(pose))));
  }
  // This address has no side letter, so the packet for both hands carries it twice with the same
  // value.
  messages.push_back(ipc::osc::make_osc_message(address("Default"), 1.0f));
}

// The hand's gesture and its weight, appended to `messages`.
void append_vrchat_gesture_parameters(std::vector<OscMessage>& messages, float value, Gesture gesture, Side side,
                                      float weight_threshold) {
  float weight = 0.0f;
  // At or below the threshold the weight stays 0; a NaN value fails this test and also gives 0.
  if (value > weight_threshold) {
    const float e = 1.0f - weight_threshold;
    // The part above the threshold is rescaled to 0 to 1: value 0.75 with threshold 0.5 gives 0.5,
    // and values over 1 count as 1. A threshold too close to 1 leaves the weight at 0 instead of
    // dividing by almost nothing.
    if (!(e < 0.001f)) weight = (std::min(value, 1.0f) - weight_threshold) / e;
  }
  const auto w = side_word(side);
  messages.push_back(ipc::osc::make_osc_message(address("FKGesture", w), static_cast<std::int32_t>(gesture)));
  messages.push_back(ipc::osc::make_osc_message(address("FKGesture", w, "Weight"), weight));
}

}  // namespace

std::vector<OscMessage> build_vrchat_finger_parameters(const HandSkeleton& pose, const VRChatConfig& vrc, Side side) {
  std::vector<OscMessage> messages;
  messages.reserve(20);
  append_vrchat_finger_parameters(messages, pose, vrc, side);
  return messages;
}

std::vector<OscMessage> build_vrchat_gesture_parameters(float value, Gesture gesture, Side side,
                                                        float weight_threshold) {
  std::vector<OscMessage> messages;
  messages.reserve(2);
  append_vrchat_gesture_parameters(messages, value, gesture, side, weight_threshold);
  return messages;
}

OutgoingOscPacket build_vrchat_parameters(const HandSkeleton& left_pose, const HandSkeleton& right_pose,
                                          const VRChatConfig& left_vrc, const VRChatConfig& right_vrc,
                                          Gesture left_gesture, Gesture right_gesture,
                                          float left_weight_threshold, float right_weight_threshold) {
  OutgoingOscPacket packet{.messages = {}, .target = ipc::osc::OscTarget::VRChat};
  auto& messages = packet.messages;
  // Each hand adds 20 finger messages and 2 gesture messages, which makes 44 for both.
  messages.reserve(44);
  append_vrchat_finger_parameters(messages, left_pose, left_vrc, Side::Left);
  append_vrchat_finger_parameters(messages, right_pose, right_vrc, Side::Right);
  append_vrchat_gesture_parameters(messages, left_pose.index.flex.mcp, left_gesture, Side::Left, left_weight_threshold);
  append_vrchat_gesture_parameters(messages, right_pose.index.flex.mcp, right_gesture, Side::Right,
                                   right_weight_threshold);
  return packet;
}

}  // namespace tessaron::device::external::vrchat
