#include "device/fennick/device_task.hpp"

#include <array>

#include "device/fennick/process_events.hpp"
#include "device/shared/handheld_controller/device_cycle.hpp"

namespace tessaron::device::fennick {
namespace {

// Every cycle runs all of them, with or without packets: the estimation of the
// newest frames, the haptics pacing, the ping and the time-outs.
const std::array<DeviceEventEntry, 8> kCycleTicks = {
    tick_event(FennickEventTag::FingerEstimationTick, true),
    tick_event(FennickEventTag::FingerEstimationTick, false),
    tick_event(FennickEventTag::BodyHapticsTick, true),
    tick_event(FennickEventTag::BodyHapticsTick, false),
    tick_event(FennickEventTag::FingerHapticsTick),
    tick_event(FennickEventTag::ExternalStateTick),
    tick_event(FennickEventTag::PingTick),
    tick_event(FennickEventTag::ConnectionTimeoutTick),
};

}  // namespace

FennickDeviceParts new_fennick_device_parts(std::string device_id, SharedFennickContext context) {
  return {
      .device_id = std::move(device_id),
      .stop = shared::components::new_stop_flag(),
      .link = hc::new_shared_mutex_slot(),
      .events = std::make_shared<config::FennickEventQueue>(),
      .context = std::move(context),
  };
}

FennickDeviceTaskEnvironment default_fennick_device_task_environment() {
  return {
      .external = *external_state(),
      .persist =
          [](const std::string& device_id, prelude::MutexLocked<FennickContext>& context) {
            config::persist_fennick_context(device_id, context);
          },
  };
}

std::vector<DeviceEventEntry> take_fennick_cycle_events(FennickDeviceParts& parts) {
  return hc::gather_cycle_entries(*parts.link, *parts.events, kCycleTicks);
}

void run_fennick_device_cycle(FennickDeviceParts& parts, FennickDeviceTaskEnvironment& env, MonotonicTime now) {
  FennickContextActions actions =
      process_fennick_events(parts.device_id, take_fennick_cycle_events(parts), *parts.context, env.external, now);
  if (hc::send_cycle_actions(*parts.link, actions)) env.persist(parts.device_id, *parts.context);
}

void run_fennick_ticker_wake(FennickDeviceParts& parts) {
  const auto color = parts.context->lock()->state.config.dongle.color;
  const hc::LedColor led = hc::LED_COLOR_TABLE[static_cast<std::size_t>(color)];
  auto link = parts.link->lock();
  for (bool is_left : {true, false}) {
    (*link)->push_request(hc::request::RequestQuorixState{is_left});
    (*link)->push_request(hc::request::RequestSleepManagerState{is_left});
    (*link)->push_request(hc::request::SetLedColor{is_left, led.r, led.g, led.b});
  }
}

boost::asio::awaitable<void> fennick_device_task(FennickDeviceParts parts, FennickDeviceTaskEnvironment env) {
  co_await shared::components::run_device_cycles(parts.stop, [&] { run_fennick_device_cycle(parts, env); });
}

boost::asio::awaitable<void> fennick_ticker_task(FennickDeviceParts parts) {
  co_await shared::components::run_ticker_wakes(parts.stop, [&] { run_fennick_ticker_wake(parts); });
}

}  // namespace tessaron::device::fennick
