#pragma once
// What the device manager's launch starts beside the port watcher, bound to the
// program's parts. Each hook is filled by the part that provides it: the OSC sockets
// and receivers, the output loop and the VR driver link by the outputs, the
// device-state server (with the application's events) by the device state, the
// second-generation hands' pose estimators by the pose estimator.
#include "device/launch.hpp"
#include "shell/application.hpp"

namespace tessaron::main {

device::DeviceManagerLaunchHooks device_launch_hooks(const shell::Application& app);

// Spawns the start gate with those hooks.
void spawn_device_manager_launch(const shell::Application& app);

}  // namespace tessaron::main
