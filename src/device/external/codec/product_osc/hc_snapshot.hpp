#pragma once
// What the output loop takes from one device on each tick for the product's own
// OSC protocol: the snapshot its family's sender task sends (copied under the
// device's context lock, sent outside it) and the device's line in /TN/HC/Device.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config_entity/v27/common.hpp"
#include "device/shared/components/controller/general_controller_state.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"
#include "device/shared/handheld_controller/version/version.hpp"
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::device::external::product_osc {

using shared::components::controller::GeneralControllerState;
using shared::components::pose::HandSkeleton;
using shared::components::pose::Quaternion;

struct HcHandRecord {
  std::string device_id;
  HandSkeleton pose;  // the default-rest-set skeleton
  std::uint8_t is_left = 0;  // 1 left, 0 right
  bool operator==(const HcHandRecord&) const = default;
};

struct HcWristRecord {
  std::string device_id;
  Quaternion wrist;  // the newest relative wrist rotation; the identity while none arrived
  std::uint8_t is_left = 0;
  bool operator==(const HcWristRecord&) const = default;
};

struct HcControllerRecord {
  std::string device_id;
  GeneralControllerState general;
  std::uint8_t is_left = 0;
  bool operator==(const HcControllerRecord&) const = default;
};

// The message a record goes out as.
enum class HcMessage : std::uint8_t { Hand, HandQuat, Wrist, Controller };

struct HcSnapshotEntry {
  HcMessage message;
  std::variant<HcHandRecord, HcWristRecord, HcControllerRecord> record;
  bool operator==(const HcSnapshotEntry&) const = default;
};

// In sending order: Hand left, right; HandQuat left, right; Wrist left, right
// (gloves only); Controller left, right.
struct HcDeviceSnapshot {
  std::vector<HcSnapshotEntry> entries;
};

// One hand as the device's snapshot holds it; `wrist` (the newest relative wrist
// rotation) is null for a family without wrist orientation (the sheet sensor).
struct HcHandSource {
  const HandSkeleton& pose;
  const GeneralControllerState& general;
  const Quaternion* wrist;
};

// Copies both hands into a new snapshot.
HcDeviceSnapshot build_hc_device_snapshot(std::string_view device_id, const HcHandSource& left,
                                          const HcHandSource& right);

// The family sent in /TN/HC/Device's kind field, as its number.
using HcDeviceKind = serial_device::communicator::DeviceKind;

struct HcDeviceInfo {
  std::string device_id;
  bool is_main = false;
  HcDeviceKind kind = HcDeviceKind::Fennick;
  std::string name;
  config_entity::v27::DeviceColor color = config_entity::v27::DeviceColor::Magenta;
  float dongle_ping = 0.0f;
  bool left_connected = false;
  std::uint32_t left_battery = 0;
  float left_ping = 0.0f;
  bool right_connected = false;
  std::uint32_t right_battery = 0;
  float right_ping = 0.0f;
  bool operator==(const HcDeviceInfo&) const = default;
};

// The summary values of a device, as its snapshot holds them.
struct HcDeviceSummary {
  std::string_view name;
  config_entity::v27::DeviceColor color;
  std::optional<float> dongle_ping;
  const shared::handheld_controller::version::HandLinkState& left;
  const shared::handheld_controller::version::HandLinkState& right;
};

// Absent pings and batteries become 0; only Connected counts as connected.
HcDeviceInfo build_hc_device_info(std::string_view device_id, bool is_main, HcDeviceKind kind,
                                  const HcDeviceSummary& summary);

}  // namespace tessaron::device::external::product_osc
