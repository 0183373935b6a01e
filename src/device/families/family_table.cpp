#include "device/families/family_table.hpp"

#include "app_log/log.hpp"
#include "device/fennick/outputs/outputs.hpp"
#include "device/fennick/outputs/vr.hpp"
#include "device/fennick2/events.hpp"
#include "device/fennick2/outputs/outputs.hpp"
#include "device/fennick2/outputs/vr.hpp"
#include "device/verlane/outputs/outputs.hpp"
#include "device/verlane/outputs/vr.hpp"

namespace tessaron::device {
namespace {

using shared::components::MonotonicTime;
using shared::snapshot::DeviceSnapshot;
using shared::snapshot::SnapshotTake;

// ---- The first-generation glove -----------------------------------------------------

DeviceSnapshot snapshot_of(const FennickDevice& device, SnapshotTake take, MonotonicTime now) {
  return fennick::take_fennick_snapshot(device.parts.device_id, *device.parts.context, take, now);
}

FamilyStateRecord state_record_of(const FennickDevice& device) {
  return fennick::clone_fennick_state(*device.parts.context->lock());
}

void osc_haptics(const FennickDevice& device, const external::product_osc::OscHapticsRequest& request) {
  fennick::fennick_apply_osc_haptics(*device.parts.context, request);
}

std::optional<bool> claim_vr_index(const FennickDevice& device, const std::string& serial, std::uint32_t idx) {
  return fennick::fennick_claim_vr_device_index(*device.parts.context, serial, idx);
}

void vr_hand_message(const FennickDevice& device, bool is_left, const vr_msg::Message& message, MonotonicTime now) {
  fennick::fennick_apply_vr_message(*device.parts.context, is_left, message, now);
}

// ---- The second-generation glove ----------------------------------------------------

DeviceSnapshot snapshot_of(const Fennick2Device& device, SnapshotTake take, MonotonicTime now) {
  return fennick2::take_fennick2_snapshot(device.parts.device_id, *device.parts.context, take, now);
}

FamilyStateRecord state_record_of(const Fennick2Device& device) {
  return fennick2::clone_fennick2_state(*device.parts.context->lock());
}

void osc_haptics(const Fennick2Device& device, const external::product_osc::OscHapticsRequest& request) {
  fennick2::fennick2_apply_osc_haptics(*device.parts.context, request);
}

std::optional<bool> claim_vr_index(const Fennick2Device& device, const std::string& serial, std::uint32_t idx) {
  return fennick2::fennick2_claim_vr_device_index(*device.parts.context, serial, idx);
}

void vr_hand_message(const Fennick2Device& device, bool is_left, const vr_msg::Message& message, MonotonicTime now) {
  fennick2::fennick2_apply_vr_message(*device.parts.context, is_left, message, now);
}

// ---- The sheet sensor -----------------------------------------------------------------

// It keeps no VMC states and queues no VR requests: there is nothing to take.
DeviceSnapshot snapshot_of(const VerlaneDevice& device, SnapshotTake, MonotonicTime) {
  return verlane::take_verlane_snapshot(device.parts.device_id, *device.parts.context);
}

FamilyStateRecord state_record_of(const VerlaneDevice& device) {
  return verlane::clone_verlane_state(*device.parts.context->lock());
}

// A sheet has no vibration motors: haptics asked for over OSC are ignored.
void osc_haptics(const VerlaneDevice&, const external::product_osc::OscHapticsRequest&) {}

std::optional<bool> claim_vr_index(const VerlaneDevice& device, const std::string& serial, std::uint32_t idx) {
  return verlane::verlane_claim_vr_device_index(*device.parts.context, serial, idx);
}

void vr_hand_message(const VerlaneDevice& device, bool is_left, const vr_msg::Message& message, MonotonicTime now) {
  verlane::verlane_apply_vr_message(*device.parts.context, is_left, message, now);
}

// ---- Dispatch: each visit calls the overload of the device's family ------------------

template <class F>
decltype(auto) with_parts(const Device& device, F&& f) {
  return std::visit([&](const auto& family) -> decltype(auto) { return f(family.parts); }, device);
}

// Calls f(row, parts) with the (empty) row of the device's family.
template <class F>
void with_row(const Device& device, F&& f) {
  std::visit([&](const auto& family) { f(FamilyRow<std::decay_t<decltype(family)>>{}, family.parts); }, device);
}

}  // namespace

const std::string& device_id(const Device& device) {
  return with_parts(device, [](const auto& parts) -> const std::string& { return parts.device_id; });
}

DeviceKind device_kind(const Device& device) {
  return std::visit([](const auto& family) { return FamilyRow<std::decay_t<decltype(family)>>::kind; }, device);
}

const hc::SharedHandlerSlot& device_link(const Device& device) {
  return with_parts(device, [](const auto& parts) -> const hc::SharedHandlerSlot& { return parts.link; });
}

void drop_device(const Device& device) {
  with_parts(device, [](const auto& parts) { parts.stop->store(true); });
  with_row(device, [](auto row, const auto& parts) {
    app_log::info(decltype(row)::log_target, "{} removed | {}", decltype(row)::name, parts.device_id);
  });
}

void log_device_running(const Device& device) {
  with_row(device, [](auto row, const auto& parts) {
    app_log::info(decltype(row)::log_target, "Run {} | {}", decltype(row)::name, parts.device_id);
  });
}

DeviceSnapshot take_device_snapshot(const Device& device, SnapshotTake take, MonotonicTime now) {
  return std::visit([&](const auto& family) { return snapshot_of(family, take, now); }, device);
}

FamilyStateRecord copy_device_state_record(const Device& device) {
  return std::visit([](const auto& family) { return state_record_of(family); }, device);
}

void apply_osc_haptics(const Device& device, const external::product_osc::OscHapticsRequest& request) {
  std::visit([&](const auto& family) { osc_haptics(family, request); }, device);
}

std::optional<bool> claim_vr_device_index(const Device& device, const std::string& serial, std::uint32_t idx) {
  return std::visit([&](const auto& family) { return claim_vr_index(family, serial, idx); }, device);
}

void apply_vr_hand_message(const Device& device, bool is_left, const vr_msg::Message& message, MonotonicTime now) {
  std::visit([&](const auto& family) { vr_hand_message(family, is_left, message, now); }, device);
}

}  // namespace tessaron::device
