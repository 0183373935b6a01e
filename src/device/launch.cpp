#include "device/launch.hpp"

#include "app/context/context.hpp"
#include "app_log/log.hpp"
#include "device/family_setup.hpp"
#include "device/port_watcher_host.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/runtime.hpp"
#include "serial_device/port_watcher/port_watcher.hpp"

namespace tessaron::device {
prelude::Result<void> launch_device_manager(const DeviceManager& manager, const DeviceManagerLaunchHooks& hooks) {
  if (hooks.open_osc_sockets) {
    if (auto opened = hooks.open_osc_sockets(manager.devices); !opened) return opened;
  }
  app_log::info("tessaron::device", "Launch DeviceManager");
  if (hooks.spawn_output_loop) hooks.spawn_output_loop(manager.devices);
  auto host = std::make_shared<DeviceManagerPortWatcherHost>(
      manager, default_family_setup_environment(hooks.estimators));
  prelude::spawn(serial_device::port_watcher::watch_serial_ports(std::move(host)));
  if (hooks.spawn_device_state_server) hooks.spawn_device_state_server(manager);
  if (hooks.spawn_vr_link) hooks.spawn_vr_link(manager.devices);
  return {};
}

StartGate device_manager_start_gate() {
  return {[] { return app::context::is_app_initialized() && app::context::is_config_ready(); },
          &app::context::start_flags_changed()};
}

boost::asio::awaitable<void> launch_device_manager_when_ready(DeviceManagerLaunchHooks hooks, StartGate gate,
                                                              SharedDeviceManager manager) {
  co_await gate.changed->wait_until(gate.is_open);
  prelude::Result<void> launched;
  {
    auto locked = manager->lock();
    launched = launch_device_manager(*locked, hooks);
  }
  co_await prelude::expect_or_fatal(std::move(launched), "Failed to run DeviceManager");
}

}  // namespace tessaron::device
