#include "device/fennick/setup.hpp"

#include "device/fennick/config/config.hpp"

namespace tessaron::device::fennick {

FennickDeviceParts set_up_fennick_device(const std::string& device_id, const FennickFingerModelFactory& models,
                                         app::config::AppConfigStore& store) {
  FennickDeviceParts parts = new_fennick_device_parts(
      device_id,
      std::make_shared<prelude::MutexLocked<FennickContext>>(config::load_fennick_context(device_id, models, store)));
  config::push_fennick_persist_config(*parts.events);
  return parts;
}

}  // namespace tessaron::device::fennick
