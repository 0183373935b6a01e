#pragma once
// Queuing requests on a device's dongle link from outside the device task: the
// commands push them under one lock of the link, and the task's next flush sends them.
#include <cstddef>
#include <initializer_list>

#include "config_entity/v27/common.hpp"
#include "device/shared/handheld_controller/handler_slot.hpp"
#include "device/shared/handheld_controller/request.hpp"

namespace tessaron::device::shared::handheld_controller {

// In the given order, under one lock of the link.
inline void push_link_requests(HandlerSlot& link, std::initializer_list<HandheldControllerRequest> requests) {
  auto handler = link.lock();
  for (const auto& r : requests) (*handler)->push_request(r);
}

// SetLedColor for the left hand, then the right, with the colour's row of LED_COLOR_TABLE.
inline void push_led_color(HandlerSlot& link, config_entity::v27::DeviceColor color) {
  const LedColor led = LED_COLOR_TABLE[static_cast<std::size_t>(color)];
  push_link_requests(link, {request::SetLedColor{true, led.r, led.g, led.b}, request::SetLedColor{false, led.r, led.g, led.b}});
}

}  // namespace tessaron::device::shared::handheld_controller
