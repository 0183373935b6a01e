#include "main/device_launch_hooks.hpp"

#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::main {

device::DeviceManagerLaunchHooks device_launch_hooks([[maybe_unused]] const shell::Application& app) {
  device::DeviceManagerLaunchHooks hooks;
  hooks.fennick2_estimators = device::fennick2::hand_estimation_model::zephra::make_zephra_hand_pose_estimator;
  // Not built yet, left empty: open_osc_sockets, spawn_output_loop and spawn_vr_link
  // (the outputs), spawn_device_state_server (the device state, which emits its
  // announcement through `app`).
  return hooks;
}

void spawn_device_manager_launch(const shell::Application& app) {
  prelude::spawn(device::launch_device_manager_when_ready(device_launch_hooks(app)));
}

}  // namespace tessaron::main
