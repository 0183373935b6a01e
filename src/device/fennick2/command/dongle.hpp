#pragma once
// The bodies of the dongle commands. Name and colour are settings of the dongle entry
// and are persisted; the channel, pairing, sleep time and module switch only go to the
// dongle. Requests are queued on the link; the device task flushes them.
#include <cstdint>
#include <string>

#include "config_entity/v27/common.hpp"
#include "device/fennick2/device_task.hpp"

namespace tessaron::device::fennick2::command {

using config_entity::v27::DeviceColor;

// Control characters are stripped: the name goes into logs, OSC strings and the page.
void set_name(Fennick2DeviceParts& device, const std::string& name);
// Both hands' LEDs get the colour's RGB under one lock of the link, then the colour is stored.
void set_color(Fennick2DeviceParts& device, DeviceColor color);
void set_channel(Fennick2DeviceParts& device, std::uint8_t channel);
void request_pairing(Fennick2DeviceParts& device);
void set_sleep_manager_state(Fennick2DeviceParts& device, bool is_left, std::uint8_t sleep_dur);
// The hand's module inputs are ignored for a while after the switch (the controller input's rule).
void set_quorix_state(Fennick2DeviceParts& device, bool is_left, bool is_enabled,
                      MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::fennick2::command
