#pragma once
// One registered device: a tagged union with one variant per family, each holding
// the device's handle (id, link holder, event list, context, stop flag) and whether
// its tasks run. Only the second-generation glove's family is built so far.
#include <optional>
#include <string>
#include <variant>

#include "device/state/device_state.hpp"
#include "device/fennick2/device_task.hpp"
#include "device/shared/handheld_controller/handler_slot.hpp"
#include "serial_device/communicator/serial_device_kind.hpp"

namespace tessaron::device {

namespace hc = shared::handheld_controller;

// The link of a device without a port: alive, receives nothing, drops every request.
using DetachedLink = hc::PlaceholderHandler;

struct Fennick2Device {
  // id, link, events, context, stop flag, and the family's own shares (ready flags,
  // notice list, shared-section reload count) that its device task gets.
  fennick2::Fennick2DeviceParts parts;
  bool is_running = false;
};

using Device = std::variant<Fennick2Device>;

const std::string& device_id(const Device& device);
DeviceKind device_kind(const Device& device);
const hc::SharedHandlerSlot& device_link(const Device& device);

// Puts `link` in place of the device's link under the link holder's mutex; the
// previous link is dropped there (a serial link's reader then ends).
void device_replace_serial_link(const Device& device, std::unique_ptr<hc::HandheldControllerHandler> link);

// What removing a device from the list does: sets its stop flag first, so its tasks
// end at their next tick whoever still holds its parts, then logs the removal.
void drop_device(const Device& device);

}  // namespace tessaron::device
