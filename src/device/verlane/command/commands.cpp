#include "device/verlane/command/commands.hpp"

#include <initializer_list>

namespace tessaron::device::verlane::command {
namespace {

namespace request = shared::handheld_controller::request;
using shared::handheld_controller::HandheldControllerRequest;
using shared::handheld_controller::version::ConnectionStatus;

void queue(VerlaneDeviceParts& device, std::initializer_list<HandheldControllerRequest> requests) {
  auto link = device.link->lock();
  for (const auto& r : requests) (*link)->push_request(r);
}

// The change under the context's lock, then, with it released, the persist.
template <class Change>
void change_and_persist(VerlaneDeviceParts& device, Change&& change) {
  std::forward<Change>(change)(*device.context->lock());
  config::push_verlane_persist_config(*device.events);
}

template <class Change>
void change_sheet(VerlaneDeviceParts& device, bool is_left, Change&& change) {
  change_and_persist(device, [&](VerlaneContext& context) { std::forward<Change>(change)(context.sheet(is_left)); });
}

}  // namespace

void request_pairing(VerlaneDeviceParts& device) { queue(device, {request::RequestPairing{}}); }

void set_name(VerlaneDeviceParts& device, const std::string& name) {
  change_and_persist(device, [&](VerlaneContext& context) { context.state.dongle_config.name = name; });
}

void set_color(VerlaneDeviceParts& device, DeviceColor color) {
  const auto led = shared::handheld_controller::LED_COLOR_TABLE[static_cast<std::size_t>(color)];
  queue(device, {request::SetLedColor{true, led.r, led.g, led.b}, request::SetLedColor{false, led.r, led.g, led.b}});
  change_and_persist(device, [&](VerlaneContext& context) { context.state.dongle_config.color = color; });
}

void set_channel(VerlaneDeviceParts& device, std::uint8_t channel) { queue(device, {request::SetChannel{channel}}); }

void set_sleep_manager_state(VerlaneDeviceParts& device, bool is_left, std::uint8_t sleep_dur) {
  queue(device, {request::SetSleepManagerState{is_left, sleep_dur}});
}

void calibrate(VerlaneDeviceParts& device, CalibrationPhase phase, bool is_left_enabled, bool is_right_enabled) {
  auto context = device.context->lock();
  for (auto [is_left, enabled] : {std::pair{true, is_left_enabled}, std::pair{false, is_right_enabled}}) {
    if (enabled && context->hand(is_left).device.connection == ConnectionStatus::Connected)
      context->runtime(is_left).phase = phase;
  }
}

void switch_thumb_sensor_trackpad(VerlaneDeviceParts& device, bool is_left, bool is_enabled) {
  change_sheet(device, is_left,
               [&](SingleSheetConfig& sheet) { sheet.controller.is_thumb_sensor_trackpad_enabled = is_enabled; });
}

void set_trackpad_press_threshold(VerlaneDeviceParts& device, bool is_left, float threshold) {
  change_sheet(device, is_left, [&](SingleSheetConfig& sheet) { sheet.controller.trackpad_press_threshold = threshold; });
}

void set_gesture_threshold(VerlaneDeviceParts& device, bool is_left, float threshold) {
  change_sheet(device, is_left, [&](SingleSheetConfig& sheet) { sheet.controller.gesture_threshold = threshold; });
}

void set_vrc_hand_pose_threshold(VerlaneDeviceParts& device, bool is_left, VRChatConfigurableJoint joint,
                                 float threshold) {
  change_sheet(device, is_left,
               [&](SingleSheetConfig& sheet) { external::vrchat::vrchat_joint_threshold(sheet.vrc, joint) = threshold; });
}

}  // namespace tessaron::device::verlane::command
