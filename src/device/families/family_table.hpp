#pragma once
// The one place that knows every device family. A registered device is a tagged union
// with one alternative per built family; each alternative has its row (its kind and
// its device-state record) and answers, in family_table.cpp, the questions that the
// registry, the outputs, the VR link and the device state ask of any device. Those
// ask through the functions below and never name a family, so that a family is its
// folder and its rows here; an alternative without its row or without one of its
// answers does not compile.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <boost/mp11/algorithm.hpp>

#include "device/external/codec/product_osc/requests.hpp"
#include "device/fennick/device_task.hpp"
#include "device/fennick/setup.hpp"
#include "device/fennick2/device_task.hpp"
#include "device/fennick2/setup.hpp"
#include "device/shared/components/monotonic.hpp"
#include "device/shared/handheld_controller/handler_slot.hpp"
#include "device/shared/snapshot/device_kind.hpp"
#include "device/shared/snapshot/device_snapshot.hpp"
#include "device/verlane/device_task.hpp"
#include "device/verlane/setup.hpp"
#include "device/verlane/outputs/state_record.hpp"
#include "serial_device/communicator/serial_device_kind.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device {

namespace hc = shared::handheld_controller;

struct FennickDevice {
  // id, link, events, context and stop flag that its tasks get.
  fennick::FennickDeviceParts parts;
};

struct Fennick2Device {
  // id, link, events, context, stop flag, and the family's own shares (ready flags,
  // notice list, shared-section reload count) that its device task gets.
  fennick2::Fennick2DeviceParts parts;
};

struct VerlaneDevice {
  // id, link, events, context, stop flag.
  verlane::VerlaneDeviceParts parts;
};

using Device = std::variant<FennickDevice, Fennick2Device, VerlaneDevice>;

// A family's kind and the record of it that the front end's device state shows.
template <class Family>
struct FamilyRow;

template <>
struct FamilyRow<FennickDevice> {
  static constexpr DeviceKind kind = DeviceKind::Fennick;
  using StateRecord = fennick::FennickDeviceState;
  static constexpr std::string_view name = "Fennick";
  static constexpr std::string_view log_target = fennick::kLogTarget;
};

template <>
struct FamilyRow<Fennick2Device> {
  static constexpr DeviceKind kind = DeviceKind::Fennick2;
  using StateRecord = fennick2::Fennick2DeviceState;
  // The family's name in its log lines ("Run <name> | <id>") and their target.
  static constexpr std::string_view name = "Fennick2";
  static constexpr std::string_view log_target = fennick2::kLogTarget;
};

template <>
struct FamilyRow<VerlaneDevice> {
  static constexpr DeviceKind kind = DeviceKind::Verlane;
  using StateRecord = verlane::VerlaneDeviceState;
  static constexpr std::string_view name = "Verlane";
  static constexpr std::string_view log_target = verlane::kLogTarget;
};

// What the program's composition hands to the families' set-up: per glove family the
// making of its hands' pose estimators (empty leaves the hands at rest).
struct FamilyEstimators {
  fennick::FennickFingerModelFactory fennick;
  fennick2::HandPoseEstimatorFactory fennick2;
};

template <class Family>
using StateRecordOf = typename FamilyRow<Family>::StateRecord;

// A device's record for the device state, one alternative per family in Device's order.
using FamilyStateRecord = boost::mp11::mp_transform<StateRecordOf, Device>;

namespace family_table_detail {
template <DeviceKind Kind>
struct HasKind {
  template <class Family>
  using fn = std::bool_constant<FamilyRow<Family>::kind == Kind>;
};
}  // namespace family_table_detail

// The family of a kind; a kind without a built family does not compile.
template <DeviceKind Kind>
using FamilyOfKind = boost::mp11::mp_at<Device, boost::mp11::mp_find_if_q<Device, family_table_detail::HasKind<Kind>>>;

template <DeviceKind Kind>
using StateRecordOfKind = StateRecordOf<FamilyOfKind<Kind>>;

template <class Record>
inline constexpr DeviceKind kKindOfRecord =
    FamilyRow<boost::mp11::mp_at<Device, boost::mp11::mp_find<FamilyStateRecord, Record>>>::kind;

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

}  // namespace tessaron::device
