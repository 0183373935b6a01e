#pragma once
// The two tasks of a second-generation glove device: the 10 ms device task
// that gathers what arrived and what was queued, processes it in one pass,
// sends the resulting requests as one batch and writes changed settings back;
// and the 500 ms ticker that asks both gloves for their module state and
// refreshes their LED colour.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "app/config/config_store.hpp"
#include "device/external_state/external_state.hpp"
#include "device/fennick2/context/context.hpp"
#include "device/fennick2/events.hpp"
#include "device/fennick2/trigger_haptics.hpp"
#include "device/shared/handheld_controller/handler_slot.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::fennick2 {

using SharedEventList = std::shared_ptr<prelude::MutexLocked<std::vector<Fennick2EventEntry>>>;
using SharedNotices = std::shared_ptr<prelude::RwLocked<std::vector<std::uint8_t>>>;
using SharedReloadCount = std::shared_ptr<prelude::RwLocked<std::uint64_t>>;

inline constexpr std::uint8_t kSharedConfigNotice = 2;

// What the device task shares with the device's registry entry and its commands.
struct Fennick2DeviceParts {
  std::string device_id;
  SharedStopFlag stop;
  hc::SharedHandlerSlot link;
  SharedEventList events;
  SharedFennick2Context context;
  std::array<SharedReadyFlag, 2> ready;  // left, right
  SharedNotices notices;
  SharedReloadCount reload_count;
};

Fennick2DeviceParts new_fennick2_device_parts(std::string device_id, SharedFennick2Context context);

// Appends one entry to the device's event list.
void push_fennick2_event(prelude::MutexLocked<std::vector<Fennick2EventEntry>>& events, Fennick2EventEntry entry);

// How the device task reaches what lies outside the device.
struct DeviceTaskEnvironment {
  app::config::AppConfigStore& store;
  prelude::RwLocked<ExternalState>& external;
  // The family's shared-section generation this device's copy reflects.
  std::uint64_t seen_shared_generation = 0;
  // Starts one trigger click; the default spawns it on the device runtime.
  std::function<void(SharedFennick2Context, SharedReadyFlag, bool is_left, SharedStopFlag)> start_click;
};

DeviceTaskEnvironment default_device_task_environment();

// One cycle after the interval's tick (steps 2 to 11 of the task).
void run_fennick2_device_cycle(Fennick2DeviceParts& parts, DeviceTaskEnvironment& env,
                               MonotonicTime now = MonotonicClock::now());

// One wake of the ticker: the module, sleep and LED requests of both gloves.
void run_fennick2_ticker_wake(Fennick2DeviceParts& parts);

boost::asio::awaitable<void> fennick2_device_task(Fennick2DeviceParts parts);
boost::asio::awaitable<void> fennick2_ticker_task(Fennick2DeviceParts parts);

}  // namespace tessaron::device::fennick2
