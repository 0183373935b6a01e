#pragma once
// The type description of the whole current schema, for the payload of the
// "app-config" event and the command signatures.
#include "config_entity/type_description.hpp"
#include "config_entity/v27/app_config.hpp"

namespace tessaron::config_entity::v27 {

inline TypeDescription register_app_config_type(TypeRegistry& registry) { return describe_type<AppConfig>(registry); }

}  // namespace tessaron::config_entity::v27
