#include "device/fennick/device_task.hpp"

#include <array>

#include "device/fennick/process_events.hpp"

namespace tessaron::device::fennick {
namespace {

struct CycleTick {
  FennickEventTag tag;
  bool is_left;
};

// Every cycle runs all of them, with or without packets: the estimation of the
// newest frames, the haptics pacing, the ping and the time-outs.
constexpr std::array<CycleTick, 8> kCycleTicks = {{
    {FennickEventTag::FingerEstimationTick, true},
    {FennickEventTag::FingerEstimationTick, false},
    {FennickEventTag::BodyHapticsTick, true},
    {FennickEventTag::BodyHapticsTick, false},
    {FennickEventTag::FingerHapticsTick, false},
    {FennickEventTag::ExternalStateTick, false},
    {FennickEventTag::PingTick, false},
    {FennickEventTag::ConnectionTimeoutTick, false},
}};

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
  std::vector<hc::HandheldControllerPacket> packets = (*parts.link->lock())->receive_packets();
  std::vector<DeviceEventEntry> entries;
  for (auto& packet : packets) entries.push_back(packet_event(std::move(packet)));
  {
    auto queued = parts.events->lock();
    for (auto& entry : *queued) entries.push_back(std::move(entry));
    queued->clear();
  }
  for (const CycleTick& tick : kCycleTicks) entries.push_back(tick_event(tick.tag, tick.is_left));
  return entries;
}

void run_fennick_device_cycle(FennickDeviceParts& parts, FennickDeviceTaskEnvironment& env, MonotonicTime now) {
  FennickContextActions actions =
      process_fennick_events(parts.device_id, take_fennick_cycle_events(parts), *parts.context, env.external, now);
  bool persist = false;
  for (FennickContextAction& action : actions) {
    if (auto* request = std::get_if<hc::HandheldControllerRequest>(&action)) {
      (*parts.link->lock())->push_request(std::move(*request));
    } else {
      persist = true;
    }
  }
  (*parts.link->lock())->flush_requests();
  if (persist) env.persist(parts.device_id, *parts.context);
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
