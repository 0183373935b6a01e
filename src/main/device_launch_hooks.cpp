/*
 * Builds the set of callbacks through which the device manager's launch starts its surrounding
 * services. Two shared objects tie callbacks together: one carries the OSC sockets from the
 * opening hook to the output loop, the other carries ticks from the output loop to the VR link.
 * Both are created here, while the services start only when their hooks are called.
 */
#include "main/device_launch_hooks.hpp"

#include <memory>

#include "app/config/config_store.hpp"
#include "device/external/driver/output/osc_launch.hpp"
#include "device/external/driver/vr/vr_link.hpp"
#include "device/fennick/finger_sensor/finger_estimation.hpp"
#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"
#include "device/state_server/spawn_device_state_server.hpp"
#include "event/app_events.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::main {

device::DeviceManagerLaunchHooks device_launch_hooks(const shell::Application& app) {
  device::DeviceManagerLaunchHooks hooks;
  // This lambda and those inside it hold the application by reference, so it must outlive the
  // hooks and the state server started from them.
  hooks.spawn_device_state_server = [&app](const device::DeviceManager& shares) {
    device::spawn_device_state_server(
        shares,
        [&app](std::uint16_t port, std::string_view key) {
          return app.send_event(event::kDeviceStateServerConnection,
                                event::device_state_server_connection_payload(port, key));
        },
        {[&app] { return app.has_event_subscribers(); }, &app.event_subscribers_changed()});
  };
  hooks.estimators.fennick = device::fennick::make_fennick_tflite_finger_model;
  hooks.estimators.fennick2 = device::fennick2::hand_estimation_model::zephra::make_zephra_hand_pose_estimator;
  // The output socket bound with the receivers is handed on to the output loop.
  auto osc = std::make_shared<device::external::OscLaunch>();
  // The shared pointer is captured by value, which keeps the object alive after this function
  // returns, for as long as either OSC hook exists.
  hooks.open_osc_sockets = [osc](const device::SharedDeviceList& devices) {
    // Read only here: a change of the switch takes effect at the next start.
    const bool is_vrc_osc_enabled =
        app::config::app_config_store().read([](const app::config::AppConfig& c) { return c.is_vrc_osc_enabled; });
    return device::external::open_osc_sockets(*osc, devices, is_vrc_osc_enabled,
                                              prelude::device_runtime().get_executor());
  };
  // The output loop hands the VR sender the ticks it takes for both.
  auto vr_ticks = std::make_shared<device::external::vr::VrTickSink>(prelude::device_runtime().get_executor());
  // Works on what the socket hook left in `osc`, so that hook has to run first.
  hooks.spawn_output_loop = [osc, vr_ticks](const device::SharedDeviceList& devices) {
    device::external::spawn_output_loop(*osc, devices, vr_ticks);
  };
  // This must be the same sink the output loop was given; a separate one would receive none of
  // that loop's ticks.
  hooks.spawn_vr_link = [vr_ticks](const device::SharedDeviceList& devices) {
    device::external::vr::spawn_vr_link(devices, vr_ticks);
  };
  return hooks;
}

void spawn_device_manager_launch(const shell::Application& app) {
  prelude::spawn(device::launch_device_manager_when_ready(device_launch_hooks(app)));
}

}  // namespace tessaron::main
