#pragma once
// The first-generation glove as the family list sees it: its kind and names, its
// ports and outputs, its set-up and tasks, and what it answers each tick; its own
// types that cross the command boundary are in boundary_types.hpp, which the
// boundary's readers and writers take without the rest.
#include <string_view>

#include "device/fennick/boundary_types.hpp"
#include "device/fennick/device_task.hpp"
#include "device/fennick/events.hpp"
#include "device/fennick/outputs/outputs.hpp"
#include "device/fennick/outputs/vr.hpp"
#include "device/fennick/setup.hpp"
#include "device/shared/snapshot/output_feeds.hpp"
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::device {

// A registered first-generation glove: id, link, events, context and stop flag that its
// tasks get.
struct FennickDevice {
  fennick::FennickDeviceParts parts;
};

namespace fennick {

struct FennickFamily {
  static constexpr DeviceKind kind = DeviceKind::Fennick;
  // Its name in its log lines ("Run <name> | <id>") and in the device state's tags.
  static constexpr std::string_view name = "Fennick";
  static constexpr std::string_view log_target = kLogTarget;
  static constexpr const serial_device::communicator::DongleFamily& ports =
      serial_device::communicator::dongle_ports(kind);
  static constexpr shared::snapshot::OutputFeeds feeds{
      .kind = kind, .product_protocol = true, .main_vmc = true, .main_vrchat = true, .motionbuilder = true, .vr = true};
  static constexpr bool commands_write_plain_texts = true;

  using Device = FennickDevice;
  using StateRecord = FennickDeviceState;

  // (id, the composition's input, store): its input is its field of FamilyEstimators.
  static constexpr auto set_up = &set_up_fennick_device;
  static constexpr auto ticker_task = &fennick_ticker_task;
  static constexpr auto device_task = [](const FennickDeviceParts& parts) { return fennick_device_task(parts); };

  static constexpr auto snapshot = &take_fennick_snapshot;
  static constexpr auto state_record = &clone_fennick_state;
  static constexpr auto osc_haptics = &fennick_apply_osc_haptics;
  static constexpr auto claim_vr_index = &fennick_claim_vr_device_index;
  static constexpr auto vr_hand_message = &fennick_apply_vr_message;
};

}  // namespace fennick
}  // namespace tessaron::device
