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

#include <boost/mp11/algorithm.hpp>

#include "config_entity/v27/common.hpp"
#include "config_entity/vocabulary.hpp"
#include "device/families/family_table.hpp"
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

// What a device's entry shows: a family with devices its FamilySummary, a family
// without devices its own summary record.
template <class Family>
struct SummaryOf {
  using type = FamilySummary;
};
template <class Family>
  requires requires { typename Family::Summary; }
struct SummaryOf<Family> {
  using type = typename Family::Summary;
};
template <DeviceKind Kind>
using SummaryOfKind = typename SummaryOf<FamilyOfKind<Kind>>::type;

// The arms of a document's family-tagged union: one per family, in kind order, each
// holding what `ValueOfKind` names for its kind.
template <class Arms, template <DeviceKind> class ValueOfKind>
constexpr bool arms_follow_family_list() {
  namespace mp11 = boost::mp11;
  if (std::variant_size_v<Arms> != mp11::mp_size<FamilyList>::value) return false;
  bool follows = true;
  mp11::mp_for_each<mp11::mp_iota<mp11::mp_size<FamilyList>>>([&](auto i) {
    using Arm = std::variant_alternative_t<decltype(i)::value, Arms>;
    follows = follows && std::is_same_v<decltype(Arm::value), ValueOfKind<static_cast<DeviceKind>(decltype(i)::value)>>;
  });
  return follows;
}

// A family-tagged union's tags are the families' names, in kind order.
#define TESSARON_FAMILY_TAGGED_UNION(T, ValueOfKind)                                          \
  [[maybe_unused]] inline constexpr std::string_view tessaron_type_name(const T*) { return #T; } \
  [[maybe_unused]] inline constexpr auto tessaron_variant_names(const T*) { return kFamilyNames; } \
  static_assert(arms_follow_family_list<decltype(T::value), ValueOfKind>(),                      \
                "one arm per family in kind order, named and holding as the family list says")

struct DeviceSummary {
  struct Fennick {
    SummaryOfKind<DeviceKind::Fennick> value;
    bool operator==(const Fennick&) const = default;
  };
  struct Verlane {
    SummaryOfKind<DeviceKind::Verlane> value;
    bool operator==(const Verlane&) const = default;
  };
  struct Fennick2 {
    SummaryOfKind<DeviceKind::Fennick2> value;
    bool operator==(const Fennick2&) const = default;
  };
  struct Orbisk {
    SummaryOfKind<DeviceKind::Orbisk> value;
    bool operator==(const Orbisk&) const = default;
  };
  std::variant<Fennick, Verlane, Fennick2, Orbisk> value;
  bool operator==(const DeviceSummary&) const = default;
};
TESSARON_FAMILY_TAGGED_UNION(DeviceSummary, SummaryOfKind);

struct DeviceInfo {
  std::string id;
  DeviceSummary summary;
  bool operator==(const DeviceInfo&) const = default;
};
TESSARON_RECORD(DeviceInfo, id, summary)

// The family an entry's summary names, which the selection commands store with its id.
inline DeviceKind device_info_kind(const DeviceInfo& info) {
  return static_cast<DeviceKind>(info.summary.value.index());
}

struct SelectedDevice {
  std::string id;
  DeviceKind kind = DeviceKind::Fennick2;
  bool operator==(const SelectedDevice&) const = default;
};
TESSARON_RECORD(SelectedDevice, id, kind)


// ---- The selected device's whole state ----------------------------------------------

// One alternative per family, holding the record its descriptor names.
struct SelectedDeviceState {
  struct Fennick {
    StateRecordOfKind<DeviceKind::Fennick> value;
    bool operator==(const Fennick&) const = default;
  };
  struct Verlane {
    StateRecordOfKind<DeviceKind::Verlane> value;
    bool operator==(const Verlane&) const = default;
  };
  struct Fennick2 {
    StateRecordOfKind<DeviceKind::Fennick2> value;
    bool operator==(const Fennick2&) const = default;
  };
  struct Orbisk {
    StateRecordOfKind<DeviceKind::Orbisk> value;
    bool operator==(const Orbisk&) const = default;
  };
  std::variant<Fennick, Verlane, Fennick2, Orbisk> value;
  bool operator==(const SelectedDeviceState&) const = default;
};
TESSARON_FAMILY_TAGGED_UNION(SelectedDeviceState, StateRecordOfKind);

struct DeviceState {
  List<DeviceInfo> device_info;
  std::optional<SelectedDevice> selected_device;
  std::optional<SelectedDeviceState> selected_device_state;
  bool operator==(const DeviceState&) const = default;
};
TESSARON_RECORD(DeviceState, device_info, selected_device, selected_device_state)

}  // namespace tessaron::device
