#include "device/fennick2/command/dongle.hpp"

#include <initializer_list>

#include "device/fennick2/command/persist.hpp"
#include "prelude/utf8.hpp"

namespace tessaron::device::fennick2::command {
namespace {

namespace request = shared::handheld_controller::request;
using shared::handheld_controller::HandheldControllerRequest;

void queue(Fennick2DeviceParts& device, std::initializer_list<HandheldControllerRequest> requests) {
  auto link = device.link->lock();
  for (const auto& r : requests) (*link)->push_request(r);
}

}  // namespace

void set_name(Fennick2DeviceParts& device, const std::string& name) {
  change_context(device, [&](Fennick2Context& context) {
    context.state.config.dongle.name = prelude::strip_control_characters(name);
  });
  persist(device);
}

void set_color(Fennick2DeviceParts& device, DeviceColor color) {
  const auto led = shared::handheld_controller::LED_COLOR_TABLE[static_cast<std::size_t>(color)];
  queue(device, {request::SetLedColor{true, led.r, led.g, led.b}, request::SetLedColor{false, led.r, led.g, led.b}});
  change_context(device, [&](Fennick2Context& context) { context.state.config.dongle.color = color; });
  persist(device);
}

void set_channel(Fennick2DeviceParts& device, std::uint8_t channel) { queue(device, {request::SetChannel{channel}}); }

void request_pairing(Fennick2DeviceParts& device) { queue(device, {request::RequestPairing{}}); }

void set_sleep_manager_state(Fennick2DeviceParts& device, bool is_left, std::uint8_t sleep_dur) {
  queue(device, {request::SetSleepManagerState{is_left, sleep_dur}});
}

void set_quorix_state(Fennick2DeviceParts& device, bool is_left, bool is_enabled, MonotonicTime now) {
  change_context(device, [&](Fennick2Context& context) { context.runtime(is_left).controller.last_module_change = now; });
  queue(device, {request::SetQuorixState{is_left, is_enabled}});
}

}  // namespace tessaron::device::fennick2::command
