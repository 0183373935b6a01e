/*
 * Copies a device's two hands, and separately its summary values, into records that own their
 * data, so they can be encoded after the sources have changed. The snapshot builder pairs each
 * record with the tag of the message it becomes, and the vector's order is the sending order. The
 * info builder flattens optional readings into plain numbers.
 */
#include "device/external/codec/product_osc/hc_snapshot.hpp"

namespace tessaron::device::external::product_osc {
namespace {

using shared::handheld_controller::version::ConnectionStatus;
using shared::handheld_controller::version::HandLinkState;

HcHandRecord hand_record(std::string_view id, const HcHandSource& hand, std::uint8_t is_left) {
  return {std::string(id), hand.pose, is_left};
}

HcWristRecord wrist_record(std::string_view id, const Quaternion& wrist, std::uint8_t is_left) {
  return {std::string(id), wrist, is_left};
}

}  // namespace

HcDeviceSnapshot build_hc_device_snapshot(std::string_view device_id, const HcHandSource& left,
                                          const HcHandSource& right) {
  HcDeviceSnapshot snapshot;
  auto& entries = snapshot.entries;
  // One null wrist drops the pair, which also keeps both dereferences below valid. Two Hand, two
  // HandQuat and two Controller entries make 6; the wrists make it 8.
  const bool has_wrists = left.wrist && right.wrist;
  entries.reserve(has_wrists ? 8 : 6);
  entries.push_back({HcMessage::Hand, hand_record(device_id, left, 1)});
  entries.push_back({HcMessage::Hand, hand_record(device_id, right, 0)});
  // Same record as for Hand: the tag alone later decides whether angles or rotations are encoded
  // from it.
  entries.push_back({HcMessage::HandQuat, hand_record(device_id, left, 1)});
  entries.push_back({HcMessage::HandQuat, hand_record(device_id, right, 0)});
  if (has_wrists) {
    entries.push_back({HcMessage::Wrist, wrist_record(device_id, *left.wrist, 1)});
    entries.push_back({HcMessage::Wrist, wrist_record(device_id, *right.wrist, 0)});
  }
  entries.push_back({HcMessage::Controller, HcControllerRecord{std::string(device_id), left.general, 1}});
  entries.push_back({HcMessage::Controller, HcControllerRecord{std::string(device_id), right.general, 0}});
  return snapshot;
}

HcDeviceInfo build_hc_device_info(std::string_view device_id, bool is_main, HcDeviceKind kind,
                                  const HcDeviceSummary& summary) {
  const auto connected = [](const HandLinkState& hand) { return hand.connection == ConnectionStatus::Connected; };
  // The connected flags do not gate the readings: a hand that is not Connected still passes on a
  // battery or ping that is present.
  return {.device_id = std::string(device_id),
          .is_main = is_main,
          .kind = kind,
          .name = std::string(summary.name),
          .color = summary.color,
          .dongle_ping = summary.dongle_ping.value_or(0.0f),
          .left_connected = connected(summary.left),
          .left_battery = summary.left.battery.value_or(0),
          .left_ping = summary.left.ping.value_or(0.0f),
          .right_connected = connected(summary.right),
          .right_battery = summary.right.battery.value_or(0),
          .right_ping = summary.right.ping.value_or(0.0f)};
}

}  // namespace tessaron::device::external::product_osc
