#pragma once
// The second-generation glove as the family list sees it: its kind and names, its
// ports and outputs, its set-up and tasks, and what it answers each tick; its own
// types that cross the command boundary are in boundary_types.hpp, which the
// boundary's readers and writers take without the rest.
#include <string_view>

#include "device/fennick2/boundary_types.hpp"
#include "device/fennick2/device_task.hpp"
#include "device/fennick2/events.hpp"
#include "device/fennick2/outputs/outputs.hpp"
#include "device/fennick2/outputs/vr.hpp"
#include "device/fennick2/setup.hpp"
#include "device/shared/snapshot/output_feeds.hpp"
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::device {

// A registered second-generation glove: id, link, events, context, stop flag, and the
// family's own shares (ready flags, notice list, shared-section reload count).
struct Fennick2Device {
  fennick2::Fennick2DeviceParts parts;
};

namespace fennick2 {

struct Fennick2Family {
  static constexpr DeviceKind kind = DeviceKind::Fennick2;
  // Its name in its log lines ("Run <name> | <id>") and in the device state's tags.
  static constexpr std::string_view name = "Fennick2";
  static constexpr std::string_view log_target = kLogTarget;
  static constexpr const serial_device::communicator::DongleFamily& ports =
      serial_device::communicator::dongle_ports(kind);
  static constexpr shared::snapshot::OutputFeeds feeds{
      .kind = kind, .product_protocol = true, .main_vmc = true, .main_vrchat = true, .motionbuilder = true, .vr = true};
  static constexpr bool commands_write_plain_texts = true;

  using Device = Fennick2Device;
  using StateRecord = Fennick2DeviceState;

  // (id, the composition's input, store): its input is its field of FamilyEstimators.
  static constexpr auto set_up = &set_up_fennick2_device;
  static constexpr auto ticker_task = &fennick2_ticker_task;
  static constexpr auto device_task = &fennick2_device_task;

  static constexpr auto snapshot = &take_fennick2_snapshot;
  static constexpr auto state_record = &clone_fennick2_state;
  static constexpr auto osc_haptics = &fennick2_apply_osc_haptics;
  static constexpr auto claim_vr_index = &fennick2_claim_vr_device_index;
  static constexpr auto vr_hand_message = &fennick2_apply_vr_message;
};

}  // namespace fennick2
}  // namespace tessaron::device
