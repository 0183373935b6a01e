#pragma once
// The sheet sensor as the family list sees it: its kind and names, its ports and
// outputs, its set-up and tasks, and what it answers each tick; its own types that
// cross the command boundary are in boundary_types.hpp, which the boundary's readers
// and writers take without the rest.
#include <cstddef>
#include <string>
#include <string_view>

#include "device/shared/snapshot/output_feeds.hpp"
#include "device/verlane/boundary_types.hpp"
#include "device/verlane/device_task.hpp"
#include "device/verlane/events.hpp"
#include "device/verlane/outputs/outputs.hpp"
#include "device/verlane/outputs/state_record.hpp"
#include "device/verlane/outputs/vr.hpp"
#include "device/verlane/setup.hpp"
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::device {

// A registered sheet sensor: id, link, events, context, stop flag.
struct VerlaneDevice {
  verlane::VerlaneDeviceParts parts;
};

namespace verlane {

struct VerlaneFamily {
  static constexpr DeviceKind kind = DeviceKind::Verlane;
  // Its name in its log lines ("Run <name> | <id>") and in the device state's tags.
  static constexpr std::string_view name = "Verlane";
  static constexpr std::string_view log_target = kLogTarget;
  static constexpr const serial_device::communicator::DongleFamily& ports =
      serial_device::communicator::dongle_ports(kind);
  static constexpr shared::snapshot::OutputFeeds feeds{
      .kind = kind, .product_protocol = true, .main_vrchat = true, .vr = true};
  static constexpr bool commands_write_plain_texts = true;

  using Device = VerlaneDevice;
  using StateRecord = VerlaneDeviceState;

  // Its set-up needs nothing from the program's composition.
  static constexpr auto set_up = [](const std::string& id, app::config::AppConfigStore& store) {
    return set_up_verlane_device(id, store);
  };
  static constexpr auto ticker_task = &verlane_ticker_task;
  static constexpr auto device_task = [](const VerlaneDeviceParts& parts) { return verlane_device_task(parts); };

  // It keeps no VMC states and queues no VR requests: there is nothing to take.
  static constexpr auto snapshot = [](const std::string& id, prelude::MutexLocked<VerlaneContext>& context,
                                      shared::snapshot::SnapshotTake, MonotonicTime) {
    return take_verlane_snapshot(id, context);
  };
  static constexpr auto state_record = &clone_verlane_state;
  // A sheet has no vibration motors: haptics asked for over OSC are ignored.
  static constexpr std::nullptr_t osc_haptics = nullptr;
  static constexpr auto claim_vr_index = &verlane_claim_vr_device_index;
  static constexpr auto vr_hand_message = &verlane_apply_vr_message;
};

}  // namespace verlane
}  // namespace tessaron::device
