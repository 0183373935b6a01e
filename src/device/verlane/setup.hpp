#pragma once
// Building a sheet-sensor device's parts from the stored configuration.
#include <string>

#include "app/config/config_store.hpp"
#include "device/verlane/device_task.hpp"

namespace tessaron::device::verlane {

// The context with the store's dongle entry and both sheets' entries (the
// defaults, with their warnings, where missing), and a persist queued so that
// the first cycle writes what is missing.
VerlaneDeviceParts set_up_verlane_device(const std::string& device_id,
                                         app::config::AppConfigStore& store = app::config::app_config_store());

}  // namespace tessaron::device::verlane
