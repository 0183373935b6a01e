#pragma once
// The start of the device side: a gate that waits until the first-run flow and any
// pending configuration downgrade are over, then one launch under DEVICE_MANAGER that
// spawns every long-running task of the devices and of the outputs. None of them
// stops before the process ends.
#include <functional>

#include <boost/asio/awaitable.hpp>

#include "device/device_manager.hpp"
#include "prelude/change_signal.hpp"
#include "prelude/result.hpp"

namespace tessaron::device {

// The launch's steps that belong to other parts of the program, in the order the
// launch takes them; an empty hook is a part that is not built yet.
struct DeviceManagerLaunchHooks {
  // Binds the OSC receive sockets (25790 and a free port for VRChat), advertises the
  // VRChat one over OSCQuery when VRChat OSC is enabled, spawns both OSC receivers and
  // binds the output socket. The product's receiver routes haptics requests to the
  // devices of the list. A failure fails the launch.
  std::function<prelude::Result<void>(const SharedDeviceList& devices)> open_osc_sockets;
  // The output loop on the output socket, reading the device list every 16.666 ms.
  std::function<void(const SharedDeviceList& devices)> spawn_output_loop;
  // The device-state server: its key and announce flag, the front end's sessions.
  std::function<void(const DeviceManager& shares)> spawn_device_state_server;
  // The VR driver link: pipe reader and writer, VR sender, connection watcher, receiver.
  std::function<void(const SharedDeviceList& devices)> spawn_vr_link;
  // Set-up of the glove families' hand pose estimators (an empty one: hands at rest).
  FamilyEstimators estimators;
};

// Runs the launch on the manager its caller holds locked; it waits for no task.
prelude::Result<void> launch_device_manager(const DeviceManager& manager, const DeviceManagerLaunchHooks& hooks);

// What the launch waits for: whether the start is allowed, and the signal that is
// notified when the answer may have changed.
struct StartGate {
  std::function<bool()> is_open;
  prelude::ChangeSignal* changed;
};

// Open once the first-run flow is done and the configuration ready (no downgrade pending).
StartGate device_manager_start_gate();

// Asks at once and again on each change whether the start is allowed (an idle program
// in its first-run dialog does not poll), then launches once under the manager's lock.
// A failed launch takes the fatal-error path with "Failed to run DeviceManager".
boost::asio::awaitable<void> launch_device_manager_when_ready(DeviceManagerLaunchHooks hooks,
                                                              StartGate gate = device_manager_start_gate(),
                                                              SharedDeviceManager manager = device_manager());

}  // namespace tessaron::device
