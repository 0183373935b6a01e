/*
 * Carries each request to the code of the family concerned, without naming a family. A request on
 * one device goes through with_family, which visits the variant and passes on the device's parts
 * with an empty descriptor, whose static members do the work. A request on the device list runs
 * over the families without devices, a set fixed at compile time, and joins their answers. Nothing
 * is stored here: state stays in the devices' contexts and the list's shares.
 */
#include "device/families/family_table.hpp"

#include "app_log/log.hpp"

namespace tessaron::device {
namespace {

namespace mp11 = boost::mp11;
using shared::components::MonotonicTime;
using shared::snapshot::DeviceSnapshot;
using shared::snapshot::SnapshotTake;

// Calls f(family, parts) with the (empty) descriptor of the device's family.
template <class F>
decltype(auto) with_family(const Device& device, F&& f) {
  // The decltype(auto) return keeps references as references: device_id and device_link hand out
  // references into the device, which a plain auto would turn into copies that die here.
  return std::visit(
      [&](const auto& held) -> decltype(auto) { return f(FamilyOfDevice<std::decay_t<decltype(held)>>{}, held.parts); },
      device);
}

}  // namespace

const std::string& device_id(const Device& device) {
  return with_family(device, [](auto, const auto& parts) -> const std::string& { return parts.device_id; });
}

DeviceKind device_kind(const Device& device) {
  return with_family(device, [](auto family, const auto&) { return decltype(family)::kind; });
}

const hc::SharedHandlerSlot& device_link(const Device& device) {
  return with_family(device, [](auto, const auto& parts) -> const hc::SharedHandlerSlot& { return parts.link; });
}

void drop_device(const Device& device) {
  with_family(device, [](auto family, const auto& parts) {
    using Family = decltype(family);
    parts.stop->store(true);
    app_log::info(Family::log_target, "{} removed | {}", Family::name, parts.device_id);
  });
}

void log_device_running(const Device& device) {
  with_family(device, [](auto family, const auto& parts) {
    using Family = decltype(family);
    app_log::info(Family::log_target, "Run {} | {}", Family::name, parts.device_id);
  });
}

DeviceSnapshot take_device_snapshot(const Device& device, SnapshotTake take, MonotonicTime now) {
  return with_family(device, [&](auto family, const auto& parts) {
    // The context goes in unlocked, unlike in copy_device_state_record, which takes the lock
    // before it calls the family.
    return decltype(family)::snapshot(parts.device_id, *parts.context, take, now);
  });
}

FamilyStateRecord copy_device_state_record(const Device& device) {
  // Each family may have its own record type, but std::visit needs one return type for all
  // alternatives, so the lambda names the variant.
  return with_family(device, [](auto family, const auto& parts) -> FamilyStateRecord {
    // The temporary lock lasts until the returned record is built, so the whole copy is made under
    // it.
    return decltype(family)::state_record(*parts.context->lock());
  });
}

void apply_osc_haptics(const Device& device, const external::product_osc::OscHapticsRequest& request) {
  with_family(device, [&](auto family, const auto& parts) {
    using Family = decltype(family);
    // For a family whose osc_haptics is null, the call is discarded at compile time, since it
    // would not compile, and the request has no effect.
    if constexpr (!std::is_null_pointer_v<std::remove_cv_t<decltype(Family::osc_haptics)>>) {
      Family::osc_haptics(*parts.context, request);
    }
  });
}

std::optional<bool> claim_vr_device_index(const Device& device, const std::string& serial, std::uint32_t idx) {
  return with_family(device, [&](auto family, const auto& parts) {
    return decltype(family)::claim_vr_index(*parts.context, serial, idx);
  });
}

void apply_vr_hand_message(const Device& device, bool is_left, const vr_msg::Message& message, MonotonicTime now) {
  with_family(device, [&](auto family, const auto& parts) {
    decltype(family)::vr_hand_message(*parts.context, is_left, message, now);
  });
}

void copy_list_family_states(const FamilyListShares& shares, FamilyStateCopies& copies) {
  mp11::mp_for_each<ListFamilies>([&](auto family) { decltype(family)::copy_state(shares, copies); });
}

std::vector<vr_msg::AppMessageKind> list_family_vr_messages(const FamilyListShares& shares, MonotonicTime now) {
  std::vector<vr_msg::AppMessageKind> messages;
  mp11::mp_for_each<ListFamilies>([&](auto family) {
    auto own = decltype(family)::vr_messages(shares, now);
    // While nothing is gathered yet, the family's vector is taken over whole; later ones are
    // appended, which keeps the messages in family order.
    if (messages.empty()) {
      messages = std::move(own);
    } else {
      messages.insert(messages.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    }
  });
  return messages;
}

bool claim_list_family_vr_index(const FamilyListShares& shares, const std::string& serial, std::uint32_t idx) {
  bool claimed = false;
  // The short-circuit stops asking once a family has claimed the serial, so at most one family
  // takes idx.
  mp11::mp_for_each<ListFamilies>(
      [&](auto family) { claimed = claimed || decltype(family)::claim_vr_index(shares, serial, idx); });
  return claimed;
}

}  // namespace tessaron::device
