#include "command/vr_commands.hpp"

#include <chrono>

#include "app/context/vr_trackers.hpp"
#include "device/external_state/external_state.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::command {
namespace {

using app::context::VrTracker;
using device::ExternalStateQuery;
using Clock = std::chrono::steady_clock;

// True when the watcher saw SteamVR's server at its last refresh (at most 1 s ago).
asio::awaitable<bool> is_steamvr_running() {
  co_return device::query_external_state(ExternalStateQuery::SteamVrRunning);
}

// True while the companion VR driver is connected to the program.
asio::awaitable<bool> is_openvr_driver_active() {
  co_return device::query_external_state(ExternalStateQuery::VrDriverConnected);
}

// Asks the VR sender for the driver's list and takes the first one published
// after the call began; after 6 s without one, an empty list.
asio::awaitable<std::vector<VrTracker>> get_vr_trackers() {
  const auto& list = app::context::vr_trackers();
  list->write()->requested = true;
  const auto start = Clock::now();
  auto interval = co_await prelude::make_interval(std::chrono::milliseconds(200));
  for (;;) {
    co_await interval.tick();
    if (std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count() > 5) co_return std::vector<VrTracker>{};
    auto published = list->read();
    if (published->updated_at > start) co_return published->trackers;
  }
}

}  // namespace

std::vector<Binding> vr_command_bindings() {
  return {bind_async("is_steamvr_running", &is_steamvr_running),
          bind_async("is_openvr_driver_active", &is_openvr_driver_active),
          bind_async("get_vr_trackers", &get_vr_trackers)};
}

}  // namespace tessaron::command
