#include "device/verlane/device_task.hpp"

#include <array>

#include "device/verlane/process_events.hpp"

namespace tessaron::device::verlane {
namespace {

struct CycleTick {
  VerlaneEventTag tag;
  bool is_left;
};

// Every cycle runs all of them, with or without packets: the VR input's
// recency first, so that both hands' estimates see this cycle's answer.
constexpr std::array<CycleTick, 5> kCycleTicks = {{
    {VerlaneEventTag::RecentActivityTick, false},
    {VerlaneEventTag::FingerEstimationTick, true},
    {VerlaneEventTag::FingerEstimationTick, false},
    {VerlaneEventTag::PingTick, false},
    {VerlaneEventTag::ConnectionTimeoutTick, false},
}};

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
  std::vector<hc::HandheldControllerPacket> packets = (*parts.link->lock())->receive_packets();
  std::vector<DeviceEventEntry> entries;
  entries.reserve(packets.size() + kCycleTicks.size());
  for (auto& packet : packets) entries.push_back(packet_event(std::move(packet)));
  {
    auto queued = parts.events->lock();
    for (auto& entry : *queued) entries.push_back(std::move(entry));
    queued->clear();
  }
  for (const CycleTick& tick : kCycleTicks) entries.push_back(tick_event(tick.tag, tick.is_left));
  return entries;
}

void run_verlane_device_cycle(VerlaneDeviceParts& parts, const VerlanePersist& persist, MonotonicTime now) {
  VerlaneContextActions actions =
      process_verlane_events(parts.device_id, take_verlane_cycle_events(parts), *parts.context, now);
  bool wants_persist = false;
  for (VerlaneContextAction& action : actions) {
    if (auto* request = std::get_if<hc::HandheldControllerRequest>(&action)) {
      (*parts.link->lock())->push_request(std::move(*request));
    } else {
      wants_persist = true;
    }
  }
  (*parts.link->lock())->flush_requests();
  if (wants_persist) persist(parts.device_id, *parts.context);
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
