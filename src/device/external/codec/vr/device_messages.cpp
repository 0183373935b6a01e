/*
 * Turns one snapshot into an ordered message list: both announcements, at most one update per
 * hand, then the queued requests. The snapshot is used up, because its requests are moved out at
 * the end.
 */
#include "device/external/codec/vr/device_messages.hpp"

#include "device/external/codec/vr/hand_update.hpp"

namespace tessaron::device::external::vr {
namespace {

using shared::snapshot::HandSnapshot;

vr_msg::AppMessageKind announce(const HandSnapshot& hand) {
  vr_msg::AppMessageKind message;
  auto& a = *message.mutable_device_announce();
  a.set_serial_number(hand.serial);
  a.set_device_kind(hand.vr_kind);
  if (const auto battery = hand.link.battery) a.set_aux(*battery);
  return message;
}

}  // namespace

std::vector<vr_msg::AppMessageKind> build_vr_device_messages(shared::snapshot::DeviceSnapshot&& snapshot) {
  std::vector<vr_msg::AppMessageKind> messages{announce(snapshot.left), announce(snapshot.right)};
  // Two announcements and at most two updates make the 4, so 3 requests reserve room for 7.
  messages.reserve(4 + snapshot.vr_requests.size());
  for (const HandSnapshot* hand : {&snapshot.left, &snapshot.right}) {
    const auto index = hand->vr_device_index;
    if (!index) continue;
    // The flag's presence, not its value, picks the sheet form: a present false still sends a
    // sheet update.
    if (const auto pressed = hand->sheet_trackpad_pressed) {
      auto& update = *messages.emplace_back().mutable_sheet_hand_update();
      update.set_device_index(*index);
      *update.mutable_hand_pose() = fill_vr_hand_pose(hand->pose);
      update.set_flag(*pressed);
    } else {
      *messages.emplace_back().mutable_glove_hand_update() = fill_vr_hand_update(*index, hand->pose, hand->general);
    }
  }
  for (auto& request : snapshot.vr_requests) messages.push_back(std::move(request));
  return messages;
}

}  // namespace tessaron::device::external::vr
