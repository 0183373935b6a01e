#include "device/verlane/outputs/vr.hpp"

#include <cmath>

namespace tessaron::device::verlane {
namespace {

using shared::components::controller::ButtonState;
using shared::handheld_controller::version::ConnectionStatus;

ButtonState button(bool click, bool touch) {
  if (click) return ButtonState::Pressed;
  return touch ? ButtonState::Touched : ButtonState::Idle;
}

// A driver that sends NaN or infinity must not reach the estimate, the outputs or the page.
float finite(float v) { return std::isfinite(v) ? v : 0.0f; }

GeneralControllerState controller_state(const vr_msg::ControllerInput& in) {
  GeneralControllerState s;
  s.button_a = button(in.a_click(), in.a_touch());
  s.button_b = button(in.b_click(), in.b_touch());
  s.button_sys = button(in.sys_click(), in.sys_touch());
  s.joystick = {button(in.joystick_click(), in.joystick_touch()), finite(in.joystick_x()), finite(in.joystick_y())};
  const float force = finite(in.trackpad_force());
  s.trackpad = {force >= 1.0f ? ButtonState::Pressed : button(false, in.trackpad_touch()), force,
                finite(in.trackpad_x()), finite(in.trackpad_y())};
  s.trigger = {button(in.trigger_click(), in.trigger_touch()), finite(in.trigger_value())};
  s.grip = {button(in.grip_click(), in.grip_touch()), finite(in.grip_value()), finite(in.grip_force())};
  return s;
}

}  // namespace

std::optional<bool> verlane_claim_vr_device_index(prelude::MutexLocked<VerlaneContext>& context,
                                                  const std::string& serial, std::uint32_t idx) {
  auto ctx = context.lock();
  for (const bool is_left : {true, false}) {
    VerlaneHandRuntime& runtime = ctx->runtime(is_left);
    if (runtime.hand_id != serial) continue;
    runtime.vr_device_index = idx;
    return is_left;
  }
  return std::nullopt;
}

void verlane_apply_vr_message(prelude::MutexLocked<VerlaneContext>& context, bool is_left,
                              const vr_msg::Message& message, MonotonicTime now) {
  if (message.message_case() != vr_msg::Message::kControllerInput) return;
  auto ctx = context.lock();
  ctx->last_vr_input_at = now;
  VerlaneHandState& hand = ctx->hand(is_left);
  if (hand.device.connection == ConnectionStatus::Connected) hand.controller_state = controller_state(message.controller_input());
}

}  // namespace tessaron::device::verlane
