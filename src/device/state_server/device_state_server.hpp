#pragma once
// The device-state server, whose tasks run on the task runtime: a WebSocket server on
// 127.0.0.1 at a port the system chooses, announced to the front end with the per-run
// key while no client is served. It serves one client at a time: the client's first
// message must be the key, then it gets the whole device state as one JSON text on every
// output tick (sixty a second) until it closes or a send fails.
// The same ticks keep the device manager's device state current.
//
// Clients are outside input, and anyone on the machine can find the port: the
// connections accepted while no client is served do the opening handshake and
// send the key side by side, each within its own deadline, and the first that
// passes is served (so a peer without the key cannot hold the page's client up);
// the others are closed. The key is compared in constant time and never logged,
// and a client that stops reading is dropped after a deadline.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "device/shared/snapshot/output_tick_period.hpp"
#include "device/state/device_state.hpp"
#include "device/state/refresh_device_state.hpp"
#include "prelude/locked.hpp"
#include "prelude/change_signal.hpp"
#include "prelude/result.hpp"
#include "prelude/shared_flag.hpp"

namespace tessaron::device {

inline constexpr std::string_view kDeviceStateServerTarget = "tessaron::device";

// Sends "device-state-server-connection-event" with {"port","key"} to the front end.
using EmitConnectionInfo = std::function<prelude::Result<void>(std::uint16_t port, std::string_view key)>;

// Whether any page listens to the program's events, and the signal of changes to that:
// an announcement with nobody to hear it is not built. Left empty, someone always listens.
struct EventListeners {
  std::function<bool()> any;
  prelude::ChangeSignal* changed = nullptr;
};

struct DeviceStateServerTimings {
  std::chrono::nanoseconds session_period{shared::snapshot::kOutputTickPeriod};
  std::chrono::milliseconds announce_period{50};
  // The session's re-check of the main window and the announcer's re-check of the flag.
  std::chrono::milliseconds recheck{500};
  // From an accepted connection to its key message, for each connection.
  std::chrono::milliseconds key_deadline{5'000};
  // Writing one state message.
  std::chrono::milliseconds write_deadline{5'000};
};

struct DeviceStateServerParts {
  std::string key;
  // True while no client is served: the announcer then announces.
  prelude::SharedRwLockFlag announce_flag;
  std::shared_ptr<prelude::MutexLocked<DeviceState>> device_state;
  CopyDeviceList copy_devices;
  // The session takes up a client only once the main window has been open.
  std::function<bool()> is_main_window_open;
  EmitConnectionInfo emit;
  EventListeners listeners;
  DeviceStateServerTimings timings;
};

// Binds the listener and spawns the announcer and the session task on the
// calling task's executor, then ends. A listener that cannot be bound takes
// the fatal-error path.
boost::asio::awaitable<void> run_device_state_server(DeviceStateServerParts parts);

// Every announce period while the flag is true and a page listens; runs for ever.
boost::asio::awaitable<void> announce_device_state_server(DeviceStateServerParts parts, std::uint16_t port);

// Admits and serves clients one after another; runs for ever.
boost::asio::awaitable<void> run_device_state_session(boost::asio::ip::tcp::acceptor listener,
                                                      DeviceStateServerParts parts);

}  // namespace tessaron::device
