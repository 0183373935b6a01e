/*
 * Applies a batch of events to one glove's context under a single lock and returns the actions
 * that the changes call for. Packets go through on_packet to a handler for their type, and the
 * device task's own entries go through a table of tick handlers. Handlers change the context in
 * place and use p.persist and p.request for work outside it. The two kinds meet in the context:
 * sensor packets fill the filter, and the estimation tick later reads its newest frame to
 * calibrate and to solve the hand's pose.
 */
#include "device/fennick/process_events.hpp"

#include <array>

#include "device/fennick/controller_input_step.hpp"
#include "device/fennick/finger_sensor/calibration_capture.hpp"
#include "device/fennick/firmware_flags.hpp"
#include "device/shared/components/haptics/haptics_ticks.hpp"
#include "device/shared/handheld_controller/disconnect_timer.hpp"
#include "device/shared/handheld_controller/dongle_reports.hpp"
#include "device/shared/handheld_controller/event_pass.hpp"
#include "device/shared/handheld_controller/packet_debug_form.hpp"
#include "device/shared/handheld_controller/wrist_orientation.hpp"

namespace tessaron::device::fennick {
namespace {

namespace haptics = shared::components::haptics;
namespace pose = shared::components::pose;
namespace wrist = shared::components::pose::wrist;
using hc::refresh_disconnect_timer;
using version::ConnectionStatus;

// Carries what the handlers share during one call. The external state keeps its own lock, which is
// taken while the context is already locked; code that needs both should keep that order, since
// the reverse could deadlock.
struct Pass : hc::EventPass<FennickContext> {
  prelude::RwLocked<ExternalState>& external;
};

// --- dongle packets -------------------------------------------------------

void on_finger_sensor(Pass& p, const hc::packet::FingerSensor20& packet) {
  hc::connect_on_first_frame(p.context.runtime(packet.is_left).disconnect_timer, p.context.hand(packet.is_left).device,
                             p.now);
  // Only the filter advances here. If three frames arrive between two estimation ticks, all three
  // shape the smoothing but only the newest is estimated.
  finger_sensor::filter_fennick_finger_sensor(p.context.runtime(packet.is_left).filter, packet.value.bytes);
}

void on_controller_input(Pass& p, const hc::packet::ControllerInput& packet) {
  if (update_fennick_controller_state(p.context, p.device_id, packet.is_left, packet.value, p.external, p.now))
    p.persist();
}

void on_gyro(Pass& p, const hc::packet::HandGyro& packet) {
  wrist::wrist_pose_history_push(p.context.runtime(packet.is_left).wrist_history, hc::wrist_orientation(packet), p.now);
}

void on_connection(Pass& p, const hc::DeviceConnection& packet) {
  FennickDeviceState& state = p.context.state;
  if (hc::apply_connection_report(packet, state.dongle.device, state.left.device, state.right.device))
    p.request(hc::request::RequestDeviceVersion{});
  // Both timers are refreshed after the report has been applied, because each call reads its
  // hand's updated device state.
  refresh_disconnect_timer(p.context.left_runtime.disconnect_timer, state.left.device, p.now);
  refresh_disconnect_timer(p.context.right_runtime.disconnect_timer, state.right.device, p.now);
}

void on_version(Pass& p, const version::DeviceVersionSet& set) {
  FennickDeviceState& state = p.context.state;
  version::apply_device_version_set(set, p.device_id, state.dongle.device, state.left.device, state.right.device);
  // Worked out from all three units after the new versions are stored, and assigned either way, so
  // a flag set earlier is cleared once its cause is gone.
  const FirmwareFlags flags = fennick_firmware_flags(state.dongle.device, state.left.device, state.right.device);
  state.has_firmware_update = flags.has_firmware_update;
  state.should_downgrade_firmware = flags.should_downgrade_firmware;
}

// Uses the same ping_monitor from which on_ping_tick takes its ids, so a reply is handled against
// the pings sent from there.
void on_ping(Pass& p, const hc::packet::Ping& packet) {
  FennickDeviceState& state = p.context.state;
  shared::handheld_controller::ping::handle_ping_reply(p.context.ping_monitor, packet.data.slave_to_master_dur,
                                                       packet.data.id, packet.is_left, state.dongle.device,
                                                       state.left.device, state.right.device, p.now);
}

void on_module_state(Pass& p, const hc::QuorixState& packet) {
  FennickHandState& hand = p.context.hand(packet.is_left);
  // Compared before the field is overwritten below, so the time moves only on a real change; a
  // repeated report of the same state leaves it alone.
  if (packet.is_enabled != hand.is_quorix_enabled) p.context.runtime(packet.is_left).quorix_changed_at = p.now;
  hand.is_quorix_enabled = packet.is_enabled;
}

void on_sleep_manager(Pass& p, const hc::SleepManagerState& packet) {
  p.context.hand(packet.is_left).device.sleep_dur = packet.sleep_dur;
}

std::optional<hc::UnsupportedEvent> on_packet(Pass& p, const hc::HandheldControllerPacket& packet) {
  // The branch is chosen at compile time from the packet's type. The empty LedManagerState branch
  // accepts that packet silently; without it, the packet would be reported as unsupported. A
  // packet type added to the variant without a branch here still compiles and ends in the last
  // one.
  return std::visit(
      [&](const auto& value) -> std::optional<hc::UnsupportedEvent> {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, hc::packet::FingerSensor20>) on_finger_sensor(p, value);
        else if constexpr (std::is_same_v<T, hc::packet::ControllerInput>) on_controller_input(p, value);
        else if constexpr (std::is_same_v<T, hc::packet::HandGyro>) on_gyro(p, value);
        else if constexpr (std::is_same_v<T, hc::packet::Debug>) hc::log_device_message(kContextLogTarget, value, p.device_id);
        else if constexpr (std::is_same_v<T, hc::DeviceConnection>) on_connection(p, value);
        else if constexpr (std::is_same_v<T, version::DeviceVersionSet>) on_version(p, value);
        else if constexpr (std::is_same_v<T, hc::packet::Ping>) on_ping(p, value);
        else if constexpr (std::is_same_v<T, hc::QuorixState>) on_module_state(p, value);
        else if constexpr (std::is_same_v<T, hc::SleepManagerState>) on_sleep_manager(p, value);
        else if constexpr (std::is_same_v<T, hc::LedManagerState>) {}
        else if constexpr (std::is_same_v<T, hc::packet::Error>) hc::log_device_error(kContextLogTarget, value, p.device_id);
        else return hc::UnsupportedEvent{"Unsupported event: " + hc::debug_form(packet)};  // FingerSensor34, Quorix2Input
        return std::nullopt;
      },
      packet);
}

// --- the device task's own entries ----------------------------------------

void on_estimation_tick(Pass& p, bool is_left) {
  FennickHandEstimator& runtime = p.context.runtime(is_left);
  const finger_sensor::FingerSensorFrame* frame = finger_sensor::newest_filtered_frame(runtime.filter);
  // Without a frame the phase is not touched, so a calibration request waits for the first frame
  // instead of being dropped.
  if (!frame) return;
  SingleGloveConfig& glove = p.context.glove(is_left);
  FennickHandState& hand = p.context.hand(is_left);
  // The capture follows the estimation, so a new calibration takes effect from the next tick.
  std::optional<pose::FingerFlexValues> values;
  // Without a model `values` stays empty, but the calibration below still runs, so capturing a
  // pose does not depend on having a model.
  if (runtime.model) values = runtime.model->estimate(*frame, glove.hand_pose_calibration_result);
  const finger_sensor::FingerCapture capture =
      finger_sensor::calibrate_fennick_fingers(runtime.phase, runtime.calibration_run, glove.hand_pose_calibration_result,
                                               *frame, hand.device.connection == ConnectionStatus::Connected);
  // Tests whether a calibration was completed, not whether sensors were refused: an empty list is
  // a success and is recorded too.
  if (capture.completed)
    shared::components::finger_sensor::record_finger_calibration(hand.finger_calibration, *capture.completed,
                                                                 kLogTarget, runtime.hand_id);
  if (capture.persist) p.persist();
  // Comes after the calibration handling so that a failed estimate cannot lose a capture. The hand
  // keeps its last pose.
  if (!values) return;
  // The same values are solved twice, differing only in the last argument; the second result is
  // the pose prepared for VRM avatars.
  hand.pose = pose::solve_hand_skeleton(*values, std::nullopt, false);
  hand.pose_vrm = pose::solve_hand_skeleton(*values, std::nullopt, true);
}

void on_finger_haptics_tick(Pass& p, bool) {
  FennickContext& c = p.context;
  // One request carries both hands, so both must be due; a hand that is ready waits for the other.
  if (!haptics::finger_haptics_send_due(c.left_runtime.haptics.last_finger_send, p.now) ||
      !haptics::finger_haptics_send_due(c.right_runtime.haptics.last_finger_send, p.now))
    return;
  // A hand with haptics disabled still gets a payload, built as an off command, so the request
  // holds an entry for each hand whatever their settings.
  auto command = [&](bool is_left) {
    haptics::HapticsState& state = c.runtime(is_left).haptics;
    const haptics::FingerHapticsCommand built = c.glove(is_left).haptics.is_enabled
                                                    ? haptics::build_finger_haptics_command(state, p.now)
                                                    : haptics::build_finger_haptics_off_command(state, p.now);
    c.hand(is_left).is_haptics_stable = built.allowed;
    return std::vector<std::uint8_t>(built.payload.begin(), built.payload.end());
  };
  auto left = command(true);
  auto right = command(false);
  p.request(hc::request::FingerHaptics{std::move(left), std::move(right)});
}

void on_body_haptics_tick(Pass& p, bool is_left) {
  const bool enabled = p.context.glove(is_left).haptics.is_enabled;
  // The setting is passed in rather than used to skip the call, so the tick also runs while
  // haptics are disabled. It can yield several payloads, and each becomes a request of its own, in
  // order.
  for (const auto& payload : haptics::run_body_haptics_tick(p.context.runtime(is_left).haptics, enabled, p.now))
    p.request(hc::request::BodyHaptics{is_left, {payload.begin(), payload.end()}});
}

void on_ping_tick(Pass& p, bool) {
  // The test is for the presence of an id, not its value, so an id of 0 would still be sent.
  if (auto id = shared::handheld_controller::ping::next_ping_id(p.context.ping_monitor, p.now))
    p.request(hc::request::Ping{*id});
}

void on_external_state_tick(Pass& p, bool) {
  // A true answer leaves the gestures as they are; otherwise both hands are released. The read
  // lock is a temporary, given up as soon as the condition has been evaluated.
  if (answer_external_state_query(*p.external.read(), ExternalStateQuery::VrChatOscRecent, p.now)) return;
  p.context.state.left.controller_state.is_gesture_fixed = false;
  p.context.state.right.controller_state.is_gesture_fixed = false;
}

void on_timeout_tick(Pass& p, bool) {
  FennickContext& c = p.context;
  // Runs before the loop, which reads the connection states and timers that this call may just
  // have changed.
  hc::lose_unreported_hands(c.state.dongle.device, {c.state.left.device, c.left_runtime.disconnect_timer},
                            {c.state.right.device, c.right_runtime.disconnect_timer}, p.now);
  // A disconnected hand keeps its last state until its timer has also expired. Then the whole hand
  // state is replaced by one built from its id, while the estimator, with its filter and model, is
  // left alone.
  for (bool is_left : {true, false}) {
    FennickHandState& hand = p.context.hand(is_left);
    const FennickHandEstimator& runtime = p.context.runtime(is_left);
    if (hand.device.connection == ConnectionStatus::NotConnected &&
        haptics::hand_timeout_expired(runtime.disconnect_timer, p.now))
      hand = reset_fennick_hand_state(runtime.hand_id);
  }
}

void on_persist(Pass& p, bool) { p.persist(); }

using TickHandler = void (*)(Pass&, bool);
// One handler a tag, in tag order.
constexpr auto kTickHandlers = std::to_array<TickHandler>({
    on_estimation_tick, on_finger_haptics_tick, on_body_haptics_tick, on_ping_tick,
    on_external_state_tick, on_timeout_tick, on_persist,
});

}  // namespace

FennickContextActions process_fennick_events(const std::string& device_id, std::vector<DeviceEventEntry> events,
                                             prelude::MutexLocked<FennickContext>& context,
                                             prelude::RwLocked<ExternalState>& external, MonotonicTime now) {
  // Actions are collected here and returned, so the caller carries them out after the context lock
  // has been released.
  FennickContextActions out;
  // Held until the function returns, so other threads see the batch applied whole. Handlers must
  // work through p.context, because locking the context again from inside one could deadlock.
  auto locked = context.lock();
  // One `now` serves the whole pass, so handlers in the same batch measure their timers and send
  // intervals against the same moment.
  Pass pass{{*locked, device_id, now, out}, external};
  // The table is matched to the tags by position: on_ping_tick is fourth, so its tag must be
  // fourth too. Adding or moving a tag means changing kTickHandlers in the same way.
  hc::process_event_list<FennickEventTag>(pass, events, kTickHandlers, on_packet, locked->unsupported_events, kLogTarget);
  return out;
}

FennickContextActions process_fennick_events(const std::string& device_id, std::vector<DeviceEventEntry> events,
                                             prelude::MutexLocked<FennickContext>& context) {
  // Supplies the process-wide external state and leaves the time to the default argument.
  return process_fennick_events(device_id, std::move(events), context, *external_state());
}

}  // namespace tessaron::device::fennick
