#include "device/verlane/device_task.hpp"

#include <array>

#include "device/shared/handheld_controller/device_cycle.hpp"
#include "device/verlane/process_events.hpp"

namespace tessaron::device::verlane {
namespace {

// Every cycle runs all of them, with or without packets: the VR input's recency
// first, so that both hands' estimates see this cycle's answer.
const std::array<DeviceEventEntry, 5> kCycleTicks = {
    tick_event(VerlaneEventTag::RecentActivityTick),
    tick_event(VerlaneEventTag::FingerEstimationTick, true),
    tick_event(VerlaneEventTag::FingerEstimationTick, false),
    tick_event(VerlaneEventTag::PingTick),
    tick_event(VerlaneEventTag::ConnectionTimeoutTick),
};

}  // namespace

VerlaneDeviceParts new_verlane_device_parts(std::string device_id, SharedVerlaneContext context) {
  return {
      .device_id = std::move(device_id),
      .stop = shared::components::new_stop_flag(),
      .link = hc::new_shared_mutex_slot(),
      .events = std::make_shared<config::VerlaneEventQueue>(),
      .context = std::move(context),
  };
}

VerlanePersist default_verlane_persist() {
  return [](const std::string& device_id, prelude::MutexLocked<VerlaneContext>& context) {
    config::persist_verlane_context(device_id, context);
  };
}

std::vector<DeviceEventEntry> take_verlane_cycle_events(VerlaneDeviceParts& parts) {
  return hc::gather_cycle_entries(*parts.link, *parts.events, kCycleTicks);
}

void run_verlane_device_cycle(VerlaneDeviceParts& parts, const VerlanePersist& persist, MonotonicTime now) {
  VerlaneContextActions actions =
      process_verlane_events(parts.device_id, take_verlane_cycle_events(parts), *parts.context, now);
  if (hc::send_cycle_actions(*parts.link, actions)) persist(parts.device_id, *parts.context);
}

void run_verlane_ticker_wake(VerlaneDeviceParts& parts) {
  const auto color = parts.context->lock()->state.dongle_config.color;
  const hc::LedColor led = hc::LED_COLOR_TABLE[static_cast<std::size_t>(color)];
  auto link = parts.link->lock();
  for (bool is_left : {true, false}) {
    (*link)->push_request(hc::request::RequestSleepManagerState{is_left});
    (*link)->push_request(hc::request::SetLedColor{is_left, led.r, led.g, led.b});
  }
}

boost::asio::awaitable<void> verlane_device_task(VerlaneDeviceParts parts, VerlanePersist persist) {
  co_await shared::components::run_device_cycles(parts.stop, [&] { run_verlane_device_cycle(parts, persist); });
}

boost::asio::awaitable<void> verlane_ticker_task(VerlaneDeviceParts parts) {
  co_await shared::components::run_ticker_wakes(parts.stop, [&] { run_verlane_ticker_wake(parts); });
}

}  // namespace tessaron::device::verlane
