#pragma once
// The loops of a device's two periodic tasks, alike in every family: the device
// task's cycle every 10 ms and the ticker's wake every 500 ms, until the device's
// stop flag is set. Both run on the device runtime.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "prelude/runtime.hpp"

namespace tessaron::device::shared::components {

// Set when the device is removed; its tasks end at their next look.
using SharedStopFlag = std::shared_ptr<std::atomic<bool>>;

inline SharedStopFlag new_stop_flag() { return std::make_shared<std::atomic<bool>>(false); }

inline constexpr std::chrono::milliseconds kDeviceTaskPeriod{10};
inline constexpr std::chrono::milliseconds kTickerPeriod{500};

// One wake per tick of the interval. The flag is read before every wait and again
// after it, so a device removed while its task waits runs no further wake.
inline boost::asio::awaitable<void> run_until_stopped(SharedStopFlag stop, std::chrono::steady_clock::duration period,
                                                      prelude::FirstTick first, std::function<void()> wake) {
  prelude::Interval interval = co_await prelude::make_interval(period, prelude::MissedTicks::Burst, first);
  while (!stop->load()) {
    co_await interval.tick();
    if (stop->load()) break;
    wake();
  }
}

// On the grid that every device's task shares: their cycles run in one wake-up.
inline boost::asio::awaitable<void> run_device_cycles(SharedStopFlag stop, std::function<void()> cycle) {
  return run_until_stopped(std::move(stop), kDeviceTaskPeriod, prelude::FirstTick::OnGrid, std::move(cycle));
}

// The first wake at once, so a new device's LED and module state are asked for at set-up.
inline boost::asio::awaitable<void> run_ticker_wakes(SharedStopFlag stop, std::function<void()> wake) {
  return run_until_stopped(std::move(stop), kTickerPeriod, prelude::FirstTick::AtOnce, std::move(wake));
}

}  // namespace tessaron::device::shared::components
