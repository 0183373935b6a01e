/*
 * Flattens snapshot records and device infos into OSC messages. Each per-hand builder starts from
 * a shared three-value prefix, appends its values through the small helpers and moves the list
 * into the message. Values carry no names, so a receiver knows them by position alone and any
 * reordering here changes the protocol. For a whole snapshot, the record's type and the entry's
 * tag choose the builder, and the entries' order is kept.
 */
#include "device/external/codec/product_osc/messages.hpp"
#include "device/external/codec/product_osc/protocol_version.hpp"

#include <string>

namespace tessaron::device::external::product_osc {
namespace {

using shared::components::controller::ButtonState;
using shared::components::pose::FingerSkeleton;
using shared::components::pose::HandSkeleton;
using shared::components::pose::Quaternion;
using ipc::osc::OscArgument;

const std::string kPrefix = "/TN/HC/";

using Arguments = std::vector<OscArgument>;

// `count` is the message's total, these three values included. It only reserves memory, so a wrong
// count costs a reallocation and does not change the message.
Arguments per_hand_prefix(const std::string& device_id, std::uint8_t is_left, std::size_t count) {
  Arguments arguments;
  arguments.reserve(count);
  arguments.emplace_back(kProtocolVersion);
  arguments.emplace_back(device_id);
  arguments.emplace_back(std::int32_t{is_left});
  return arguments;
}

// The real part w goes first here, unlike the VMC bone messages, which send it last.
void quaternion_to_osc_floats(Arguments& out, const Quaternion& q) {
  for (float value : {q.w, q.x, q.y, q.z}) out.emplace_back(value);
}

void finger_bones_to_osc_floats(Arguments& out, const FingerSkeleton& finger) {
  for (const auto* bone : {&finger.mcp, &finger.pip, &finger.dip}) quaternion_to_osc_floats(out, *bone);
}

// A digit's block is stored splay first and sent with the three flex values first.
void flex_block_to_osc_floats(Arguments& out, float splay, float flex1, float flex2, float flex3) {
  // Stored splay 5 with flexes 10, 20, 30 goes out as 10, 20, 30, 5.
  for (float value : {flex1, flex2, flex3, splay}) out.emplace_back(value);
}

// Reverses the enum's numbering: an underlying 0 is sent as 2, 1 stays 1, and 2 is sent as 0.
// Renumbering ButtonState would therefore change the protocol.
std::int32_t button_on_wire(ButtonState state) { return 2 - static_cast<std::int32_t>(state); }

}  // namespace

OscMessage build_hc_device_message(std::span<const HcDeviceInfo> devices) {
  Arguments arguments;
  // Two devices give 1 + 24 = 25 arguments; with no devices the message still goes out, holding
  // the version alone. A value added to the loop must be added to the 12 as well.
  arguments.reserve(1 + 12 * devices.size());
  arguments.emplace_back(kProtocolVersion);
  for (const auto& d : devices) {
    arguments.emplace_back(d.device_id);
    arguments.emplace_back(std::int32_t{d.is_main});
    arguments.emplace_back(static_cast<std::int32_t>(d.kind));  // the family's wire number
    arguments.emplace_back(d.name);
    arguments.emplace_back(static_cast<std::int32_t>(d.color));
    arguments.emplace_back(d.dongle_ping);
    arguments.emplace_back(std::int32_t{d.left_connected});
    arguments.emplace_back(static_cast<std::int32_t>(d.left_battery));
    arguments.emplace_back(d.left_ping);
    arguments.emplace_back(std::int32_t{d.right_connected});
    arguments.emplace_back(static_cast<std::int32_t>(d.right_battery));
    arguments.emplace_back(d.right_ping);
  }
  return {kPrefix + "Device", std::move(arguments)};
}

OscMessage build_hc_hand_message(const HcHandRecord& record) {
  const HandSkeleton& pose = record.pose;
  // 3 prefix values + 5 digits of 4 values = 23.
  auto arguments = per_hand_prefix(record.device_id, record.is_left, 23);
  flex_block_to_osc_floats(arguments, pose.thumb.splay, pose.thumb.flex.cmc, pose.thumb.flex.mcp, pose.thumb.flex.ip);
  for (const auto* finger : {&pose.index, &pose.middle, &pose.ring, &pose.little}) {
    flex_block_to_osc_floats(arguments, finger->splay, finger->flex.mcp, finger->flex.pip, finger->flex.dip);
  }
  return {kPrefix + "Hand", std::move(arguments)};
}

OscMessage build_hc_hand_quat_message(const HcHandRecord& record) {
  const HandSkeleton& pose = record.pose;
  // 3 prefix values + 15 bones of 4 values = 63. The thumb has its own loop because its joints are
  // cmc, mcp and ip, where the fingers have mcp, pip and dip.
  auto arguments = per_hand_prefix(record.device_id, record.is_left, 63);
  for (const auto* bone : {&pose.thumb.cmc, &pose.thumb.mcp, &pose.thumb.ip}) quaternion_to_osc_floats(arguments, *bone);
  for (const auto* finger : {&pose.index, &pose.middle, &pose.ring, &pose.little}) {
    finger_bones_to_osc_floats(arguments, *finger);
  }
  return {kPrefix + "HandQuat", std::move(arguments)};
}

OscMessage build_hc_wrist_message(const HcWristRecord& record) {
  auto arguments = per_hand_prefix(record.device_id, record.is_left, 7);
  quaternion_to_osc_floats(arguments, record.wrist);
  return {kPrefix + "Wrist", std::move(arguments)};
}

OscMessage build_hc_controller_message(const HcControllerRecord& record) {
  const auto& s = record.general;
  // 3 prefix values + 6 buttons + 7 analog values = 16. All buttons come before the first float.
  auto arguments = per_hand_prefix(record.device_id, record.is_left, 16);
  for (ButtonState b : {s.button_a, s.button_b, s.button_sys, s.trigger.button, s.joystick.button, s.trackpad.button}) {
    arguments.emplace_back(button_on_wire(b));
  }
  for (float v : {s.trigger.value, s.grip.value, s.grip.force, s.joystick.x, s.joystick.y, s.trackpad.x, s.trackpad.y}) {
    arguments.emplace_back(v);
  }
  return {kPrefix + "Controller", std::move(arguments)};
}

std::vector<OscMessage> build_hc_snapshot_messages(const HcDeviceSnapshot& snapshot) {
  // Visiting picks the overload by record type. `kind` matters only for hand records, which serve
  // two messages; for the other types the tag is not looked at.
  struct Builder {
    HcMessage kind;
    OscMessage operator()(const HcHandRecord& r) const {
      return kind == HcMessage::Hand ? build_hc_hand_message(r) : build_hc_hand_quat_message(r);
    }
    OscMessage operator()(const HcWristRecord& r) const { return build_hc_wrist_message(r); }
    OscMessage operator()(const HcControllerRecord& r) const { return build_hc_controller_message(r); }
  };
  std::vector<OscMessage> messages;
  messages.reserve(snapshot.entries.size());
  for (const auto& entry : snapshot.entries) messages.push_back(std::visit(Builder{entry.message}, entry.record));
  return messages;
}

}  // namespace tessaron::device::external::product_osc
