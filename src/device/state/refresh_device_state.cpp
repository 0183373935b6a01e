/*
 * Rebuilds the shared device state in three steps: read the selection under the lock, copy and
 * convert the devices without it, then lock again to store the result. The conversion picks the
 * union arm at compile time, from the record's kind for summaries and from its type for the
 * selected state. Summaries must be built first, because building the selected state moves a
 * record out of the list.
 */
#include "device/state/refresh_device_state.hpp"

#include <algorithm>
#include <utility>

#include <boost/mp11/algorithm.hpp>

namespace tessaron::device {
namespace {

namespace mp11 = boost::mp11;

// The summary of the record's kind: DeviceSummary's alternatives are in kind order.
template <class Record>
DeviceSummary summary_of(const Record& record) {
  using Summary =
      std::variant_alternative_t<static_cast<std::size_t>(kKindOfRecord<Record>), decltype(DeviceSummary::value)>;
  return {Summary{family_summary(record)}};
}

template <class Arm>
using ArmValue = decltype(Arm::value);

// The alternative that holds a record of that type.
template <class Record>
SelectedDeviceState selected_state_of(Record&& record) {
  using Arms = decltype(SelectedDeviceState::value);
  using Arm = mp11::mp_at<Arms, mp11::mp_find<mp11::mp_transform<ArmValue, Arms>, std::remove_cvref_t<Record>>>;
  // mp_find gives the position of the first arm holding this record type: the record of Fennick2
  // is found at index 2. A type that no arm holds does not compile.
  return {Arm{std::forward<Record>(record)}};
}

std::optional<SelectedDeviceState> build_selected_state(const std::optional<SelectedDevice>& selection,
                                                        DeviceListCopy& list) {
  if (!selection) return std::nullopt;
  if (is_list_family(selection->kind)) {
    std::optional<SelectedDeviceState> state;
    // The result stays empty unless the callback is given a record.
    take_list_family_state(selection->kind, list, [&](auto&& record) { state = selected_state_of(std::move(record)); });
    return state;
  }
  // The first device with that id, whatever kind the selection names.
  auto device = std::find_if(list.devices.begin(), list.devices.end(),
                             [&](const DeviceRecordCopy& copy) { return copy.id == selection->id; });
  if (device == list.devices.end()) return std::nullopt;
  return std::visit([](auto&& record) { return selected_state_of(std::move(record)); }, std::move(device->record));
}

}  // namespace

DeviceState refresh_device_state(prelude::MutexLocked<DeviceState>& device_state, const CopyDeviceList& copy_devices) {
  // The temporary guard unlocks at the end of this statement, so the slower copying below works
  // from a private copy of the selection.
  const std::optional<SelectedDevice> selection = device_state.lock()->selected_device;
  DeviceListCopy list = copy_devices(selection && is_list_family(selection->kind));

  List<DeviceInfo> device_info;
  device_info.reserve(list.devices.size());
  for (const DeviceRecordCopy& copy : list.devices) {
    // Visits by const reference, leaving the record whole for build_selected_state.
    device_info.push_back({copy.id, std::visit([](const auto& record) { return summary_of(record); }, copy.record)});
  }
  std::optional<SelectedDeviceState> selected_state = build_selected_state(selection, list);

  auto state = device_state.lock();
  // A command may have changed the selection meanwhile: it stays while its device is listed.
  if (state->selected_device &&
      std::none_of(device_info.begin(), device_info.end(),
                   [&](const DeviceInfo& info) { return info.id == state->selected_device->id; })) {
    state->selected_device.reset();
  }
  // Moved only after the search above, which would find no ids in an emptied list and clear the
  // selection.
  state->device_info = std::move(device_info);
  state->selected_device_state = std::move(selected_state);
  // The copy is made before the guard is destroyed, so it is taken under the lock.
  return *state;
}

}  // namespace tessaron::device
