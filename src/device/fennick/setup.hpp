#pragma once
// Building a first-generation device's parts from the stored configuration.
#include <string>

#include "app/config/config_store.hpp"
#include "device/fennick/context/finger_model.hpp"
#include "device/fennick/device_task.hpp"

namespace tessaron::device::fennick {

// The context with the store's dongle entry and both hands' entries (the
// defaults, with their warnings, where missing) and a finger model for each
// hand, and a persist queued so that the first cycle writes what is missing.
FennickDeviceParts set_up_fennick_device(const std::string& device_id, const FennickFingerModelFactory& models,
                                         app::config::AppConfigStore& store = app::config::app_config_store());

}  // namespace tessaron::device::fennick
