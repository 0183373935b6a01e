/*
 * Flattens a glove device's pose into one flat argument list for MotionBuilder. Helpers turn a
 * quaternion into 4 floats, a finger into 12 and a hand into 60, and the builder appends these
 * between the texts and the colour. The arguments carry no labels, so their order is the format.
 */
#include "device/external/codec/motionbuilder/message.hpp"

#include <algorithm>
#include <string>

namespace tessaron::device::external::motionbuilder {
namespace {

// Indexed by DeviceColor, Magenta to White.
constexpr std::array<std::array<std::int32_t, 3>, 8> kColors{{
    {213, 0, 249}, {255, 61, 0}, {245, 124, 0}, {255, 234, 0},
    {0, 200, 83},  {24, 255, 255}, {41, 98, 255}, {255, 255, 255},
}};

// The cast matters where char is signed: a byte of 0x80 or more would be negative and pass the
// test. Empty text counts as plain.
bool is_plain_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

template <std::size_t N>
void append(std::vector<ipc::osc::OscArgument>& out, const std::array<float, N>& values) {
  for (float v : values) out.emplace_back(v);
}

}  // namespace

std::array<float, 4> quaternion_to_floats(const Quaternion& q) { return {q.w, q.x, q.y, q.z}; }

std::array<float, 12> flatten_finger_quaternions(const FingerSkeleton& finger) {
  std::array<float, 12> values{};
  auto at = values.begin();
  // Each copy returns the position after its last value, so mcp fills 0 to 3, pip 4 to 7 and dip 8
  // to 11.
  for (const auto* bone : {&finger.mcp, &finger.pip, &finger.dip}) at = std::ranges::copy(quaternion_to_floats(*bone), at).out;
  return values;
}

// The thumb takes the first 12 values and the four fingers 12 each: index starts at 12, middle at
// 24, ring at 36 and little at 48.
std::array<float, 60> flatten_hand_quaternions(const HandSkeleton& skeleton) {
  std::array<float, 60> values{};
  auto at = values.begin();
  for (const auto* bone : {&skeleton.thumb.cmc, &skeleton.thumb.mcp, &skeleton.thumb.ip}) {
    at = std::ranges::copy(quaternion_to_floats(*bone), at).out;
  }
  for (const auto* finger : {&skeleton.index, &skeleton.middle, &skeleton.ring, &skeleton.little}) {
    at = std::ranges::copy(flatten_finger_quaternions(*finger), at).out;
  }
  return values;
}

// The enum value is the table index, so it must lie in 0 to 7, and reordering either one changes
// the colours sent.
std::array<std::int32_t, 3> motionbuilder_rgb(DeviceColor color) { return kColors[static_cast<std::size_t>(color)]; }

ipc::osc::OutgoingOscPacket build_motionbuilder_message(const MotionBuilderInputs& inputs) {
  std::vector<ipc::osc::OscArgument> arguments;
  // 1 id + 2 × 60 finger values + 2 × 4 wrist values + 1 name + 3 colour channels = 133.
  arguments.reserve(133);
  arguments.emplace_back(std::string(inputs.device_id));
  append(arguments, flatten_hand_quaternions(inputs.left));
  append(arguments, flatten_hand_quaternions(inputs.right));
  append(arguments, quaternion_to_floats(inputs.left_wrist));
  append(arguments, quaternion_to_floats(inputs.right_wrist));
  // The fallback is sent as given, without the same test.
  arguments.emplace_back(std::string(is_plain_ascii(inputs.dongle_name) ? inputs.dongle_name : inputs.fallback_name));
  for (std::int32_t channel : motionbuilder_rgb(inputs.color)) arguments.emplace_back(channel);
  ipc::osc::OutgoingOscPacket packet{.messages = {}, .target = ipc::osc::OscTarget::MotionBuilder};
  packet.messages.push_back({"/Fennick", std::move(arguments)});  // a braced list would copy all 133
  return packet;
}

}  // namespace tessaron::device::external::motionbuilder
