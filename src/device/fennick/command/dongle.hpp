#pragma once
// The bodies of the dongle commands. Name and colour are settings of the dongle entry
// and are persisted; pairing, channel, sleep time and module switch only go to the
// dongle, whose reports bring the device's state along. Requests are queued on the
// link; the device task flushes them.
#include <cstdint>
#include <string>

#include "config_entity/v27/common.hpp"
#include "device/fennick/device_task.hpp"

namespace tessaron::device::fennick::command {

using config_entity::v27::DeviceColor;

void request_pairing(FennickDeviceParts& device);
// Stored as given, also empty; the logs and the page show it plainly.
void set_name(FennickDeviceParts& device, const std::string& name);
// Both hands' LEDs get the colour's RGB, left first, then the colour is stored.
void set_color(FennickDeviceParts& device, DeviceColor color);
void set_channel(FennickDeviceParts& device, std::uint8_t channel);
// The hand's controller input is held idle for a while after any switch, also one to
// the state the module is in; is_quorix_enabled follows the dongle's report.
void set_quorix_state(FennickDeviceParts& device, bool is_left, bool is_enabled,
                      MonotonicTime now = MonotonicClock::now());
void set_sleep_manager_state(FennickDeviceParts& device, bool is_left, std::uint8_t sleep_dur);

}  // namespace tessaron::device::fennick::command
