#include "device/verlane/setup.hpp"

namespace tessaron::device::verlane {

VerlaneDeviceParts set_up_verlane_device(const std::string& device_id, app::config::AppConfigStore& store) {
  VerlaneDeviceParts parts = new_verlane_device_parts(
      device_id, std::make_shared<prelude::MutexLocked<VerlaneContext>>(config::load_verlane_context(device_id, store)));
  config::push_verlane_persist_config(*parts.events);
  return parts;
}

}  // namespace tessaron::device::verlane
