#include "device/fennick2/command/dongle.hpp"

#include "device/fennick2/command/persist.hpp"
#include "device/shared/handheld_controller/link_requests.hpp"
#include "prelude/utf8.hpp"

namespace tessaron::device::fennick2::command {

namespace hc = shared::handheld_controller;
namespace request = hc::request;

void set_name(Fennick2DeviceParts& device, const std::string& name) {
  change_context(device, [&](Fennick2Context& context) {
    context.state.config.dongle.name = prelude::strip_control_characters(name);
  });
  persist(device);
}

void set_color(Fennick2DeviceParts& device, DeviceColor color) {
  hc::push_led_color(*device.link, color);
  change_context(device, [&](Fennick2Context& context) { context.state.config.dongle.color = color; });
  persist(device);
}

void set_channel(Fennick2DeviceParts& device, std::uint8_t channel) {
  hc::push_link_requests(*device.link, {request::SetChannel{channel}});
}

void request_pairing(Fennick2DeviceParts& device) { hc::push_link_requests(*device.link, {request::RequestPairing{}}); }

void set_sleep_manager_state(Fennick2DeviceParts& device, bool is_left, std::uint8_t sleep_dur) {
  hc::push_link_requests(*device.link, {request::SetSleepManagerState{is_left, sleep_dur}});
}

void set_quorix_state(Fennick2DeviceParts& device, bool is_left, bool is_enabled, MonotonicTime now) {
  change_context(device, [&](Fennick2Context& context) { context.runtime(is_left).controller.last_module_change = now; });
  hc::push_link_requests(*device.link, {request::SetQuorixState{is_left, is_enabled}});
}

}  // namespace tessaron::device::fennick2::command
