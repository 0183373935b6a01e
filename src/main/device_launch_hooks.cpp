#include "main/device_launch_hooks.hpp"

#include "prelude/runtime.hpp"

namespace tessaron::main {

device::DeviceManagerLaunchHooks device_launch_hooks([[maybe_unused]] const shell::Application& app) {
  device::DeviceManagerLaunchHooks hooks;
  // Not built yet, left empty: open_osc_sockets, spawn_output_loop and spawn_vr_link
  // (the outputs), spawn_device_state_server (the device state, which emits its
  // announcement through `app`), fennick2_estimators (the pose estimator).
  return hooks;
}

void spawn_device_manager_launch(const shell::Application& app) {
  prelude::spawn(device::launch_device_manager_when_ready(device_launch_hooks(app)));
}

}  // namespace tessaron::main
