#pragma once
// What the registry, the outputs, the VR link and the device state ask of any family,
// answered from the family list (family_list.hpp) and never by naming a family. A
// family either has devices of its own, one per dongle, set up from the dongle's port,
// or, like the tracker kit, no dongle set-up: its state is a part of the device list.
// A descriptor that lacks something of its sort does not compile.
#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "device/families/family_list.hpp"
#include "device/shared/components/monotonic.hpp"
#include "device/shared/handheld_controller/handler_slot.hpp"
#include "device/shared/snapshot/device_kind.hpp"
#include "device/shared/snapshot/device_snapshot.hpp"
#include "device/shared/snapshot/output_feeds.hpp"
#include "device/external/codec/product_osc/requests.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device {

namespace hc = shared::handheld_controller;

// Every family: its kind, its names, its outputs, its device-state record and how its
// commands write their texts.
template <class Family>
concept FamilyDescriptor = requires {
  { Family::kind } -> std::convertible_to<DeviceKind>;
  { Family::name } -> std::convertible_to<std::string_view>;
  { Family::log_target } -> std::convertible_to<std::string_view>;
  { Family::feeds } -> std::convertible_to<shared::snapshot::OutputFeeds>;
  { Family::commands_write_plain_texts } -> std::convertible_to<bool>;
  typename Family::StateRecord;
};

// A family with devices of its own: the device (its parts), its dongle's ports, its
// set-up and tasks, and its answers of every tick. Its haptics answer may be null: its
// devices take no haptics.
template <class Family>
concept DeviceFamilyDescriptor = FamilyDescriptor<Family> && requires {
  typename Family::Device;
  Family::ports.dongle;
  Family::set_up;
  Family::ticker_task;
  Family::device_task;
  Family::snapshot;
  Family::state_record;
  Family::osc_haptics;
  Family::claim_vr_index;
  Family::vr_hand_message;
};

// A family whose state the device list holds: its share of the list, its part of the
// device state's copy of the list, and its side of the VR link.
template <class Family>
concept ListFamilyDescriptor = FamilyDescriptor<Family> && requires {
  typename Family::ListShare;
  typename Family::StateCopy;
  typename Family::Summary;
  Family::copy_state;
  Family::take_state;
  Family::vr_messages;
  Family::claim_vr_index;
};

namespace family_table_detail {
namespace mp11 = boost::mp11;

template <class Family>
using HasDevice = std::bool_constant<requires { typename Family::Device; }>;
template <class Family>
using DeviceOf = typename Family::Device;
template <class Family>
using ListShareOf = typename Family::ListShare;
template <class Family>
using StateCopyOf = typename Family::StateCopy;

// One aggregate of every family's part, each part a base.
template <class... Parts>
struct Gathered : Parts... {};

template <class... Families>
constexpr bool valid_list(mp11::mp_list<Families...>) {
  std::size_t i = 0;
  return ((static_cast<std::size_t>(Families::kind) == i++) && ...);
}
static_assert(valid_list(FamilyList{}) &&
                  mp11::mp_size<FamilyList>::value == mp11::mp_size<boost::describe::describe_enumerators<DeviceKind>>::value,
              "the family list holds one family per kind, in kind order");

template <class... Families>
constexpr std::array<std::string_view, sizeof...(Families)> names_of(mp11::mp_list<Families...>) {
  return {Families::name...};
}

template <class... Families>
constexpr std::array<shared::snapshot::OutputFeeds, sizeof...(Families)> feeds_of(mp11::mp_list<Families...>) {
  return {Families::feeds...};
}
}  // namespace family_table_detail

using DeviceFamilies = boost::mp11::mp_filter<family_table_detail::HasDevice, FamilyList>;
using ListFamilies = boost::mp11::mp_remove_if<FamilyList, family_table_detail::HasDevice>;

namespace family_table_detail {
template <class Family>
using IsFamily = std::bool_constant<FamilyDescriptor<Family>>;
template <class Family>
using IsDeviceFamily = std::bool_constant<DeviceFamilyDescriptor<Family>>;
template <class Family>
using IsListFamily = std::bool_constant<ListFamilyDescriptor<Family>>;
}  // namespace family_table_detail
static_assert(boost::mp11::mp_all_of<FamilyList, family_table_detail::IsFamily>::value,
              "every family has its kind, its names, its outputs, its record and its commands' text rule");
static_assert(boost::mp11::mp_all_of<DeviceFamilies, family_table_detail::IsDeviceFamily>::value,
              "a family with devices has its ports, its set-up, its tasks and every answer");
static_assert(boost::mp11::mp_all_of<ListFamilies, family_table_detail::IsListFamily>::value,
              "a family without devices has its share of the device list and its answers");

// A registered device: one alternative per family with devices, in kind order.
using Device = boost::mp11::mp_rename<boost::mp11::mp_transform<family_table_detail::DeviceOf, DeviceFamilies>, std::variant>;

template <class Family>
using StateRecordOf = typename Family::StateRecord;

// A device's record for the device state, one alternative per family with devices.
using FamilyStateRecord = boost::mp11::mp_rename<boost::mp11::mp_transform<StateRecordOf, DeviceFamilies>, std::variant>;

// The device list's parts that families without devices hold (the tracker kit), and
// their parts of one tick's copy of the list for the device state.
using FamilyListShares =
    boost::mp11::mp_apply<family_table_detail::Gathered, boost::mp11::mp_transform<family_table_detail::ListShareOf, ListFamilies>>;
using FamilyStateCopies =
    boost::mp11::mp_apply<family_table_detail::Gathered, boost::mp11::mp_transform<family_table_detail::StateCopyOf, ListFamilies>>;

// The family of a kind.
template <DeviceKind Kind>
using FamilyOfKind = boost::mp11::mp_at_c<FamilyList, static_cast<std::size_t>(Kind)>;

// The family whose devices are that alternative of Device.
template <class FamilyDevice>
using FamilyOfDevice =
    boost::mp11::mp_at<DeviceFamilies,
                       boost::mp11::mp_find<boost::mp11::mp_transform<family_table_detail::DeviceOf, DeviceFamilies>, FamilyDevice>>;

template <DeviceKind Kind>
using StateRecordOfKind = StateRecordOf<FamilyOfKind<Kind>>;

template <class Record>
inline constexpr DeviceKind kKindOfRecord =
    boost::mp11::mp_at<FamilyList, boost::mp11::mp_find<boost::mp11::mp_transform<StateRecordOf, FamilyList>, Record>>::kind;

// The families' names, in kind order (the device state's tags).
inline constexpr auto kFamilyNames = family_table_detail::names_of(FamilyList{});

// ---- What every family answers --------------------------------------------------------

// Which outputs a device of each kind feeds, in kind order.
inline constexpr auto kOutputFeeds = family_table_detail::feeds_of(FamilyList{});
static_assert([] {
  for (std::size_t i = 0; i < kOutputFeeds.size(); ++i) {
    if (static_cast<std::size_t>(kOutputFeeds[i].kind) != i) return false;
  }
  return true;
}(), "each family's feeds name its own kind");

constexpr const shared::snapshot::OutputFeeds& output_feeds(DeviceKind kind) {
  return kOutputFeeds[static_cast<std::size_t>(kind)];
}

// True for a family without devices, whose state the device list holds.
constexpr bool is_list_family(DeviceKind kind) {
  bool found = false;
  boost::mp11::mp_for_each<ListFamilies>([&](auto family) { found = found || decltype(family)::kind == kind; });
  return found;
}

// ---- What every device answers ------------------------------------------------------

const std::string& device_id(const Device& device);
DeviceKind device_kind(const Device& device);
const hc::SharedHandlerSlot& device_link(const Device& device);

// What removing a device from the list does: sets its stop flag first, so its tasks
// end at their next tick whoever still holds its parts, then logs the removal under
// its family's target.
void drop_device(const Device& device);

// Logs "Run <name> | <id>" under the family's target: the device is listed and its tasks
// are started.
void log_device_running(const Device& device);

// The device's snapshot of this tick, copied under one lock of its context.
shared::snapshot::DeviceSnapshot take_device_snapshot(
    const Device& device, shared::snapshot::SnapshotTake take,
    shared::components::MonotonicTime now = shared::components::MonotonicClock::now());

// The device's whole device-state record, copied under its context's lock.
FamilyStateRecord copy_device_state_record(const Device& device);

// A haptics request of the product's protocol, for one of the device's hands.
void apply_osc_haptics(const Device& device, const external::product_osc::OscHapticsRequest& request);

// When `serial` names one of the device's hands, records `idx` as its VR device index
// and answers which hand (true: left); otherwise none.
std::optional<bool> claim_vr_device_index(const Device& device, const std::string& serial, std::uint32_t idx);

// One VR driver message addressed to one of the device's hands.
void apply_vr_hand_message(const Device& device, bool is_left, const vr_msg::Message& message,
                           shared::components::MonotonicTime now);

// ---- What the families without devices answer -----------------------------------------

// Copies each such family's state from its share of the list (when it has one).
void copy_list_family_states(const FamilyListShares& shares, FamilyStateCopies& copies);

// Calls on_record with the copied state of the list family of that kind and answers
// true, or answers false when it has none in `copies`.
template <class OnRecord>
bool take_list_family_state(DeviceKind kind, FamilyStateCopies& copies, OnRecord&& on_record) {
  bool taken = false;
  boost::mp11::mp_for_each<ListFamilies>([&]<class Family>(Family) {
    if (Family::kind != kind) return;
    if (auto record = Family::take_state(copies)) {
      on_record(std::move(*record));
      taken = true;
    }
  });
  return taken;
}

// Their messages to the VR driver for this tick, family after family.
std::vector<vr_msg::AppMessageKind> list_family_vr_messages(const FamilyListShares& shares,
                                                            shared::components::MonotonicTime now);

// True when one of them has a unit with that serial, which then takes `idx`.
bool claim_list_family_vr_index(const FamilyListShares& shares, const std::string& serial, std::uint32_t idx);

}  // namespace tessaron::device
