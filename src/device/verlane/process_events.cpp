#include "device/verlane/process_events.hpp"

#include <array>
#include <tuple>

#include "device/shared/components/pose/gesture.hpp"
#include "device/shared/components/pose/wrist/wrist_pose_history.hpp"
#include "device/shared/handheld_controller/disconnect_timer.hpp"
#include "device/shared/handheld_controller/dongle_reports.hpp"
#include "device/shared/handheld_controller/event_pass.hpp"
#include "device/shared/handheld_controller/packet_debug_form.hpp"
#include "device/shared/handheld_controller/version/firmware_check.hpp"
#include "device/verlane/context/estimator.hpp"

namespace tessaron::device::verlane {
namespace {

namespace pose = shared::components::pose;
namespace version = shared::handheld_controller::version;
using hc::refresh_disconnect_timer;
using version::ConnectionStatus;

using Pass = hc::EventPass<VerlaneContext>;

bool is_connected(const HandLinkState& link) { return link.connection == ConnectionStatus::Connected; }

// The channels the estimate reads (2, 5, 7 and 9 take no part in it): a calibration is refused
// only for these.
constexpr std::array<std::uint8_t, 6> kEstimatedSensors = {0, 1, 3, 4, 6, 8};

// --- dongle packets -------------------------------------------------------

void on_finger_sensor(Pass& p, const hc::packet::FingerSensor20& packet) {
  hc::connect_on_first_frame(p.context.runtime(packet.is_left).disconnect_timer, p.context.hand(packet.is_left).device,
                             p.now);
  SheetReading reading{};
  for (std::size_t k = 0; k < kSheetChannels; ++k) {
    reading[k] = static_cast<float>(packet.value.bytes[2 * k] | (packet.value.bytes[2 * k + 1] << 8));
  }
  auto& samples = p.context.runtime(packet.is_left).samples;
  samples.push_front(reading);
  samples.resize(1);
}

void on_connection(Pass& p, const hc::DeviceConnection& packet) {
  VerlaneState& state = p.context.state;
  if (hc::apply_connection_report(packet, state.dongle, state.left.device, state.right.device))
    p.request(hc::request::RequestDeviceVersion{});
  refresh_disconnect_timer(p.context.left_runtime.disconnect_timer, state.left.device, p.now);
  refresh_disconnect_timer(p.context.right_runtime.disconnect_timer, state.right.device, p.now);
}

bool below_reference(const version::FirmwareVersion& v) {
  return std::tie(v.major, v.minor) < std::tie(kReferenceFirmware.major, kReferenceFirmware.minor);
}
bool above_reference(const version::FirmwareVersion& v) {
  return std::tie(v.major, v.minor) > std::tie(kReferenceFirmware.major, kReferenceFirmware.minor);
}

void on_version(Pass& p, const version::DeviceVersionSet& set) {
  VerlaneState& state = p.context.state;
  version::apply_device_version_set(set, p.device_id, state.dongle, state.left.device, state.right.device);
  state.has_firmware_update = version::any_connected_unit(state.dongle, state.left.device, state.right.device,
                                                          below_reference);
  state.should_downgrade_firmware = version::any_connected_unit(state.dongle, state.left.device, state.right.device,
                                                                above_reference);
}

void on_ping(Pass& p, const hc::packet::Ping& packet) {
  VerlaneState& state = p.context.state;
  shared::handheld_controller::ping::handle_ping_reply(p.context.ping_monitor, packet.data.slave_to_master_dur,
                                                       packet.data.id, packet.is_left, state.dongle, state.left.device,
                                                       state.right.device, p.now);
}

void on_sleep_manager(Pass& p, const hc::SleepManagerState& packet) {
  p.context.hand(packet.is_left).device.sleep_dur = packet.sleep_dur;
}

std::optional<hc::UnsupportedEvent> on_packet(Pass& p, const hc::HandheldControllerPacket& packet) {
  return std::visit(
      [&](const auto& value) -> std::optional<hc::UnsupportedEvent> {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, hc::packet::FingerSensor20>) on_finger_sensor(p, value);
        else if constexpr (std::is_same_v<T, hc::packet::Debug>) hc::log_device_message(kContextLogTarget, value, p.device_id);
        else if constexpr (std::is_same_v<T, hc::DeviceConnection>) on_connection(p, value);
        else if constexpr (std::is_same_v<T, version::DeviceVersionSet>) on_version(p, value);
        else if constexpr (std::is_same_v<T, hc::packet::Ping>) on_ping(p, value);
        else if constexpr (std::is_same_v<T, hc::SleepManagerState>) on_sleep_manager(p, value);
        else if constexpr (std::is_same_v<T, hc::LedManagerState>) {}
        else if constexpr (std::is_same_v<T, hc::packet::Error>) hc::log_device_error(kContextLogTarget, value, p.device_id);
        else return hc::UnsupportedEvent{"Unsupported event: " + hc::debug_form(packet)};  // the glove families' packets
        return std::nullopt;
      },
      packet);
}

// --- the device task's own entries ----------------------------------------

// The estimate reads the calibration as it was before this tick's capture.
void on_estimation_tick(Pass& p, bool is_left) {
  VerlaneHandRuntime& runtime = p.context.runtime(is_left);
  SingleSheetConfig& sheet = p.context.sheet(is_left);
  VerlaneHandState& hand = p.context.hand(is_left);
  const std::optional<VerlaneFingerEstimate> estimate = estimate_verlane_finger_values(
      runtime.samples, hand.controller_state, sheet.calibration_result, p.context.state.is_vr_input_recent);
  if (!estimate) return;
  if (is_connected(hand.device)) {
    using Result = config_entity::v27::verlane::CalibrationResult;
    const SheetReading& reading = runtime.samples.front();
    if (runtime.phase == CalibrationPhase::Straight)
      runtime.calibration_run.take(sheet.calibration_result, &Result::pose_straight, reading);
    if (runtime.phase == CalibrationPhase::Bend) {
      shared::components::finger_sensor::record_finger_calibration(
          hand.finger_calibration,
          runtime.calibration_run.complete(sheet.calibration_result, &Result::pose_bend, reading, kEstimatedSensors),
          kLogTarget, runtime.hand_id);
      p.persist();
    }
  }
  runtime.phase = CalibrationPhase::Idle;
  hand.pose = pose::solve_hand_skeleton(estimate->joints, std::nullopt, false);
  hand.gesture = pose::classify_hand_gesture(hand.pose, sheet.controller.gesture_threshold);
  runtime.is_thumb_trackpad_pressed = sheet.controller.is_thumb_sensor_trackpad_enabled &&
                                      estimate->thumb_sensor >= sheet.controller.trackpad_press_threshold;
}

void on_ping_tick(Pass& p, bool) {
  if (auto id = shared::handheld_controller::ping::next_ping_id(p.context.ping_monitor, p.now))
    p.request(hc::request::Ping{*id});
}

void on_timeout_tick(Pass& p, bool) {
  VerlaneContext& c = p.context;
  hc::lose_unreported_hands(c.state.dongle, {c.state.left.device, c.left_runtime.disconnect_timer},
                            {c.state.right.device, c.right_runtime.disconnect_timer}, p.now);
  for (bool is_left : {true, false}) {
    VerlaneHandState& hand = p.context.hand(is_left);
    const VerlaneHandRuntime& runtime = p.context.runtime(is_left);
    if (hand.device.connection == ConnectionStatus::NotConnected &&
        shared::components::haptics::hand_timeout_expired(runtime.disconnect_timer, p.now))
      hand = default_verlane_hand_state(runtime.hand_id);
  }
}

void on_persist(Pass& p, bool) { p.persist(); }

// Once the VR driver has been silent for a second, the controllers it reported are released.
void on_recent_activity_tick(Pass& p, bool) {
  const bool recent = pose::wrist::instant_within_one_second(p.context.last_vr_input_at, p.now);
  VerlaneState& state = p.context.state;
  if (!recent && state.is_vr_input_recent) {
    for (VerlaneHandState* hand : {&state.left, &state.right}) {
      hand->controller_state = {};
      hand->gesture = pose::Gesture::Neutral;
    }
  }
  state.is_vr_input_recent = recent;
}

using TickHandler = void (*)(Pass&, bool);
// One handler a tag, in tag order.
constexpr auto kTickHandlers = std::to_array<TickHandler>({
    on_estimation_tick, on_ping_tick, on_timeout_tick, on_persist, on_recent_activity_tick,
});

}  // namespace

VerlaneContextActions process_verlane_events(const std::string& device_id, std::vector<DeviceEventEntry> events,
                                             prelude::MutexLocked<VerlaneContext>& context, MonotonicTime now) {
  VerlaneContextActions out;
  auto locked = context.lock();
  Pass pass{*locked, device_id, now, out};
  hc::process_event_list<VerlaneEventTag>(pass, events, kTickHandlers, on_packet, locked->unsupported_events, kLogTarget);
  return out;
}

}  // namespace tessaron::device::verlane
