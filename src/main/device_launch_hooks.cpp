#include "main/device_launch_hooks.hpp"

#include "device/external/vr/vr_link.hpp"
#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"
#include "device/state_server/spawn_device_state_server.hpp"
#include "event/app_events.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::main {

device::DeviceManagerLaunchHooks device_launch_hooks(const shell::Application& app) {
  device::DeviceManagerLaunchHooks hooks;
  hooks.spawn_device_state_server = [&app](const device::DeviceManager& shares) {
    device::spawn_device_state_server(shares, [&app](std::uint16_t port, std::string_view key) {
      return app.send_event(event::kDeviceStateServerConnection, event::device_state_server_connection_payload(port, key));
    });
  };
  hooks.fennick2_estimators = device::fennick2::hand_estimation_model::zephra::make_zephra_hand_pose_estimator;
  hooks.spawn_vr_link = device::external::vr::spawn_vr_link;
  // Not built yet, left empty: open_osc_sockets and spawn_output_loop (the outputs).
  return hooks;
}

void spawn_device_manager_launch(const shell::Application& app) {
  prelude::spawn(device::launch_device_manager_when_ready(device_launch_hooks(app)));
}

}  // namespace tessaron::main
