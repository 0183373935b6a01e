/*
 * Once per period, one coroutine builds a tick from the device list under its lock, then sends it
 * over the UDP socket.
 */
#include "device/external/output/output_loop.hpp"

#include "device/external/output/output_tick.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device::external {

boost::asio::awaitable<void> run_output_loop(SharedDeviceList devices, ipc::osc::Udp::socket socket,
                                             std::chrono::nanoseconds period, app::config::AppConfigStore& store) {
  auto interval = co_await prelude::make_interval(period);
  for (;;) {
    co_await interval.tick();
    OutputTick tick;
    {
      // The lock ends with this block, so it is not held while the send below suspends.
      auto list = devices->lock();
      tick = collect_output_tick(*list, store);
    }
    co_await send_output_tick(socket, tick, store);
  }
}

}  // namespace tessaron::device::external
