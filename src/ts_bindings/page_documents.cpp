#include "ts_bindings/page_documents.hpp"

#include "config_entity/type_description.hpp"
#include "device/state/device_state.hpp"
#include "ts_bindings/boundary_types.hpp"

namespace tessaron::ts_bindings {

void describe_page_documents(TypeRegistry& registry) {
  // The same descriptions that drive the device state's JSON writer.
  config_entity::describe_type<device::DeviceState>(registry);
  describe_named(registry, "DeviceStateServerConnectionInfo");
  describe_named(registry, "AppState");
}

}  // namespace tessaron::ts_bindings
