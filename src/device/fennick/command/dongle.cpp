#include "device/fennick/command/dongle.hpp"

#include "device/fennick/command/persist.hpp"
#include "device/shared/handheld_controller/link_requests.hpp"

namespace tessaron::device::fennick::command {

namespace request = hc::request;

void request_pairing(FennickDeviceParts& device) { hc::push_link_requests(*device.link, {request::RequestPairing{}}); }

void set_name(FennickDeviceParts& device, const std::string& name) {
  change_and_persist(device, [&](FennickContext& context) { context.state.config.dongle.name = name; });
}

void set_color(FennickDeviceParts& device, DeviceColor color) {
  hc::push_led_color(*device.link, color);
  change_and_persist(device, [&](FennickContext& context) { context.state.config.dongle.color = color; });
}

void set_channel(FennickDeviceParts& device, std::uint8_t channel) {
  hc::push_link_requests(*device.link, {request::SetChannel{channel}});
}

void set_quorix_state(FennickDeviceParts& device, bool is_left, bool is_enabled, MonotonicTime now) {
  change_context(device, [&](FennickContext& context) { context.runtime(is_left).quorix_changed_at = now; });
  hc::push_link_requests(*device.link, {request::SetQuorixState{is_left, is_enabled}});
}

void set_sleep_manager_state(FennickDeviceParts& device, bool is_left, std::uint8_t sleep_dur) {
  hc::push_link_requests(*device.link, {request::SetSleepManagerState{is_left, sleep_dur}});
}

}  // namespace tessaron::device::fennick::command
