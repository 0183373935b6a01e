/*
 * Drives one device through two loops that share its parts. Each device cycle collects packets,
 * queued events and ticks, processes them under the context lock into actions, starts trigger
 * clicks, sends the actions, saves if asked to and finally picks up shared settings written
 * elsewhere. The ticker separately queues state requests and the LED colour for both hands. The
 * context lock is taken anew for each short stretch and is not held while actions are sent or the
 * store is written.
 */
#include "device/fennick2/device_task.hpp"

#include <ranges>
#include <span>

#include "device/fennick2/config/config.hpp"
#include "device/fennick2/process_events.hpp"
#include "device/shared/components/periodic_task.hpp"
#include "device/shared/handheld_controller/device_cycle.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device::fennick2 {
namespace {

using hc::request::RequestQuorixState;
using hc::request::RequestSleepManagerState;
using hc::request::SetLedColor;
using hc::request::SetQuorixState;

// Every cycle runs these, with or without packets; a hand's estimation runs only in a
// cycle that brought one of its frames, before them.
const std::array<Fennick2EventEntry, 7> kEveryCycleTicks = {
    tick_event(Fennick2EventTag::BodyHapticsTick, true),
    tick_event(Fennick2EventTag::BodyHapticsTick, false),
    tick_event(Fennick2EventTag::FingerHapticsTick),
    tick_event(Fennick2EventTag::ExternalStateTick),
    tick_event(Fennick2EventTag::PingTick),
    tick_event(Fennick2EventTag::ConnectionTimeoutTick),
    tick_event(Fennick2EventTag::RecentActivityTick),
};

// A hand gets one estimation tick however many frames it sent: three left frames and no right one
// give a single left tick followed by the seven regular ones, eight entries in all.
std::vector<Fennick2EventEntry> cycle_ticks(std::span<const hc::HandheldControllerPacket> packets) {
  std::array<bool, 2> framed{};  // left, right
  for (const auto& packet : packets) {
    if (const auto* frame = std::get_if<hc::packet::FingerSensor34>(&packet)) framed[frame->is_left ? 0 : 1] = true;
  }
  std::vector<Fennick2EventEntry> ticks;
  ticks.reserve(2 + kEveryCycleTicks.size());
  for (bool is_left : {true, false}) {
    if (framed[is_left ? 0 : 1]) ticks.push_back(tick_event(Fennick2EventTag::FingerEstimationTick, is_left));
  }
  ticks.insert(ticks.end(), kEveryCycleTicks.begin(), kEveryCycleTicks.end());
  return ticks;
}

// Decides under the context lock which hands click and starts them only after releasing it,
// because start_click receives the same context. An active VR link suppresses clicks for both
// hands.
void run_trigger_haptics(Fennick2DeviceParts& parts, DeviceTaskEnvironment& env, MonotonicTime now) {
  std::array<bool, 2> start{};
  {
    auto context = parts.context->lock();
    if (context->is_vr_link_active) return;
    for (bool is_left : {true, false}) {
      start[is_left ? 0 : 1] = fennick2_trigger_haptic_feedback(
          context->runtime(is_left).haptics, context->hand(is_left).controller_state.trigger_button_value,
          *parts.ready[is_left ? 0 : 1], now);
    }
  }
  for (bool is_left : {true, false}) {
    if (start[is_left ? 0 : 1]) env.start_click(parts.context, parts.ready[is_left ? 0 : 1], is_left, parts.stop);
  }
}

void reload_shared_config(Fennick2DeviceParts& parts, DeviceTaskEnvironment& env) {
  std::uint64_t count = *parts.reload_count->read();
  if (count != 0) {
    auto guard = parts.reload_count->write();
    // The count is taken again under the write lock, so requests that arrived between the two
    // locks are included and then cleared together. The usual zero case needs only the read lock.
    count = std::exchange(*guard, 0);
  }
  // Another device of the family wrote the shared section: its edits win over this copy.
  const std::uint64_t generation = config::shared_config_generation();
  if (generation != env.seen_shared_generation) {
    env.seen_shared_generation = generation;
    // Ensures at least one reload without adding to those requested: 0 becomes 1, while 3 stays 3.
    count = std::max<std::uint64_t>(count, 1);
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    // Copied from the store before the context is locked, which keeps the locked part down to a
    // check and a move.
    SharedConfig shared = config::clone_fennick2_config(env.store);
    auto context = parts.context->lock();
    if (context->has_unsaved_shared_change) break;  // written next cycle, as the later edit
    context->state.config.shared = std::move(shared);
  }
}

}  // namespace

// The stop flag, queue, notices and reload counter are shared pointers, so copies of the parts
// refer to the same objects. The device and ticker tasks depend on this, as each takes its parts
// by value.
Fennick2DeviceParts new_fennick2_device_parts(std::string device_id, SharedFennick2Context context) {
  return {
      .device_id = std::move(device_id),
      .stop = std::make_shared<std::atomic<bool>>(false),
      .link = hc::new_shared_mutex_slot(),
      .events = std::make_shared<prelude::MutexLocked<std::vector<Fennick2EventEntry>>>(),
      .context = std::move(context),
      .ready = {new_ready_flag(), new_ready_flag()},
      .notices = std::make_shared<prelude::RwLocked<std::vector<std::uint8_t>>>(),
      .reload_count = std::make_shared<prelude::RwLocked<std::uint64_t>>(0),
  };
}

void push_fennick2_event(prelude::MutexLocked<std::vector<Fennick2EventEntry>>& events, Fennick2EventEntry entry) {
  events.lock()->push_back(std::move(entry));
}

DeviceTaskEnvironment default_device_task_environment() {
  return {
      .store = app::config::app_config_store(),
      .external = *external_state(),
      .seen_shared_generation = config::shared_config_generation(),
      .start_click =
          [](SharedFennick2Context context, SharedReadyFlag ready, bool is_left, SharedStopFlag stop) {
            prelude::spawn_device(fennick2_trigger_click_haptic_task(std::move(context), std::move(ready), is_left,
                                                                     std::move(stop)));
          },
  };
}

void run_fennick2_device_cycle(Fennick2DeviceParts& parts, DeviceTaskEnvironment& env, MonotonicTime now) {
  const std::vector<Fennick2EventEntry> entries = hc::gather_cycle_entries(*parts.link, *parts.events, cycle_ticks);

  // Actions are collected here and sent after the lock is released; trigger haptics follow so that
  // they see the trigger value this cycle's packets produced.
  std::vector<DeviceTaskActions> actions;
  {
    auto context = parts.context->lock();
    actions = process_fennick2_events(entries, *context, parts.device_id, env.external, now);
  }
  run_trigger_haptics(parts, env, now);

  bool persist = false;
  bool persist_shared = false;
  // The callback only raises flags, so several persist actions in one cycle lead to a single write
  // further down.
  hc::send_cycle_actions(*parts.link, actions | std::views::join | std::views::transform(&DeviceTaskAction::value),
                         [&](const auto& action) {
                           persist = true;
                           persist_shared = persist_shared || std::holds_alternative<PersistSharedConfig>(action);
                         });

  if (persist) {
    // Clearing the unsaved flag and taking the copy share one lock: an edit made later can set the
    // flag again and is not mistaken for part of this copy. The write itself runs unlocked.
    config::Fennick2PersistCopy copy = [&] {
      auto context = parts.context->lock();
      if (persist_shared) context->has_unsaved_shared_change = false;
      return config::copy_for_persist(*context, parts.device_id, persist_shared);
    }();
    config::persist_fennick2_device(copy, env.store);
  }
  // Announced only after the persist call has returned, so the notice does not run ahead of the
  // write.
  if (persist_shared) parts.notices->write()->push_back(kSharedConfigNotice);
  // Kept after the persist step, which clears the unsaved flag; a flag that is still set makes the
  // reload leave the shared section untouched.
  reload_shared_config(parts, env);
}

void run_fennick2_ticker_wake(Fennick2DeviceParts& parts) {
  // The temporary guard ends with this statement, so the context lock is gone before the link lock
  // is taken and the two are not nested here. The colour's enum value then serves as the table
  // index, so the two must stay in step.
  const auto color = parts.context->lock()->state.config.dongle.color;
  const hc::LedColor led = hc::LED_COLOR_TABLE[static_cast<std::size_t>(color)];
  auto link = parts.link->lock();
  for (bool is_left : {true, false}) {
    (*link)->push_request(SetQuorixState{is_left, true});
    (*link)->push_request(RequestQuorixState{is_left});
    (*link)->push_request(RequestSleepManagerState{is_left});
    (*link)->push_request(SetLedColor{is_left, led.r, led.g, led.b});
  }
}

// The lambda refers to the parts and the environment by reference; both live in the coroutine's
// frame, which outlasts the awaited loop.
boost::asio::awaitable<void> fennick2_device_task(Fennick2DeviceParts parts) {
  DeviceTaskEnvironment env = default_device_task_environment();
  co_await shared::components::run_device_cycles(parts.stop, [&] { run_fennick2_device_cycle(parts, env); });
}

boost::asio::awaitable<void> fennick2_ticker_task(Fennick2DeviceParts parts) {
  co_await shared::components::run_ticker_wakes(parts.stop, [&] { run_fennick2_ticker_wake(parts); });
}

}  // namespace tessaron::device::fennick2
