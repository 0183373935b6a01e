#include "device/external/driver/output/output_loop.hpp"

#include "device/external/driver/output/output_tick.hpp"
#include "prelude/runtime.hpp"
#include "protocol/hc/clients.hpp"

namespace tessaron::device::external {

boost::asio::awaitable<void> run_output_loop(SharedDeviceList devices, ipc::osc::Udp::socket socket,
                                             std::chrono::nanoseconds period, app::config::AppConfigStore& store) {
  // With no device and no registered client a tick would send nothing.
  const auto busy = [&devices] {
    return !devices->lock()->devices.empty() || !protocol::hc::hc_clients().read()->clients.empty();
  };
  for (;;) {
    co_await prelude::poll_until(busy, prelude::kIdleLook);
    // A new schedule, so an idle spell is not made up; on the grid that the VR sender shares.
    auto interval = co_await prelude::make_interval(period, prelude::MissedTicks::Burst, prelude::FirstTick::OnGrid);
    while (busy()) {
      co_await interval.tick();
      OutputTick tick;
      {
        auto list = devices->lock();
        tick = collect_output_tick(*list, store);
      }
      co_await send_output_tick(socket, tick, store);
    }
  }
}

}  // namespace tessaron::device::external
