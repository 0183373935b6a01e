/*
 * Applies a batch of device-task entries to the context, one after another, and gathers the
 * actions the task must then carry out. An entry holds either a dongle packet, dispatched by its
 * type, or a tag, dispatched through a handler table. Handlers write to the shared context and
 * return requests or persist actions; they do not send anything themselves. Later entries see what
 * earlier ones changed, so their order matters. Packets feed the sensor filter, link states and
 * timers that the tick handlers read afterwards.
 */
#include "device/fennick2/process_events.hpp"

#include <algorithm>
#include <array>

#include "app_log/log.hpp"
#include "device/fennick2/controller_input_step.hpp"
#include "device/fennick2/finger_sensor/calibration_capture.hpp"
#include "device/fennick2/link_status.hpp"
#include "device/shared/components/haptics/haptics_ticks.hpp"
#include "device/shared/handheld_controller/disconnect_timer.hpp"
#include "device/shared/handheld_controller/dongle_reports.hpp"
#include "device/shared/handheld_controller/packet_debug_form.hpp"
#include "device/shared/handheld_controller/wrist_orientation.hpp"

namespace tessaron::device::fennick2 {
namespace {

namespace haptics = shared::components::haptics;
namespace wrist = shared::components::pose::wrist;
using hc::refresh_disconnect_timer;
using prelude::Result;
using version::ConnectionStatus;

// What the handlers of one batch share. It holds references, so it must not outlive the call that
// builds it, and its single time makes all entries of a batch agree on what is expired or recent.
struct Pass {
  Fennick2Context& context;
  const std::string& device_id;
  prelude::RwLocked<ExternalState>& external;
  MonotonicTime now;
};

using Outcome = Result<DeviceTaskActions>;

DeviceTaskActions request(hc::HandheldControllerRequest r) { return {DeviceTaskAction{std::move(r)}}; }
// An empty list means there is nothing to do, and process_fennick2_events drops it.
DeviceTaskActions persist_if(bool persist) {
  return persist ? DeviceTaskActions{DeviceTaskAction{PersistConfig{}}} : DeviceTaskActions{};
}

Outcome unsupported(const hc::HandheldControllerPacket& packet) {
  return prelude::make_error("Unsupported event: {}", hc::debug_form(packet));
}

// --- dongle packets -------------------------------------------------------

Outcome on_finger_sensor(Pass& p, const hc::packet::FingerSensor34& packet) {
  Fennick2HandState& hand = p.context.hand(packet.is_left);
  // This runs before decoding, so a frame that then fails to decode has still been seen by the
  // connection logic.
  hc::connect_on_first_frame(p.context.runtime(packet.is_left).disconnect_timer, hand.device, p.now);
  // Decoding goes through the hand's own filter, which keeps state between frames. The estimation
  // tick later takes its newest frame from that same filter and not from finger_sensors.
  auto values = finger_sensor::decode_fennick2_finger_sensor(p.context.runtime(packet.is_left).filter, packet.value.bytes);
  // On failure the hand keeps its previous finger_sensors, and the error ends as a rate-limited
  // warning in process_fennick2_events.
  if (!values) return values.error();
  hand.finger_sensors = values.value();
  return DeviceTaskActions{};
}

// The step reports whether it changed something worth saving, and only then is a persist action
// returned.
Outcome on_module_input(Pass& p, const hc::packet::Quorix2Input& packet) {
  return persist_if(run_controller_input_step(p.context, p.device_id, packet.is_left, packet.value, p.external, p.now));
}

Outcome on_gyro(Pass& p, const hc::packet::HandGyro& packet) {
  wrist::wrist_pose_history_push(p.context.runtime(packet.is_left).wrist_pose_history, hc::wrist_orientation(packet),
                                 p.now);
  return DeviceTaskActions{};
}

Outcome on_debug(Pass& p, const hc::packet::Debug& packet) {
  app_log::info(kContextLogTarget, "[Message from device] {} | {}", packet.message, p.device_id);
  return DeviceTaskActions{};
}

Outcome on_error(Pass& p, const hc::packet::Error& packet) {
  app_log::warn(kContextLogTarget, "[Error from device] {} | {}", packet.message, p.device_id);
  return DeviceTaskActions{};
}

// The glove keeps its name while it is away.
void leave_keeping_name(HandLinkState& link) {
  // The id has to be moved out first, because the reset overwrites the whole link state.
  std::string id = std::move(link.id);
  version::hand_link_state_default(link);
  link.id = std::move(id);
}

// Returns true when the hand started connecting.
bool apply_hand_connection(HandLinkState& link, bool connected, std::optional<std::uint8_t> battery, bool charging) {
  // For an absent hand the battery and charging values of the packet are ignored, and the link
  // falls back to its defaults.
  if (!connected) {
    leave_keeping_name(link);
    return false;
  }
  // This must be read before the next line changes the state. A hand already establishing or
  // connected keeps its state, so repeated connection packets do not count as a new start.
  const bool started = link.connection == ConnectionStatus::NotConnected;
  if (started) link.connection = ConnectionStatus::ConnectionEstablishing;
  // A packet without a reading clears the percentage instead of leaving an old one on display. A
  // raw reading of 50 is stored as 80.
  link.battery = battery ? std::optional(battery_percent(*battery)) : std::nullopt;
  link.is_charging = charging;
  return started;
}

Outcome on_connection(Pass& p, const hc::DeviceConnection& packet) {
  auto& state = p.context.state;
  state.dongle.device.channel = packet.channel;
  // Each result is kept in its own variable. Joining the two calls with || would skip the right
  // hand's update whenever the left one had just started.
  const bool left_started = apply_hand_connection(state.left.device, packet.is_left_connected, packet.left_battery,
                                                  packet.is_left_charging);
  const bool right_started = apply_hand_connection(state.right.device, packet.is_right_connected,
                                                   packet.right_battery, packet.is_right_charging);
  // Latency and both timers depend on the new link states, so they are refreshed only after both
  // hands have been updated.
  hc::forget_latency_without_hands(state.dongle.device, state.left.device, state.right.device);
  refresh_disconnect_timer(p.context.left.disconnect_timer, state.left.device, p.now);
  refresh_disconnect_timer(p.context.right.disconnect_timer, state.right.device, p.now);
  // One request serves both hands, and it is sent only when a hand goes from not connected to
  // establishing. Without this test each connection packet would trigger another version request.
  if (left_started || right_started) return request(hc::request::RequestDeviceVersion{});
  return DeviceTaskActions{};
}

Outcome on_version(Pass& p, const version::DeviceVersionSet& set) {
  auto& state = p.context.state;
  version::apply_device_version_set(set, p.device_id, state.dongle.device, state.left.device, state.right.device);
  // The flags are computed from the versions just stored. Swapping the two steps would judge the
  // firmware by the previous report.
  const FirmwareFlags flags = firmware_flags(state.dongle.device, state.left.device, state.right.device);
  state.has_firmware_update = flags.has_firmware_update;
  state.should_downgrade_firmware = flags.should_downgrade_firmware;
  return DeviceTaskActions{};
}

Outcome on_ping(Pass& p, const hc::packet::Ping& packet) {
  auto& state = p.context.state;
  shared::handheld_controller::ping::handle_ping_reply(p.context.ping_monitor, packet.data.slave_to_master_dur,
                                                       packet.data.id, packet.is_left, state.dongle.device,
                                                       state.left.device, state.right.device, p.now);
  return DeviceTaskActions{};
}

Outcome on_module_state(Pass& p, const hc::QuorixState& packet) {
  Fennick2HandState& hand = p.context.hand(packet.is_left);
  // The comparison needs the old value, so it comes before the assignment. A report that repeats
  // the current state leaves last_module_change as it was.
  if (packet.is_enabled != hand.is_quorix_enabled) p.context.runtime(packet.is_left).controller.last_module_change = p.now;
  hand.is_quorix_enabled = packet.is_enabled;
  return DeviceTaskActions{};
}

Outcome on_sleep_manager(Pass& p, const hc::SleepManagerState& packet) {
  p.context.hand(packet.is_left).device.sleep_dur = packet.sleep_dur;
  return DeviceTaskActions{};
}

// The chain is resolved at compile time for each packet type. LED state is accepted and ignored,
// while types without a branch fall through to an error. That last branch passes the outer packet,
// since its debug text is made from the whole variant. A type added to the variant compiles
// without a branch and is reported as unsupported at run time.
Outcome on_packet(Pass& p, const hc::HandheldControllerPacket& packet) {
  return std::visit(
      [&](const auto& value) -> Outcome {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, hc::packet::FingerSensor34>) return on_finger_sensor(p, value);
        else if constexpr (std::is_same_v<T, hc::packet::Quorix2Input>) return on_module_input(p, value);
        else if constexpr (std::is_same_v<T, hc::packet::HandGyro>) return on_gyro(p, value);
        else if constexpr (std::is_same_v<T, hc::packet::Debug>) return on_debug(p, value);
        else if constexpr (std::is_same_v<T, hc::DeviceConnection>) return on_connection(p, value);
        else if constexpr (std::is_same_v<T, version::DeviceVersionSet>) return on_version(p, value);
        else if constexpr (std::is_same_v<T, hc::packet::Ping>) return on_ping(p, value);
        else if constexpr (std::is_same_v<T, hc::QuorixState>) return on_module_state(p, value);
        else if constexpr (std::is_same_v<T, hc::SleepManagerState>) return on_sleep_manager(p, value);
        else if constexpr (std::is_same_v<T, hc::LedManagerState>) return DeviceTaskActions{};
        else if constexpr (std::is_same_v<T, hc::packet::Error>) return on_error(p, value);
        else return unsupported(packet);  // FingerSensor20, ControllerInput
      },
      packet);
}

// --- the device task's own entries ----------------------------------------

Outcome on_estimation_tick(Pass& p, bool is_left) {
  Fennick2HandRuntime& runtime = p.context.runtime(is_left);
  SingleGloveConfig& glove = p.context.glove(is_left);
  Fennick2HandState& hand = p.context.hand(is_left);
  // This is null while the filter has no frame to give, and then both calibration and estimation
  // are skipped.
  const finger_sensor::FingerSensorFrame* frame = finger_sensor::newest_filtered_frame(runtime.filter);
  bool persist = false;
  if (frame) {
    // Capture comes before estimation, so a calibration result finished on this tick is already
    // used for the pose below. It is also told whether the hand is fully connected; a hand still
    // establishing does not count.
    persist = finger_sensor::run_finger_calibration_capture(runtime.calibration_phase, glove.calibration_result, *frame,
                                                            hand.device.connection == ConnectionStatus::Connected);
  }
  // The gain comes from the configuration and may lie outside the supported range: 2.0 is used as
  // 1.5 and -0.5 as 0. The stored value itself is not changed.
  const float splay = std::clamp(glove.hand.splay_gain, 0.0f, 1.5f);
  // A hand without an estimator keeps its current pose, but its calibration has still run.
  if (frame && runtime.estimator) {
    runtime.estimator->estimate(*frame, glove.calibration_result, splay, {hand.pose, hand.candidate_poses});
  }
  return persist_if(persist);
}

// Both hands are served by one tick and one request, so the hand argument is unused. When the
// shared routine has nothing to send, the stability flags also keep their last values.
Outcome on_finger_haptics_tick(Pass& p, bool) {
  auto tick = haptics::run_finger_haptics_tick(p.context.left.haptics, p.context.right.haptics, p.now);
  if (!tick) return DeviceTaskActions{};
  p.context.state.left.is_haptics_stable = tick->left.allowed;
  p.context.state.right.is_haptics_stable = tick->right.allowed;
  return request(hc::request::FingerHaptics{{tick->left.payload.begin(), tick->left.payload.end()},
                                            {tick->right.payload.begin(), tick->right.payload.end()}});
}

Outcome on_body_haptics_tick(Pass& p, bool is_left) {
  // The tick runs even when haptics are suspended or switched off, with the flag passed along, so
  // the hand's haptics state is still advanced. A single tick may yield several payloads, each
  // becoming its own action in the same order.
  const bool enabled = !p.context.is_haptics_suspended && p.context.glove(is_left).haptics.is_enabled;
  DeviceTaskActions actions;
  for (const auto& payload : haptics::run_body_haptics_tick(p.context.runtime(is_left).haptics, enabled, p.now)) {
    actions.push_back({hc::request::BodyHaptics{is_left, {payload.begin(), payload.end()}}});
  }
  return actions;
}

Outcome on_ping_tick(Pass& p, bool) {
  auto id = shared::handheld_controller::ping::next_ping_id(p.context.ping_monitor, p.now);
  // No id means no ping is due, and the tick ends without an action.
  if (!id) return DeviceTaskActions{};
  return request(hc::request::Ping{*id});
}

Outcome on_external_state_tick(Pass& p, bool) {
  const bool recent = answer_external_state_query(*p.external.read(), ExternalStateQuery::VrChatOscRecent, p.now);
  // This tick can only clear the fixed gesture, never set it. Once VRChat's OSC traffic is no
  // longer recent, the gesture is released.
  if (!recent) p.context.state.is_gesture_fixed = false;
  return DeviceTaskActions{};
}

void time_out_hand(Pass& p, bool is_left) {
  Fennick2HandState& hand = p.context.hand(is_left);
  const Fennick2HandRuntime& runtime = p.context.runtime(is_left);
  // Both tests must pass: the hand is not connected and its timer has run out. A short dropout
  // therefore keeps the last pose and sensor values.
  if (hand.device.connection != ConnectionStatus::NotConnected) return;
  if (!haptics::hand_timeout_expired(runtime.disconnect_timer, p.now)) return;
  // The paired tracker is moved out before the whole hand state is replaced and put back
  // afterwards, so a timeout does not undo a pairing. The glove id survives as well, because the
  // reset state is built from the runtime's copy.
  std::optional<std::string> tracker = std::move(hand.paired_vr_tracker);
  hand = reset_fennick2_hand_state(runtime.glove_id);
  hand.paired_vr_tracker = std::move(tracker);
}

Outcome on_timeout_tick(Pass& p, bool) {
  auto& c = p.context;
  // Hands that stopped reporting are marked lost first, so the timeout checks below see their new
  // link state. The callback makes such a hand keep its name, as it does after a disconnect
  // packet.
  hc::lose_unreported_hands(c.state.dongle.device, {c.state.left.device, c.left.disconnect_timer},
                            {c.state.right.device, c.right.disconnect_timer}, p.now, leave_keeping_name);
  time_out_hand(p, true);
  time_out_hand(p, false);
  return DeviceTaskActions{};
}

Outcome on_persist(Pass&, bool) { return DeviceTaskActions{{PersistConfig{}}}; }
Outcome on_persist_shared(Pass&, bool) { return DeviceTaskActions{{PersistConfig{}}, {PersistSharedConfig{}}}; }

Outcome on_recent_activity_tick(Pass& p, bool) {
  // The flag is recomputed from the last VR message time, so it falls back to false by itself when
  // messages stop.
  p.context.is_vr_link_active = wrist::instant_within_one_second(p.context.last_vr_message, p.now);
  return DeviceTaskActions{};
}

using TickHandler = Outcome (*)(Pass&, bool);
// One handler a tag, in tag order.
constexpr auto kTickHandlers = std::to_array<TickHandler>({
    on_estimation_tick, on_finger_haptics_tick, on_body_haptics_tick, on_ping_tick,           on_external_state_tick,
    on_timeout_tick,    on_persist,             on_persist_shared,    on_recent_activity_tick,
});

Outcome process_entry(Pass& p, const Fennick2EventEntry& entry) {
  // A packet takes precedence, and the tag is looked up only when there is none. The table is
  // indexed by tag, so a new tag needs its handler at the matching position.
  if (entry.packet) return on_packet(p, *entry.packet);
  const TickHandler* handler = hc::tick_handler<Fennick2EventTag>(kTickHandlers, entry.tag);
  if (!handler) return prelude::make_error("Unknown event tag: {}", entry.tag);
  return (*handler)(p, entry.is_left);
}

}  // namespace

std::vector<DeviceTaskActions> process_fennick2_events(const std::vector<Fennick2EventEntry>& entries,
                                                       Fennick2Context& context, const std::string& device_id,
                                                       prelude::RwLocked<ExternalState>& external, MonotonicTime now) {
  // The caller must already hold the context's lock, because the handlers change the context
  // without locking it.
  Pass pass{context, device_id, external, now};
  std::vector<DeviceTaskActions> out;
  for (const Fennick2EventEntry& entry : entries) {
    // A failing entry does not stop the batch. Changes its handler made before the error stay in
    // the context, as nothing is rolled back.
    Outcome outcome = process_entry(pass, entry);
    if (!outcome) {
      hc::warn_unsupported_event(context.unsupported_events, entry.tag, outcome.error().message, kLogTarget,
                                 device_id, now);
      continue;
    }
    // Entries that only changed state add nothing, so the result can be shorter than the input:
    // three entries of which one fails and one returns no action give a single list. Positions in
    // the result therefore do not match entry indices.
    if (!outcome.value().empty()) out.push_back(std::move(outcome).value());
  }
  return out;
}

std::vector<DeviceTaskActions> process_fennick2_events(const std::vector<Fennick2EventEntry>& entries,
                                                       Fennick2Context& context, const std::string& device_id) {
  return process_fennick2_events(entries, context, device_id, *external_state());
}

}  // namespace tessaron::device::fennick2
