#pragma once
// What the front end sees live of the devices: one summary per registered
// device, the device the user selected and the whole state of that device.
// Held once in the device manager and rebuilt on every tick of the
// device-state session; every value is a copy that refers back to nothing.
// The descriptions below fix the document's keys and their order.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config_entity/v27/common.hpp"
#include "config_entity/vocabulary.hpp"
#include "device/families/family_table.hpp"
#include "device/orbisk/tracker_records.hpp"
#include "device/shared/handheld_controller/version/version.hpp"
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::device {

using config_entity::List;
using config_entity::v27::DeviceColor;
using shared::handheld_controller::version::HandLinkState;

struct HandSummary {
  HandLinkState device;
  bool operator==(const HandSummary&) const = default;
};
TESSARON_RECORD(HandSummary, device)

struct FamilySummary {
  std::string name;
  DeviceColor color = DeviceColor::Blue;
  std::optional<std::uint8_t> channel;
  bool has_firmware_update = false;
  HandSummary left;
  HandSummary right;
  bool operator==(const FamilySummary&) const = default;
};
TESSARON_RECORD(FamilySummary, name, color, channel, has_firmware_update, left, right)

// The tracker kit's summary carries nothing: {"Orbisk":{}}.
struct OrbiskSummary {
  bool operator==(const OrbiskSummary&) const = default;
};
TESSARON_RECORD(OrbiskSummary)

struct DeviceSummary {
  struct Fennick {
    FamilySummary value;
    bool operator==(const Fennick&) const = default;
  };
  struct Verlane {
    FamilySummary value;
    bool operator==(const Verlane&) const = default;
  };
  struct Fennick2 {
    FamilySummary value;
    bool operator==(const Fennick2&) const = default;
  };
  struct Orbisk {
    OrbiskSummary value;
    bool operator==(const Orbisk&) const = default;
  };
  std::variant<Fennick, Verlane, Fennick2, Orbisk> value;
  bool operator==(const DeviceSummary&) const = default;
};
TESSARON_TAGGED_ENUM(DeviceSummary, "Fennick", "Verlane", "Fennick2", "Orbisk");

struct DeviceInfo {
  std::string id;
  DeviceSummary summary;
  bool operator==(const DeviceInfo&) const = default;
};
TESSARON_RECORD(DeviceInfo, id, summary)

// The family an entry's summary names, which the selection commands store with its id.
inline DeviceKind device_info_kind(const DeviceInfo& info) {
  static_assert(std::variant_size_v<decltype(DeviceSummary::value)> == 4, "one summary per kind, in kind order");
  return static_cast<DeviceKind>(info.summary.value.index());
}

struct SelectedDevice {
  std::string id;
  DeviceKind kind = DeviceKind::Fennick2;
  bool operator==(const SelectedDevice&) const = default;
};
TESSARON_RECORD(SelectedDevice, id, kind)


// ---- The selected device's whole state ----------------------------------------------

// One alternative per family whose context exists, holding the record the family
// table names for its kind; the sheet sensor adds its own with its context.
struct SelectedDeviceState {
  struct Fennick {
    StateRecordOfKind<DeviceKind::Fennick> value;
    bool operator==(const Fennick&) const = default;
  };
  struct Fennick2 {
    StateRecordOfKind<DeviceKind::Fennick2> value;
    bool operator==(const Fennick2&) const = default;
  };
  struct Orbisk {
    OrbiskState value;
    bool operator==(const Orbisk&) const = default;
  };
  std::variant<Fennick, Fennick2, Orbisk> value;
  bool operator==(const SelectedDeviceState&) const = default;
};
TESSARON_TAGGED_ENUM(SelectedDeviceState, "Fennick", "Fennick2", "Orbisk");

struct DeviceState {
  List<DeviceInfo> device_info;
  std::optional<SelectedDevice> selected_device;
  std::optional<SelectedDeviceState> selected_device_state;
  bool operator==(const DeviceState&) const = default;
};
TESSARON_RECORD(DeviceState, device_info, selected_device, selected_device_state)

}  // namespace tessaron::device
