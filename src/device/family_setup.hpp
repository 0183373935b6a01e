#pragma once
// Turning a newly opened dongle port into a running device of its family. One
// table row per family that is built: its dongle kind and the start of its device
// (set-up from the stored configuration, link installed, tasks spawned).
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "app/config/config_store.hpp"
#include "device/device_manager.hpp"
#include "serial_device/communicator/serial_device_kind.hpp"

namespace tessaron::device {

using serial_device::communicator::SerialDeviceKind;

struct FamilySetUpEnvironment {
  app::config::AppConfigStore& store;
  // The glove families' hand pose estimators.
  FamilyEstimators estimators;
  // Starts one of the device's tasks on the device runtime.
  std::function<void(boost::asio::awaitable<void>)> spawn;
};

// The program's environment: the process-wide store and the device runtime.
FamilySetUpEnvironment default_family_setup_environment(FamilyEstimators estimators);

// Builds the family's device around `link` and spawns its ticker and device task.
using StartFamilyDevice = Device (*)(const std::string& id, std::unique_ptr<hc::HandheldControllerHandler> link,
                                     const FamilySetUpEnvironment& env);

struct FamilySetUp {
  SerialDeviceKind kind;
  StartFamilyDevice start;
};

// The row of a dongle kind, or null for a kind whose family has none.
const FamilySetUp* find_family_setup(SerialDeviceKind kind);

// A device with the port's serial number only gets the new link (a re-plugged dongle
// keeps its context and tasks); otherwise the kind's family starts a new device, which
// becomes the main handheld controller of an empty list. A kind without a family row
// drops the link, ending its reader. `devices` is locked only to look and to add: a new
// device is built before, with the list free (its hands' pose estimators open their
// ONNX sessions, and the device thread locks the list on every output tick), and its
// tasks are spawned once it is listed. The port watcher alone adds devices, one at a time.
void setup_device(prelude::MutexLocked<DeviceList>& devices, std::unique_ptr<hc::HandheldControllerHandler> link,
                  const std::string& serial_number, SerialDeviceKind kind, const FamilySetUpEnvironment& env);

}  // namespace tessaron::device
