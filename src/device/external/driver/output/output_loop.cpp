#include "device/external/driver/output/output_loop.hpp"

#include "device/external/codec/product_osc/clients.hpp"
#include "device/external/driver/output/device_tick.hpp"
#include "device/external/driver/output/output_tick.hpp"
#include "device/shared/snapshot/output_tick_period.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device::external {

boost::asio::awaitable<void> run_output_loop(SharedDeviceList devices, ipc::osc::Udp::socket socket,
                                             vr::SharedVrTickSink vr_ticks, app::config::AppConfigStore& store) {
  // With no device, no registered client and no tracker request a tick would send nothing.
  const auto busy = [&devices, &vr_ticks] {
    return !devices->lock()->devices.empty() || !product_osc::hc_clients().read()->clients.empty() ||
           vr_ticks->is_asked();
  };
  for (;;) {
    co_await prelude::poll_until(busy, prelude::kIdleLook);
    // A new schedule, so an idle spell is not made up; on the grid the VR sender's ticks keep to.
    auto interval = co_await prelude::make_interval(shared::snapshot::kOutputTickPeriod, prelude::MissedTicks::Burst,
                                                    prelude::FirstTick::OnGrid);
    while (busy()) {
      co_await interval.tick();
      const auto now = MonotonicClock::now();
      OutputSettings settings(store);
      const bool is_vr_due = vr_ticks->is_due(now);
      DeviceTick tick;
      std::vector<vr_msg::AppMessageKind> tracker_kit;
      {
        auto list = devices->lock();
        tick = take_device_tick(*list, is_vr_due, now);
        if (is_vr_due) tracker_kit = vr::tracker_kit_messages(*list, now);
      }
      const OutputTick output = build_output_tick(tick, settings);
      if (is_vr_due) vr_ticks->hand(std::move(tracker_kit), release_main_snapshot(tick), now);
      co_await send_output_tick(socket, output, std::move(settings));
    }
  }
}

}  // namespace tessaron::device::external
