#pragma once
// One registered device: a tagged union with one variant per family (the family table
// defines it and answers for each family), each holding the device's handle (id, link
// holder, event list, context, stop flag).
#include <memory>

#include "device/families/family_table.hpp"
#include "device/shared/handheld_controller/handler_slot.hpp"

namespace tessaron::device {

// The link of a device without a port: alive, receives nothing, drops every request.
using DetachedLink = hc::PlaceholderHandler;

// Puts `link` in place of the device's link under the link holder's mutex; the
// previous link is dropped there (a serial link's reader then ends).
void device_replace_serial_link(const Device& device, std::unique_ptr<hc::HandheldControllerHandler> link);

}  // namespace tessaron::device
